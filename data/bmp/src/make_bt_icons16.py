#!/usr/bin/env python3
"""Draws the battle's icon strip data/bmp/battle/bt_icons16.png (run once; the PNG is committed).

bt_icons16.png 64x16, four 16x16 cells that icon markup in the battle's message boxes shows:
  0  a white ring (confirm);
  1  a white cross (cancel);
  2  a yellow triangle pointing right (a key to press);
  3  a red dot (a warning).
Edges are anti-aliased by coverage."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

CELL = 16
SAMPLES = 4


def ring(x, y):
    return 4.5 <= math.hypot(x - 8, y - 8) <= 6.5


def cross(x, y):
    return 3 <= x <= 13 and 3 <= y <= 13 and min(abs(x - y), abs(x + y - 16)) <= 1.2


def triangle(x, y):
    return x >= 4 and abs(y - 8) <= (13 - x) * 0.6


def dot(x, y):
    return math.hypot(x - 8, y - 8) <= 5


SHAPES = [(ring, (255, 255, 255)), (cross, (255, 255, 255)), (triangle, (255, 220, 64)), (dot, (230, 48, 48))]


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
