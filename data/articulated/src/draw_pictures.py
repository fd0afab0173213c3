#!/usr/bin/env python3
"""Draws the cell-map pictures of the sample bone sprite (run from data/articulated)."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402


def body(x, y):
    if x < 32 and y < 48:  # the body: a blue rounded block with a lighter face
        if (x < 2 or x > 29) and (y < 2 or y > 45):
            return (0, 0, 0, 0)
        if 8 <= x < 24 and 6 <= y < 18:
            return (240, 210, 180, 255)
        return (40, 80, 200, 255)
    if 32 <= x < 48 and y < 32:  # the arm, down
        return (200, 60, 40, 255) if y < 24 else (240, 210, 180, 255)
    if 48 <= x < 64 and y < 32:  # the arm, raised: stripes tell it apart
        return (200, 60, 40, 255) if (y // 4) % 2 == 0 else (250, 200, 40, 255)
    return (0, 0, 0, 0)


def fx(x, y):
    cx = 7.5 if x < 16 else 23.5
    d = ((x - cx) ** 2 + (y - 7.5) ** 2) ** 0.5
    if d > 7.5:
        return (0, 0, 0, 0)
    if x < 16:  # a white spark fading outwards
        return (255, 255, 255, int(255 * (1 - d / 7.5)))
    return (255, 160, 0, 255)  # a solid orange disc


write_png("UNIT02_body.png", 64, 64, body)
write_png("image/UNIT02_fx.png", 32, 16, fx)
