#!/usr/bin/env python3
"""Draws data/sprite/link.png, the clickable link of the sample scenario: three 200x48
frames (resting, hovered, pressed) side by side. Run once; the PNG is committed."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

W, H = 200, 48
FILLS = [(40, 60, 110), (70, 130, 220), (230, 170, 60)]


def pixel(x, y):
    frame, fx = divmod(x, W)
    inset = 2 if frame == 2 else 0  # the pressed frame sinks a little
    if fx < inset or fx >= W - inset or y < inset or y >= H - inset:
        return (0, 0, 0, 0)
    if fx < inset + 3 or fx >= W - inset - 3 or y < inset + 3 or y >= H - inset - 3:
        return (240, 240, 250, 255)
    r, g, b = FILLS[frame]
    shade = 1.0 - 0.4 * y / H
    # An arrow in the middle so the link reads as a choice.
    dx, dy = fx - W // 2, abs(y - H // 2)
    if -8 <= dx <= 8 and dy <= (8 - dx) // 2:
        return (255, 255, 255, 255)
    return (int(r * shade), int(g * shade), int(b * shade), 230)


write_png(Path(__file__).parent.parent / "link.png", 3 * W, H, pixel)
