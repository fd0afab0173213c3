#!/usr/bin/env python3
"""Draws the HP panels' portraits, data/bmp/battle/chNNN.png (run once; the PNGs are committed).

A panel shows "battle\\chNNN", NNN being the `number` of its kind's btActor record: the party
(10, 20, 30) and the valets (40, 91). Each portrait is 36x24 on a clear background: a head and
shoulders in the kind's tunic colour (the colours of data/sprite/src/make_unit_pictures.py),
outlined so that it reads on any plate. It sits at the panel's top left, before the level label."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

WIDTH, HEIGHT = 36, 24
CLEAR = (0, 0, 0, 0)
OUTLINE = (16, 20, 32, 255)
SKIN = (240, 200, 160)
HAIR = (60, 40, 30)

# sprite number: tunic colour
PORTRAITS = {
    10: (40, 90, 200),
    20: (40, 160, 60),
    30: (40, 190, 200),
    40: (230, 200, 40),
    91: (240, 170, 130),
}


def bust(x, y, colour):
    """The colour of the bust at pixel (x, y), or None outside it."""
    u, v = x + 0.5, y + 0.5
    head = ((u - 18) / 5.5) ** 2 + ((v - 9) / 6) ** 2 <= 1.0
    if head:
        if v < 6 or (v < 9 and abs(u - 18) > 4):
            return HAIR
        if v > 8 and v < 10 and abs(abs(u - 18) - 2) < 0.6:
            return OUTLINE[:3]  # the eyes
        return SKIN
    if abs(u - 18) < 2 and 14 <= v < 17:
        return SKIN  # the neck
    if ((u - 18) / 13) ** 2 + ((v - 26) / 10) ** 2 <= 1.0:
        return colour
    return None


def portrait(colour):
    def pixel(x, y):
        inside = bust(x, y, colour)
        if inside:
            return inside + (255,)
        near = (bust(x + dx, y + dy, colour) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        return OUTLINE if any(near) else CLEAR

    return pixel


def main():
    out = Path(__file__).resolve().parents[1] / "battle"
    for number, colour in PORTRAITS.items():
        write_png(out / f"ch{number:03d}.png", WIDTH, HEIGHT, portrait(colour))


if __name__ == "__main__":
    main()
