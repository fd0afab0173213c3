#!/usr/bin/env python3
"""Draws the sample icon strip data/bmp/battle/bt_icons16.png (run once; the PNG is committed).

bt_icons16.png 320x16: twenty 16x16 cells in one row, the icons that markup in the battle's
message boxes shows. Each is a round gem of its own hue with a dark rim and a light spot."""
import colorsys
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

CELL = 16
COUNT = 20
CLEAR = (0, 0, 0, 0)
RIM = (24, 28, 40, 255)


def pixel(px, py):
    index = px // CELL
    x = ((px % CELL) + 0.5) / CELL * 2 - 1
    y = (py + 0.5) / CELL * 2 - 1
    d = x * x + y * y
    if d > 0.8:
        return CLEAR
    if d > 0.55:
        return RIM
    if (x + 0.3) ** 2 + (y + 0.3) ** 2 < 0.06:
        return (255, 255, 255, 255)
    r, g, b = colorsys.hsv_to_rgb(index / COUNT, 0.7, 0.95)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


if __name__ == "__main__":
    write_png(Path(__file__).resolve().parent.parent / "battle" / "bt_icons16.png", CELL * COUNT, CELL, pixel)
