#!/usr/bin/env python3
"""Draws the unit and item sprite pictures into data/sprite (run once; the PNGs are committed).

UNIT/units.png holds one 32-pixel row per unit sprite number, in the order of UNITS below (the
same order as `unit_sprites` in data/sprite/CMakeLists.txt): four 32x32 frames each, standing,
two running steps and the basic pose. The party are figures in a coloured tunic, the others
round creatures with eyes; the colour tells the kinds apart. BATTLE/item.png is the item
sprite: a bag in two frames.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

# (sprite number, figure, colour)
UNITS = [
    (10, "figure", (40, 90, 200)),
    (20, "figure", (40, 160, 60)),
    (30, "figure", (40, 190, 200)),
    (40, "figure", (230, 200, 40)),
    (91, "figure", (240, 170, 130)),
    (16, "creature", (30, 120, 110)),
    (51, "creature", (210, 40, 40)),
    (54, "creature", (120, 50, 160)),
    (55, "creature", (130, 130, 130)),
    (56, "creature", (120, 130, 40)),
    (57, "creature", (130, 20, 20)),
    (58, "creature", (150, 220, 60)),
    (60, "creature", (190, 170, 230)),
    (61, "creature", (240, 120, 30)),
    (62, "creature", (60, 50, 70)),
    (63, "creature", (90, 170, 90)),
    (64, "creature", (200, 240, 120)),
    (70, "creature", (120, 80, 40)),
    (71, "creature", (200, 200, 200)),
    (72, "creature", (220, 50, 200)),
    (80, "creature", (240, 150, 180)),
    (81, "creature", (250, 200, 220)),
    (84, "creature", (200, 170, 120)),
    (85, "creature", (140, 110, 70)),
    (86, "creature", (200, 20, 60)),
    (87, "creature", (30, 40, 130)),
    (88, "creature", (150, 60, 220)),
    (92, "creature", (70, 30, 90)),
]

CLEAR = (0, 0, 0, 0)


def figure(fx, y, frame, colour):
    """A person: head, tunic, two legs that swing while running, arms up in the basic pose."""
    swing = [0, 4, -4, 0][frame]
    if (fx - 16) ** 2 + (y - 7) ** 2 <= 20:
        return (240, 200, 160, 255)
    if 11 <= fx <= 20 and 12 <= y <= 21:
        return colour + (255,)
    if frame == 3 and (fx in (9, 10, 21, 22)) and 4 <= y <= 13:
        return (240, 200, 160, 255)
    for leg in (13 + swing // 2, 18 - swing // 2):
        if leg <= fx <= leg + 1 and 22 <= y <= 30:
            return (60, 40, 30, 255)
    return CLEAR


def creature(fx, y, frame, colour):
    """A round body with two eyes, hopping while running, squashed in the basic pose."""
    lift = [0, 3, 0, 0][frame]
    ry = 7 if frame == 3 else 10
    cy = 31 - ry - lift
    if ((fx - 16) / 12) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
        for eye in (12, 20):
            if abs(fx - eye) <= 1 and abs(y - (cy - ry // 3)) <= 1:
                return (255, 255, 255, 255)
        return colour + (255,)
    return CLEAR


def units(x, y):
    frame, fx = divmod(x, 32)
    row, fy = divmod(y, 32)
    _, kind, colour = UNITS[row]
    return (figure if kind == "figure" else creature)(fx, fy, frame, colour)


def item(x, y):
    """A brown bag tied at the top; the second frame leans."""
    frame, fx = divmod(x, 16)
    fx -= frame and (15 - y) // 6
    if 6 <= fx <= 9 and 2 <= y <= 4:
        return (230, 200, 90, 255)
    if (fx - 7.5) ** 2 / 30 + (y - 10.5) ** 2 / 25 <= 1.0:
        return (150, 100, 50, 255)
    return CLEAR


here = Path(__file__).parent.parent
write_png(here / "UNIT" / "units.png", 128, 32 * len(UNITS), units)
write_png(here / "BATTLE" / "item.png", 32, 16, item)
