#!/usr/bin/env python3
"""Draws the battle's icon strip data/bmp/battle/bt_icons16.png (run once; the PNG is committed).

bt_icons16.png 320x16: twenty 16x16 glyph cells, the count the widget menus cut an icon image
into (the message boxes and the camp's menus show it through icon markup in their texts):
  0  blank (no glyph, a spacer);      10  a golden ring with a gem (an accessory);
  1  a white cross (cancel);          11  a red flask (a potion);
  2  a yellow triangle (a key);       12  a scroll;
  3  a red dot (a warning);           13  a blue stone;
  4  a gold coin (money);             14  a yellow star (a valuable);
  5  a brown bag (the belongings);    15  a green arrow up (better);
  6  a sword (a weapon);              16  a red arrow down (worse);
  7  a shield;                        17  a green check mark (done);
  8  a helmet;                        18  a grey lock (fixed);
  9  a tunic (body armour);           19  a cyan square badge (equipped).
Edges are anti-aliased by coverage."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

CELL = 16
SAMPLES = 4


def blank(x, y):
    return False


def cross(x, y):
    return 3 <= x <= 13 and 3 <= y <= 13 and min(abs(x - y), abs(x + y - 16)) <= 1.2


def triangle(x, y):
    return x >= 4 and abs(y - 8) <= (13 - x) * 0.6


def dot(x, y):
    return math.hypot(x - 8, y - 8) <= 5


def coin(x, y):
    r = math.hypot(x - 8, y - 8)
    return r <= 6.5 and not (4.2 <= r <= 5.0)


def bag(x, y):
    body = math.hypot((x - 8) / 6.0, (y - 10) / 5.0) <= 1
    neck = 6 <= x <= 10 and 3 <= y <= 6
    return body or neck


def sword(x, y):
    # Along x + y = 16: the blade from the top right to the guard at (6, 10), the grip below it;
    # the guard across it along x - y = -4.
    along = abs((x + y) - 16)
    blade = along <= 1.2 and 6 <= x <= 13.5
    grip = along <= 0.9 and 2.5 <= x <= 6
    guard = abs((x - y) + 4) <= 1.1 and along <= 4
    return blade or grip or guard


def shield(x, y):
    if y < 2 or x < 3 or x > 13:
        return False
    if y <= 8:
        return True
    return abs(x - 8) <= (14.5 - y) * 0.85


def helmet(x, y):
    dome = math.hypot((x - 8) / 6.0, (y - 9) / 6.0) <= 1 and y <= 9
    brim = 1.5 <= x <= 14.5 and 9 <= y <= 11
    return dome or brim


def tunic(x, y):
    body = 4.5 <= x <= 11.5 and 5 <= y <= 14
    sleeves = 1.5 <= x <= 14.5 and 3 <= y <= 7
    collar = math.hypot(x - 8, y - 3) <= 2
    return (body or sleeves) and not collar


def gem_ring(x, y):
    band = 3.2 <= math.hypot(x - 8, y - 10) <= 4.6
    gem = abs(x - 8) + abs(y - 4.5) <= 2.8
    return band or gem


def flask(x, y):
    belly = math.hypot(x - 8, y - 10.5) <= 4.5
    neck = 6.5 <= x <= 9.5 and 2 <= y <= 7
    return belly or neck


def scroll(x, y):
    sheet = 4 <= x <= 12 and 3 <= y <= 13
    rolls = (1.5 <= x <= 14.5) and (abs(y - 3) <= 1.5 or abs(y - 13) <= 1.5)
    return sheet or rolls


def stone(x, y):
    return abs(x - 8) * 0.9 + abs(y - 8) * 0.7 <= 5.2


def star(x, y):
    angle = math.atan2(y - 8, x - 8) + math.pi / 2
    r = math.hypot(x - 8, y - 8)
    # Five points: the radius swings between 3 and 7 around the centre.
    edge = 3 + 4 * abs(math.cos(2.5 * angle)) ** 2
    return r <= edge


def arrow_up(x, y):
    head = y >= 2 and y <= 8 and abs(x - 8) <= (y - 2) * 1.0
    shaft = abs(x - 8) <= 2 and 8 <= y <= 14
    return head or shaft


def arrow_down(x, y):
    return arrow_up(x, 16 - y)


def check(x, y):
    short = abs((y - x) - 4) <= 1.3 and 3 <= x <= 7
    long_ = abs((x + y) - 18) <= 1.3 and 6 <= x <= 13
    return short or long_


def lock(x, y):
    body = 3 <= x <= 13 and 7.5 <= y <= 14
    shackle = 2.8 <= math.hypot(x - 8, y - 7) <= 4.3 and y <= 7.5
    hole = math.hypot(x - 8, y - 10.5) <= 1.2
    return (body or shackle) and not hole


def badge(x, y):
    outer = 2 <= x <= 14 and 2 <= y <= 14
    inner = 4.5 <= x <= 11.5 and 4.5 <= y <= 11.5
    return outer and not inner or math.hypot(x - 8, y - 8) <= 2


WHITE = (255, 255, 255)
SHAPES = [
    (blank, WHITE),
    (cross, WHITE),
    (triangle, (255, 220, 64)),
    (dot, (230, 48, 48)),
    (coin, (240, 196, 48)),
    (bag, (168, 112, 64)),
    (sword, (208, 216, 232)),
    (shield, (72, 120, 208)),
    (helmet, (176, 176, 192)),
    (tunic, (96, 160, 96)),
    (gem_ring, (232, 184, 64)),
    (flask, (224, 72, 88)),
    (scroll, (232, 216, 168)),
    (stone, (72, 144, 240)),
    (star, (255, 224, 64)),
    (arrow_up, (80, 224, 112)),
    (arrow_down, (240, 80, 80)),
    (check, (80, 224, 112)),
    (lock, (160, 160, 168)),
    (badge, (64, 224, 232)),
]
assert len(SHAPES) == 20, "the widget menus cut the strip into 20 cells"


def strip(x, y):
    shape, colour = SHAPES[x // CELL]
    cx = x % CELL
    hits = sum(
        shape(cx + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES) for sy in range(SAMPLES) for sx in range(SAMPLES)
    )
    return colour + (round(255 * hits / (SAMPLES * SAMPLES)),)


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "battle"
    write_png(out / "bt_icons16.png", len(SHAPES) * CELL, CELL, strip)
