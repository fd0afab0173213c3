#!/usr/bin/env python3
"""Draws the battle's full-screen overlay pictures in data/bmp/battle/ (run once; the PNGs are
committed). Each is 1280x720, the canvas, drawn at its centre.

overlay_alert.png       the alert: a red rim that thickens towards the corners, with warning
                        stripes along the top and bottom edges.
overlay_miasma.png      the miasma: a purple haze, denser towards the edges.
overlay_anacoustic.png  the anacoustic state: a grey-blue rim with a crossed-out speaker mark
                        in the lower right corner."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

W, H = 1280, 720


def edge(x, y):
    """0 at the centre, 1 at the corners, on an ellipse that fits the canvas."""
    dx = (x + 0.5 - W / 2) / (W / 2)
    dy = (y + 0.5 - H / 2) / (H / 2)
    return min(1.0, math.hypot(dx, dy) / math.sqrt(2.0))


def step(value):
    """Alpha in steps of 16, so that the flat bands compress well."""
    return max(0, min(255, int(value) // 16 * 16))


def alert(x, y):
    if y < 24 or y >= H - 24:
        stripe = ((x + (y if y < 24 else H - 1 - y)) // 32) % 2 == 0
        return (230, 40, 30, 224) if stripe else (250, 200, 40, 224)
    e = edge(x, y)
    return (220, 20, 20, step(max(0.0, e - 0.45) / 0.55 * 240))


def miasma(x, y):
    e = edge(x, y)
    return (96, 40, 128, step(96 + e * 144))


SPEAKER = (1160, 600)


def anacoustic(x, y):
    sx, sy = x - SPEAKER[0], y - SPEAKER[1]
    if -40 <= sx <= 40 and -40 <= sy <= 40:
        body = -28 <= sx <= -8 and -12 <= sy <= 12
        cone = -8 <= sx <= 20 and abs(sy) <= 12 + (sx + 8)
        cross = abs(sx - sy) <= 4 or abs(sx + sy) <= 4
        if cross and abs(sx) <= 32:
            return (240, 60, 60, 255)
        if body or cone:
            return (230, 235, 245, 255)
    e = edge(x, y)
    return (60, 80, 110, step(max(0.0, e - 0.35) / 0.65 * 224))


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "battle"
    write_png(out / "overlay_alert.png", W, H, alert)
    write_png(out / "overlay_miasma.png", W, H, miasma)
    write_png(out / "overlay_anacoustic.png", W, H, anacoustic)
