#!/usr/bin/env python3
"""Draws the sample title sheets in data/bmp/title/ (run once; the PNGs are committed).

back.png 1280x720: the title's backdrop, a night sky over a dark sea.
menu.png 960x360: the menu column, five 320x60 buttons ("NEW GAME", "CONTINUE", "GALLERY",
"IMPORT", "QUIT") in rows, and the "CREDITS" button below them, with the normal, hover and
pressed cells side by side.
gallery.png 720x405: three 240x135 gallery pictures side by side, in the rows normal, hover
and pressed.
arrows.png 128x192: the page-turn arrows (back, next) of 64x64, in the rows normal, hover and
pressed."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402
from stroke_font import Label, blend  # noqa: E402

OUT = Path(__file__).parent.parent / "title"
CLEAR = (0, 0, 0, 0)


def back(x, y):
    if y < 470:
        t = y / 470
        colour = (int(12 + 40 * t), int(16 + 30 * t), int(48 + 60 * t), 255)
        # A few fixed stars.
        if ((x * 73856093) ^ (y * 19349663)) % 1511 == 0:
            return (230, 230, 255, 255)
        return colour
    t = (y - 470) / 250
    ripple = 8 if (y // 6) % 2 == 0 and (x // 40 + y // 6) % 3 == 0 else 0
    return (int(10 + ripple), int(20 + 20 * (1 - t) + ripple), int(50 + 30 * (1 - t) + ripple), 255)


MENU_W, MENU_H = 320, 60
MENU_TEXTS = ["NEW GAME", "CONTINUE", "GALLERY", "IMPORT", "QUIT", "CREDITS"]
MENU_FILLS = [(30, 40, 80), (60, 110, 200), (220, 160, 60)]
MENU_LABELS = [[Label(text, frame * MENU_W + MENU_W / 2, row * MENU_H + MENU_H / 2 + (frame == 2), 24, 3.0)
                for frame in range(3)] for row, text in enumerate(MENU_TEXTS)]


def menu(x, y):
    frame, fx = divmod(x, MENU_W)
    row, fy = divmod(y, MENU_H)
    inset = 3 if frame == 2 else 0
    if fx < inset or fx >= MENU_W - inset or fy < inset or fy >= MENU_H - inset:
        return CLEAR
    if fx < inset + 3 or fx >= MENU_W - inset - 3 or fy < inset + 3 or fy >= MENU_H - inset - 3:
        return (235, 235, 250, 255)
    r, g, b = MENU_FILLS[frame]
    shade = 1.0 - 0.35 * fy / MENU_H
    colour = (int(r * shade), int(g * shade), int(b * shade), 235)
    cover = MENU_LABELS[row][frame].coverage(x, y)
    return blend(colour, (255, 255, 255, 255), cover) if cover else colour


CG_W, CG_H = 240, 135
CG_SKIES = [(240, 140, 80), (60, 70, 140), (120, 190, 120)]


def gallery(x, y):
    picture, fx = divmod(x, CG_W)
    state, fy = divmod(y, CG_H)
    if fx < 4 or fx >= CG_W - 4 or fy < 4 or fy >= CG_H - 4:
        return [(200, 200, 210, 255), (255, 255, 255, 255), (255, 210, 90, 255)][state]
    r, g, b = CG_SKIES[picture]
    if fy > 90:
        r, g, b = r // 3, g // 3, b // 2 + 40
    # A sun or moon over the horizon, a different place in each picture.
    cx, cy = 60 + 60 * picture, 60
    if (fx - cx) ** 2 + (fy - cy) ** 2 < 18 ** 2:
        r, g, b = 255, 240, 200
    if state == 1:
        r, g, b = min(255, r + 30), min(255, g + 30), min(255, b + 30)
    if state == 2:
        r, g, b = r * 3 // 4, g * 3 // 4, b * 3 // 4
    return (r, g, b, 255)


ARROW = 64


def arrows(x, y):
    kind, fx = divmod(x, ARROW)
    state, fy = divmod(y, ARROW)
    dx, dy = fx - ARROW / 2 + 0.5, fy - ARROW / 2 + 0.5
    if dx * dx + dy * dy > 30 * 30:
        return CLEAR
    fill = [(40, 50, 90, 220), (70, 120, 210, 235), (220, 160, 60, 235)][state]
    # A triangle pointing left (back) or right (next).
    tx = -dx if kind == 1 else dx
    if -14 <= tx <= 12 and abs(dy) <= (tx + 14) * 0.6:
        return (255, 255, 255, 255)
    return fill


write_png(OUT / "back.png", 1280, 720, back)
write_png(OUT / "menu.png", 3 * MENU_W, len(MENU_TEXTS) * MENU_H, menu)
write_png(OUT / "gallery.png", 3 * CG_W, 3 * CG_H, gallery)
write_png(OUT / "arrows.png", 2 * ARROW, 3 * ARROW, arrows)
