#!/usr/bin/env python3
"""Draws the scope's hole picture, data/bmp/battle/hole.png (run once; the PNG is committed).

hole.png 128x128: black, opaque at the edges, with a clear ellipse inscribed two pixels in; the
ellipse's rim fades over three pixels so that the stretched picture keeps a soft edge. The
scope repeats the edge texels over the rest of the screen, so every edge texel is opaque."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

SIZE = 128
MARGIN = 2
SOFT = 3.0


def hole(x, y):
    centre = SIZE / 2
    radius = centre - MARGIN
    # Distance outside the circle of the inscribed ellipse, in pixels.
    outside = math.hypot(x + 0.5 - centre, y + 0.5 - centre) - (radius - SOFT)
    alpha = min(1.0, max(0.0, outside / SOFT))
    return (0, 0, 0, round(alpha * 255))


def main():
    root = Path(__file__).resolve().parents[1]
    write_png(root / "battle" / "hole.png", SIZE, SIZE, hole)


if __name__ == "__main__":
    main()
