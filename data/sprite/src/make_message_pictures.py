#!/usr/bin/env python3
"""Draws the message window's pictures (run once; the PNGs are committed): the frame and
button strip "message.png", the continue marker "dibo.png", the window background
"MsgBack.png" and the face "../bmp/face/mina.png"."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

HERE = Path(__file__).resolve().parent.parent


BUTTON_W, BUTTON_H = 72, 24
STATE_COLOURS = [(70, 110, 170), (120, 170, 235), (30, 60, 110), (90, 90, 90)]


def message(x, y):
    """Row 0-7: the top border; 8-39: the name plate; 40-135: eight buttons in four states."""
    if y < 8:
        shade = 255 - abs(y - 3) * 30
        return (shade // 2, shade * 3 // 4, shade, 230)
    if y < 40:
        if x >= 240:
            return (0, 0, 0, 0)
        edge = x < 2 or x >= 238 or y < 10 or y >= 38
        return (170, 210, 255, 255) if edge else (20, 40, 90, 220)
    state, by = divmod(y - 40, BUTTON_H)
    index, bx = divmod(x, BUTTON_W)
    if index >= 8:
        return (0, 0, 0, 0)
    if bx < 2 or bx >= BUTTON_W - 2 or by < 1 or by >= BUTTON_H - 1:
        return (220, 230, 255, 255 if state != 3 else 120)
    r, g, b = STATE_COLOURS[state]
    # Dots tell the buttons apart: one for SKIP, two for AUTO, ...
    dots = index + 1
    if by in (11, 12) and 8 <= bx < 8 + dots * 6 and (bx - 8) % 6 < 3:
        return (255, 255, 255, 255 if state != 3 else 120)
    return (r, g, b, 235 if state != 3 else 120)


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


write_png(HERE / "message.png", 1280, 40 + 4 * BUTTON_H, message)
write_png(HERE / "dibo.png", 24 * 6, 24, dibo)
write_png(HERE / "MsgBack.png", 1280, 176, background)
write_png(HERE.parent / "bmp" / "face" / "mina.png", 160, 200, face)
