#!/usr/bin/env python3
"""Draws the staff roll's pictures into data/bmp/staff/ (run once; the PNGs are committed).

emblem.png 256x128: the fixed picture that fades in at the roll's start: a ring with a bell
inside, pale gold on transparent. wave.png 320x48 and lantern.png 96x128: pictures that scroll
with the lines, opaque."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

GOLD = (236, 204, 120)


def emblem(x, y):
    cx, cy = 128, 64
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if 52 <= d <= 58:
        return GOLD + (255,)
    # The bell: a dome over a wide lip.
    bx, by = x + 0.5 - cx, y + 0.5 - cy
    if -18 <= by <= 16 and abs(bx) <= 8 + (by + 18) * 0.45:
        return GOLD + (230,)
    if 16 < by <= 22 and abs(bx) <= 26:
        return GOLD + (230,)
    return (0, 0, 0, 0)


def wave(x, y):
    crest = 24 + 10 * math.sin(x / 320 * 4 * math.pi)
    if y >= crest:
        shade = int(60 + 90 * (y - crest) / 48)
        return (30, 60, min(255, shade + 80), 255)
    return (20, 24, 40, 255)


def lantern(x, y):
    cx = 48
    if 8 <= y < 16 and abs(x + 0.5 - cx) < 10:
        return (90, 60, 40, 255)
    if 16 <= y < 112:
        t = (y - 16) / 96
        half = 30 * math.sin(math.pi * t) + 8
        if abs(x + 0.5 - cx) < half:
            glow = int(200 + 55 * (1 - abs(x + 0.5 - cx) / half))
            return (glow, int(glow * 0.55), 60, 255)
    if 112 <= y < 120 and abs(x + 0.5 - cx) < 10:
        return (90, 60, 40, 255)
    return (20, 24, 40, 255)


def main():
    root = Path(__file__).resolve().parents[1] / "staff"
    root.mkdir(exist_ok=True)
    write_png(root / "emblem.png", 256, 128, emblem)
    write_png(root / "wave.png", 320, 48, wave)
    write_png(root / "lantern.png", 96, 128, lantern)


if __name__ == "__main__":
    main()
