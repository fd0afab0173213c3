#!/usr/bin/env python3
"""Draws the text balloon picture data/bmp/balloon.png (run once; the PNG is committed).

64x64, a 4x4 grid of 16-pixel cells: the nine-slice frame in columns 0-2 (rows 0-2), the tail
in column 3, rows 0-1. The tail's upper cell lies over the frame's bottom edge and opens it."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

FILL = (255, 255, 250, 235)
BORDER = (40, 52, 72, 255)
CLEAR = (0, 0, 0, 0)


def frame(x, y):
    """A 48x48 rounded rectangle with a 2-pixel border."""
    radius = 12.0
    cx = min(max(x + 0.5, radius), 48 - radius)
    cy = min(max(y + 0.5, radius), 48 - radius)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    if d > radius:
        return CLEAR
    inside = min(x, y, 47 - x, 47 - y) >= 2 and d <= radius - 2
    return FILL if inside else BORDER


def tail(x, y):
    """16x32: an opening over the bottom edge, then a triangle pointing down."""
    if y < 16:
        if 3 <= x <= 12:
            return FILL
        if y >= 14 and x in (1, 2, 13, 14):
            return BORDER
        return CLEAR
    half = 6.5 * (30 - y) / 14  # 6.5 at the top, 0 at y = 30
    dx = abs(x + 0.5 - 8)
    if dx > half + 1.5:
        return CLEAR
    return FILL if dx <= half - 0.5 else BORDER


def balloon(x, y):
    column, row = x // 16, y // 16
    if column < 3 and row < 3:
        return frame(x, y)
    if column == 3 and row < 2:
        return tail(x - 48, y)
    return CLEAR


if __name__ == "__main__":
    write_png(Path(__file__).resolve().parent.parent / "balloon.png", 64, 64, balloon)
