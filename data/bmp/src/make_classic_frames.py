#!/usr/bin/env python3
"""Draws the classic menu's frame pictures data/frame0.png ... frame4.png (run once; the PNGs
are committed). They sit beside the program because LoadMenuFrames("frame.png") looks there.

32x32 each: 0 the background tile; 1 the left and right edges (left and right halves);
2 the top and bottom edges (top and bottom halves); 3 the four corners (quadrants);
4 a 2x2 grid of 16-pixel cells: thumb (upper left), track cap (upper right), up arrow
(lower left), down arrow (lower right)."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png as write_picture  # noqa: E402

FILL = (20, 28, 60, 210)
EDGE = (210, 200, 150, 255)
LINE = (90, 80, 40, 255)
CLEAR = (0, 0, 0, 0)


def write_png(path, pixel):
    """Writes a 32x32 frame picture."""
    write_picture(path, 32, 32, pixel)


def background(x, y):
    return FILL if (x // 4 + y // 4) % 2 else (26, 36, 72, 210)


def band(d):
    """A 16-pixel band across the edge: outside clear, a 3-pixel rim, then the fill."""
    if d < 10:
        return CLEAR
    if d < 13:
        return EDGE if d != 11 else LINE
    return FILL


def vertical_edges(x, y):
    return band(x if x < 16 else 31 - x)


def horizontal_edges(x, y):
    return band(y if y < 16 else 31 - y)


def corners(x, y):
    dx = x if x < 16 else 31 - x
    dy = y if y < 16 else 31 - y
    d = min(dx, dy, int(((dx - 16) ** 2 + (dy - 16) ** 2) ** 0.5 * -1 + 16) if dx < 16 and dy < 16 else 16)
    return band(d)


def scroll_parts(x, y):
    cx, cy = x % 16, y % 16
    cell = (x // 16, y // 16)
    if cell == (0, 0):  # thumb
        return EDGE if 4 <= cx < 12 else CLEAR
    if cell == (1, 0):  # track cap
        return LINE if 6 <= cx < 10 else CLEAR
    w = cy if cell == (0, 1) else 15 - cy  # up arrow widens downwards
    return EDGE if 2 <= cy < 14 and abs(cx - 7.5) < w / 2 else CLEAR


if __name__ == "__main__":
    out = Path(__file__).resolve().parents[2]
    for i, f in enumerate([background, vertical_edges, horizontal_edges, corners, scroll_parts]):
        write_png(out / f"frame{i}.png", f)
