#!/usr/bin/env python3
"""Draws data/sprite/link.png, the clickable links of the sample scenario: three rows (an
unlabelled link with an arrow, "はい" and "いいえ") of three 200x48 frames (resting, hovered,
pressed) side by side. Run once; the PNG is committed."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402
from stroke_font import Label, blend  # noqa: E402

W, H = 200, 48
FILLS = [(40, 60, 110), (70, 130, 220), (230, 170, 60)]
# Row 0 keeps the arrow; the others carry their answer, a little lower when pressed.
LABELS = [None] + [[Label(text, frame * W + W / 2, row * H + H / 2 + (frame == 2), 22, 3.0) for frame in range(3)]
                   for row, text in ((1, "はい"), (2, "いいえ"))]


def pixel(x, y):
    frame, fx = divmod(x, W)
    row, fy = divmod(y, H)
    inset = 2 if frame == 2 else 0  # the pressed frame sinks a little
    if fx < inset or fx >= W - inset or fy < inset or fy >= H - inset:
        return (0, 0, 0, 0)
    if fx < inset + 3 or fx >= W - inset - 3 or fy < inset + 3 or fy >= H - inset - 3:
        return (240, 240, 250, 255)
    r, g, b = FILLS[frame]
    shade = 1.0 - 0.4 * fy / H
    colour = (int(r * shade), int(g * shade), int(b * shade), 230)
    if LABELS[row]:
        cover = LABELS[row][frame].coverage(x, y)
        return blend(colour, (255, 255, 255, 255), cover) if cover else colour
    # An arrow in the middle so the link reads as a choice.
    dx, dy = fx - W // 2, abs(fy - H // 2)
    if -8 <= dx <= 8 and dy <= (8 - dx) // 2:
        return (255, 255, 255, 255)
    return colour


write_png(Path(__file__).parent.parent / "link.png", 3 * W, 3 * H, pixel)
