#!/usr/bin/env python3
"""Draws the radar's atlas data/bmp/battle/radar.png (run once; the PNG is committed).

radar.png 64x64, four 32x32 quadrants in white, tinted by the vertex colours:
  top left      the ping ring, a thin ring at the cell's edge;
  top right     a round dot (units and most floor objects);
  bottom left   a diamond;
  bottom right  a square.
Edges are anti-aliased by coverage so the markers stay round when scaled down."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

CELL = 32
SAMPLES = 4


def ring(x, y):
    d = math.hypot(x - 16, y - 16)
    return 13.5 <= d <= 15.5


def dot(x, y):
    return math.hypot(x - 16, y - 16) <= 12


def diamond(x, y):
    return abs(x - 16) + abs(y - 16) <= 13


def square(x, y):
    return abs(x - 16) <= 10 and abs(y - 16) <= 10


SHAPES = [[ring, dot], [diamond, square]]


def atlas(x, y):
    shape = SHAPES[y // CELL][x // CELL]
    cx, cy = x % CELL, y % CELL
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if shape(cx + (sx + 0.5) / SAMPLES, cy + (sy + 0.5) / SAMPLES):
                hits += 1
    return (255, 255, 255, round(255 * hits / (SAMPLES * SAMPLES)))


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "battle"
    out.mkdir(exist_ok=True)
    write_png(out / "radar.png", 2 * CELL, 2 * CELL, atlas)
