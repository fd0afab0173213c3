#!/usr/bin/env python3
"""Draws the save and load menus' pictures in data/bmp/ (run once; the PNGs are committed).

new.png and quick.png 40x16: the cell badges, a rounded plate (orange, blue) with "NEW" and
"QUICK" in white. save.png, load.png and import_src.png 192x40: the menus' title plates, a dark
plate with a light rim and the label. bin.png 48x56: the wastebasket that slots are dropped on.
thumbnail_empty.png 64x36: the cell's picture when a save has none, a dark grey 16:9 field with
a lighter rim and a cross."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402
from stroke_font import Label, blend  # noqa: E402


def rounded_inside(x, y, w, h, r):
    """Coverage of pixel (x, y) by the rounded rectangle (0, 0)-(w, h) of corner radius r."""
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, r), w - r)
    cy = min(max(py, r), h - r)
    d = math.hypot(px - cx, py - cy)
    return max(0.0, min(1.0, r - d + 0.5))


def plate(width, height, fill, rim, label, cap, stroke):
    text = Label(label, width / 2.0, height / 2.0, cap, stroke)

    def pixel(x, y):
        outer = rounded_inside(x, y, width, height, 5)
        if outer <= 0:
            return (0, 0, 0, 0)
        inner = rounded_inside(x - 2, y - 2, width - 4, height - 4, 3)
        colour = blend(rim, fill, inner)
        colour = blend(colour, (255, 255, 255), text.coverage(x, y))
        return colour[:3] + (round(outer * 255),)

    return pixel


def wastebasket(x, y):
    px, py = x + 0.5, y + 0.5
    lid = 8 <= px <= 40 and 6 <= py <= 11
    handle = 19 <= px <= 29 and 2 <= py <= 6 and not (21 <= px <= 27 and py > 4)
    # The body narrows toward the bottom.
    t = (py - 13) / 40.0
    left, right = 10 + 4 * t, 38 - 4 * t
    body = 0 <= t <= 1 and left <= px <= right
    if not (lid or handle or body):
        return (0, 0, 0, 0)
    if body and not lid:
        ribs = any(abs(px - (left + (right - left) * k / 4)) < 1.0 for k in (1, 2, 3))
        rim = px - left < 1.5 or right - px < 1.5 or t > 0.96
        if ribs or rim:
            return (90, 96, 110, 255)
        return (170, 178, 196, 255)
    return (200, 206, 220, 255)


def empty_thumbnail(x, y):
    w, h = 64, 36
    if x in (0, w - 1) or y in (0, h - 1):
        return (112, 112, 112, 255)
    # A thin cross from corner to corner.
    a = abs((x + 0.5) * h - (y + 0.5) * w) / math.hypot(w, h)
    b = abs((x + 0.5) * h - (h - y - 0.5) * w) / math.hypot(w, h)
    if min(a, b) < 0.6:
        return (80, 80, 80, 255)
    return (40, 40, 40, 255)


def main():
    root = Path(__file__).resolve().parents[1]
    write_png(root / "new.png", 40, 16, plate(40, 16, (230, 120, 30), (255, 200, 120), "NEW", 8, 1.6))
    write_png(root / "quick.png", 40, 16, plate(40, 16, (40, 100, 200), (140, 190, 255), "QUICK", 8, 1.6))
    for name, label, fill in (("save", "SAVE", (40, 60, 90)), ("load", "LOAD", (80, 50, 50)),
                              ("import_src", "IMPORT", (50, 70, 50))):
        write_png(root / f"{name}.png", 192, 40, plate(192, 40, fill, (200, 200, 210), label, 20, 3.0))
    write_png(root / "bin.png", 48, 56, wastebasket)
    write_png(root / "thumbnail_empty.png", 64, 36, empty_thumbnail)


if __name__ == "__main__":
    main()
