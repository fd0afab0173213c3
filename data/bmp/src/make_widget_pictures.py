#!/usr/bin/env python3
"""Draws the widget toolkit's sample pictures in data/bmp/widget/ (run once; the PNGs are committed).

digits.png   168x20: twelve 14x20 glyphs of picture font 1: the digits 0-9 as seven-segment
             figures, then "+" (code 10, the prefix symbol) and "%" (code 11, the suffix symbol).
button.png   72x24: the corner button in three 24x24 states (normal, hover, pressed).
icons.png    320x16: an icon strip of twenty 16x16 cells.
gauge.png    128x16: a gauge bar, green to yellow, with a dark rim.
portrait.png 32x32: a portrait ring."""
import colorsys
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (24, 28, 40, 255)
WHITE = (255, 255, 255, 255)


# Seven segments in a 14x20 cell: a top, b upper right, c lower right, d bottom, e lower left,
# f upper left, g middle; each as a box (x0, y0, x1, y1), ends exclusive.
SEGMENTS = {
    "a": (3, 1, 11, 3), "b": (10, 2, 12, 10), "c": (10, 10, 12, 18), "d": (3, 17, 11, 19),
    "e": (2, 10, 4, 18), "f": (2, 2, 4, 10), "g": (3, 9, 11, 11),
}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def glyph_fill(code, x, y):
    def inside(box):
        return box[0] <= x < box[2] and box[1] <= y < box[3]

    if code < 10:
        return any(inside(SEGMENTS[s]) for s in DIGITS[code])
    if code == 10:  # plus
        return inside((3, 9, 11, 11)) or inside((6, 6, 8, 14))
    # percent: two dots and a slash
    if inside((2, 3, 5, 6)) or inside((9, 14, 12, 17)):
        return True
    return 1 <= y <= 18 and abs((x + 0.5) - (12.5 - (y - 1) * 10 / 17)) < 1.0


def digits(x, y):
    code, gx = x // 14, x % 14
    if glyph_fill(code, gx, y):
        return WHITE
    # A dark rim around the figure keeps it readable on any background.
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            nx, ny = gx + dx, y + dy
            if 0 <= nx < 14 and 0 <= ny < 20 and glyph_fill(code, nx, ny):
                return OUTLINE
    return CLEAR


def button(x, y):
    state, bx = x // 24, x % 24
    d = math.hypot(bx + 0.5 - 12, y + 0.5 - 12)
    if d > 11:
        return CLEAR
    if d > 9.5:
        return OUTLINE
    fill = [(70, 96, 150, 255), (110, 150, 220, 255), (40, 56, 96, 255)][state]
    # A white cross, one pixel lower while pressed.
    cy = y - (1 if state == 2 else 0)
    if abs((bx - 12) - (cy - 12)) <= 1 and 6 <= bx <= 17 or abs((bx - 12) + (cy - 11)) <= 1 and 6 <= bx <= 17:
        if 6 <= cy <= 17:
            return WHITE
    return fill


def icons(x, y):
    cell, ix = x // 16, x % 16
    r, g, b = colorsys.hsv_to_rgb(cell / 20.0, 0.7, 0.95)
    d = math.hypot(ix + 0.5 - 8, y + 0.5 - 8)
    if cell % 2 == 0:
        if d > 7:
            return CLEAR
        return OUTLINE if d > 5.8 else (int(r * 255), int(g * 255), int(b * 255), 255)
    if not (2 <= ix < 14 and 2 <= y < 14):
        return CLEAR
    edge = ix in (2, 13) or y in (2, 13)
    return OUTLINE if edge else (int(r * 255), int(g * 255), int(b * 255), 255)


def gauge(x, y):
    if x in (0, 127) or y in (0, 15):
        return OUTLINE
    t = x / 127.0
    shade = 1.0 - 0.35 * abs(y - 6) / 8.0
    return (int((60 + 190 * t) * shade), int(200 * shade), int(60 * shade), 255)


def portrait(x, y):
    d = math.hypot(x + 0.5 - 16, y + 0.5 - 16)
    if d > 15.5:
        return CLEAR
    if d > 13:
        return (220, 180, 70, 255)
    if d > 12:
        return OUTLINE
    return (90, 110, 140, 160)


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "widget"
    out.mkdir(exist_ok=True)
    write_png(out / "digits.png", 168, 20, digits)
    write_png(out / "button.png", 72, 24, button)
    write_png(out / "icons.png", 320, 16, icons)
    write_png(out / "gauge.png", 128, 16, gauge)
    write_png(out / "portrait.png", 32, 32, portrait)
