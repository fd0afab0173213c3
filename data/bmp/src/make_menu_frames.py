#!/usr/bin/env python3
"""Draws the grid menus' frame pictures data/bmp/frame0.png ... frame5.png (run once; the PNGs
are committed). Pictures 0 to 3 are the classic menu's: the background tile, the vertical edges
(left and right halves), the horizontal edges (top and bottom halves) and the four corners.

4: the scroll bar and the vertical arrows, four 16-pixel cells each with a 1-pixel border:
   caps upper left (leading cap in rows 0-7, trailing cap in rows 8-15), thumb body upper
   right, down arrow lower left, up arrow lower right.
5: the left arrow (left half) and the right arrow (right half)."""
from pathlib import Path

from make_classic_frames import CLEAR, EDGE, LINE, background, corners, horizontal_edges, vertical_edges, write_png


def arrow(cx, cy, w, h, direction):
    """A filled triangle in a w x h cell pointing up, down, left or right (1-pixel border)."""
    if not (1 <= cx < w - 1 and 1 <= cy < h - 1):
        return CLEAR
    along, across, length, width = (cy, cx, h, w) if direction in "ud" else (cx, cy, w, h)
    if direction in "dr":
        along = length - 1 - along
    reach = (along - 2) / (length - 5) * (width / 2 - 2) if along >= 2 else -1
    inside = abs(across + 0.5 - width / 2) <= reach and along < length - 3
    return EDGE if inside else CLEAR


def bar_parts(x, y):
    cx, cy = x % 16, y % 16
    if y < 16 and x < 16:  # the two caps: rounded ends of the thumb
        d = cy if y < 8 else 15 - cy
        return LINE if 4 <= cx < 12 and d >= 3 else CLEAR
    if y < 16:  # thumb body
        return EDGE if 4 <= cx < 12 and 1 <= cy < 15 else CLEAR
    return arrow(cx, cy, 16, 16, "d" if x < 16 else "u")


def side_arrows(x, y):
    return arrow(x % 16, y, 16, 32, "l" if x < 16 else "r")


if __name__ == "__main__":
    out = Path(__file__).resolve().parents[1]
    pictures = [background, vertical_edges, horizontal_edges, corners, bar_parts, side_arrows]
    for i, f in enumerate(pictures):
        write_png(out / f"frame{i}.png", f)
