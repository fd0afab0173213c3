#!/usr/bin/env python3
"""Draws the scenario stage's sample pictures (run once; the PNGs are committed):
visual/bg01 and visual/bg02 (1280x720 backgrounds), stand/s_hero01 and the portrait
s_mina02 that exists only as s_mina02l / s_mina02r, and trans/wipe01 (a left-to-right alpha
gradient for rule wipes)."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

HERE = Path(__file__).resolve().parent.parent


def harbour(x, y):
    """Evening sky over a sea with a horizon at 60 % height, in coarse bands."""
    horizon = 432
    if y < horizon:
        t = (y // 24) * 24 / horizon
        return (int(60 + 180 * t), int(70 + 80 * t), int(140 - 40 * t), 255)
    t = ((y - horizon) // 16) * 16 / (720 - horizon)
    return (int(30 + 20 * t), int(50 + 30 * t), int(100 + 40 * t), 255)


def forest(x, y):
    """Green rows under a pale sky."""
    if y < 300:
        return (170, 200, 230, 255)
    band = (y // 40) % 2
    return (40 + 20 * band, 110 + 30 * band, 50, 255)


def figure(body):
    """A 320x560 standing figure: head and a rounded body, clear around them."""
    def pixel(x, y):
        if (x - 160) ** 2 + (y - 90) ** 2 <= 70 ** 2:
            return (250, 220, 190, 255)
        if 170 <= y < 560:
            half = 60 + (y - 170) * 0.22
            if abs(x - 160) <= half:
                return body + (255,)
        return (0, 0, 0, 0)
    return pixel


def wipe(x, y):
    return (255, 255, 255, x * 255 // 319)


write_png(HERE / "visual" / "bg01.png", 1280, 720, harbour)
write_png(HERE / "visual" / "bg02.png", 1280, 720, forest)
write_png(HERE / "stand" / "s_hero01.png", 320, 560, figure((60, 90, 170)))
write_png(HERE / "stand" / "s_mina02l.png", 320, 560, figure((200, 80, 110)))
write_png(HERE / "stand" / "s_mina02r.png", 320, 560, figure((170, 60, 150)))
write_png(HERE / "trans" / "wipe01.png", 320, 180, wipe)
