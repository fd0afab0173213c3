#!/usr/bin/env python3
"""Draws the message window's pictures (run once; the PNGs are committed): the frame's
border and the labelled buttons "message.png", the continue marker "dibo.png", the window
background "MsgBack.png" and the face "../bmp/face/mina.png"."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402
from stroke_font import Label, blend  # noqa: E402

HERE = Path(__file__).resolve().parent.parent


BUTTON_W, BUTTON_H = 72, 24
BUTTON_NAMES = ["SKIP", "AUTO", "LOG", "MENU", "SAVE", "Q.SAVE", "LOAD", "Q.LOAD"]
# Per state (ENABLE, OVER, DOWN, DISABLE): fill, rim, label and alpha. The hovered button turns
# light with a dark label, so the pointer's button stands out from the bar.
STATES = [
    ((70, 110, 170), (220, 230, 255), (255, 255, 255), 235),
    ((175, 215, 255), (255, 255, 255), (20, 40, 90), 245),
    ((30, 60, 110), (160, 180, 220), (230, 235, 255), 235),
    ((90, 90, 90), (200, 200, 200), (170, 170, 170), 120),
]
# One label per button and state; the pressed label sits a pixel lower.
LABELS = [[Label(name, index * BUTTON_W + BUTTON_W / 2, 8 + state * BUTTON_H + 12 + (state == 2), 10, 1.6)
           for state in range(4)] for index, name in enumerate(BUTTON_NAMES)]


def message(x, y):
    """Rows 0-7: the top border; 8-103: eight buttons (columns) in four states (rows)."""
    if y < 8:
        shade = 255 - abs(y - 3) * 30
        return (shade // 2, shade * 3 // 4, shade, 230)
    state, by = divmod(y - 8, BUTTON_H)
    index, bx = divmod(x, BUTTON_W)
    if index >= len(BUTTON_NAMES):
        return (0, 0, 0, 0)
    fill, rim, ink, alpha = STATES[state]
    if bx < 2 or bx >= BUTTON_W - 2 or by < 1 or by >= BUTTON_H - 1:
        return rim + (255 if state != 3 else alpha,)
    lift = max(0, 8 - by) * 4  # a little light along the top
    colour = tuple(min(255, c + lift) for c in fill) + (alpha,)
    cover = LABELS[index][state].coverage(x, y)
    return blend(colour, ink + (255 if state != 3 else alpha,), cover) if cover else colour


def dibo(x, y):
    """Six 24x24 frames: standard arrow (two heights), auto circle (two sizes), skip arrows."""
    frame, fx = divmod(x, 24)
    cx = fx - 12
    if frame in (0, 1):
        top = 6 + frame * 3
        inside = top <= y < top + 12 and abs(cx) <= (top + 12 - y) * 0.8
        return (255, 240, 160, 255) if inside else (0, 0, 0, 0)
    if frame in (2, 3):
        radius = 7 + (frame - 2) * 2
        inside = cx * cx + (y - 12) ** 2 <= radius * radius
        return (140, 230, 160, 255) if inside else (0, 0, 0, 0)
    shift = (frame - 4) * 3
    for top in (3 + shift, 12 + shift):
        if top <= y < top + 8 and abs(cx) <= (top + 8 - y):
            return (255, 150, 120, 255)
    return (0, 0, 0, 0)


def background(x, y):
    """The window's back: dark navy, a little lighter toward the top."""
    lift = max(0, 24 - y) * 2
    return (18 + lift, 28 + lift, 58 + lift, 255)


def face(x, y):
    """A face: hair, skin, two eyes and a mouth, on a transparent ground."""
    cx, cy = x - 80, y - 110
    if cx * cx / 62.0 ** 2 + cy * cy / 78.0 ** 2 > 1.0:
        return (0, 0, 0, 0)
    if cy < -30 or abs(cx) > 52:
        return (90, 50, 40, 255)
    for ex in (-22, 22):
        if (cx - ex) ** 2 + (cy + 5) ** 2 <= 36:
            return (40, 40, 60, 255)
    if 28 <= cy <= 31 and abs(cx) <= 14:
        return (190, 70, 80, 255)
    return (250, 215, 185, 255)


write_png(HERE / "message.png", 1280, 8 + 4 * BUTTON_H, message)
write_png(HERE / "dibo.png", 24 * 6, 24, dibo)
write_png(HERE / "MsgBack.png", 1280, 176, background)
write_png(HERE.parent / "bmp" / "face" / "mina.png", 160, 200, face)
