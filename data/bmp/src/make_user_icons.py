#!/usr/bin/env python3
"""Draws the sample user icon sheet data/bmp/usericon.png (run once; the PNG is committed).

usericon.png 128x64: four columns and two rows of 32x32 icons (div_x 4, div_y 2, size 32):
a sun, a moon, a star, a heart, a drop, a leaf, a key and a bell, each a filled shape in its
own colour with a dark rim."""
import math
from pathlib import Path

from make_widget_pictures import write_png

CELL = 32
COLUMNS, ROWS = 4, 2
CLEAR = (0, 0, 0, 0)
RIM = (24, 28, 40, 255)



# Each shape answers the signed distance-like test "inside" for a point in -1..1 cell units.
def sun(x, y):
    return x * x + y * y < 0.35 or (x * x + y * y < 0.8 and abs(math.sin(6 * math.atan2(y, x))) > 0.8)


def moon(x, y):
    return x * x + y * y < 0.7 and (x - 0.35) ** 2 + (y + 0.2) ** 2 > 0.45


def star(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x) + math.pi / 2
    return r < 0.4 + 0.45 * abs(math.cos(2.5 * a))


def heart(x, y):
    y = -y + 0.2
    return (x * x + y * y - 0.5) ** 3 - x * x * y ** 3 < 0


def drop(x, y):
    return (x * x + (y - 0.25) ** 2 < 0.35) or (y < 0.25 and abs(x) < (y + 0.85) * 0.55)


def leaf(x, y):
    u, v = (x + y) / 1.414, (y - x) / 1.414
    return u * u / 0.7 + v * v / 0.15 < 1


def key(x, y):
    ring = (x + 0.4) ** 2 + y * y
    return (0.06 < ring < 0.2) or (-0.1 < x < 0.85 and abs(y) < 0.1) or (0.45 < x < 0.75 and 0 < y < 0.35)


def bell(x, y):
    return (-0.6 < y < 0.55 and abs(x) < 0.25 + 0.45 * (y + 0.6) / 1.15) or (x * x + (y - 0.7) ** 2 < 0.03)


SHAPES = [
    (sun, (250, 190, 60, 255)), (moon, (230, 230, 170, 255)), (star, (255, 220, 90, 255)),
    (heart, (230, 70, 90, 255)), (drop, (80, 150, 240, 255)), (leaf, (90, 190, 100, 255)),
    (key, (200, 170, 90, 255)), (bell, (220, 180, 60, 255)),
]


def pixel(px, py):
    shape, colour = SHAPES[(py // CELL) * COLUMNS + px // CELL]
    x = ((px % CELL) + 0.5) / CELL * 2 - 1
    y = ((py % CELL) + 0.5) / CELL * 2 - 1
    if not shape(x * 1.1, y * 1.1):
        return CLEAR
    near_edge = any(not shape((x + dx) * 1.1, (y + dy) * 1.1) for dx, dy in ((0.09, 0), (-0.09, 0), (0, 0.09), (0, -0.09)))
    return RIM if near_edge else colour


if __name__ == "__main__":
    write_png(Path(__file__).resolve().parent.parent / "usericon.png", CELL * COLUMNS, CELL * ROWS, pixel)
