#!/usr/bin/env python3
"""Draws the sample sprite pictures into data/sprite (run once; the PNGs are committed)."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402


def hero(x, y):
    """Four 32x32 frames of a walking figure: head, body, two legs that swing."""
    frame, fx = divmod(x, 32)
    swing = [0, 4, 0, -4][frame]
    if (fx - 16) ** 2 + (y - 7) ** 2 <= 20:
        return (240, 200, 160, 255)
    if 11 <= fx <= 20 and 12 <= y <= 21:
        return (40, 90, 200, 255)
    for leg in (13 + swing // 2, 18 - swing // 2):
        if leg <= fx <= leg + 1 and 22 <= y <= 30:
            return (60, 40, 30, 255)
    return (0, 0, 0, 0)


def spark(x, y):
    dx, dy = x - 15.5, y - 15.5
    r = math.hypot(dx, dy)
    ray = max(0.0, 1.0 - min(abs(dx), abs(dy)) / 2.0) * max(0.0, 1.0 - r / 16.0)
    glow = max(0.0, 1.0 - r / 9.0)
    a = min(1.0, glow + ray)
    return (255, int(220 * a + 35), int(90 * a), int(255 * a))


def marker(x, y):
    d = abs(x - 7.5) + abs(y - 7.5)
    if d <= 5:
        return (250, 230, 60, 255)
    if d <= 7:
        return (120, 60, 0, 255)
    return (0, 0, 0, 0)


here = Path(__file__).parent.parent
write_png(here / "hero.png", 128, 32, hero)
write_png(here / "spark.png", 32, 32, spark)
write_png(here / "marker.png", 16, 16, marker)
