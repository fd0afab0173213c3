#!/usr/bin/env python3
"""Draws the dungeon HUD's sample sheets in data/bmp/battle/ (run once; the PNGs are committed).

hud.png         640x160: the panels' plates with their labels ("HP", "MP", "TP", the floor's
                "F", "DP"), the level label, MP pips, the caption icon, the DP tier frame and
                gauges, the footer backgrounds and gauges, eight condition icons, the emotion
                mark's two frames and the pop-ups' pictures, at the rectangles of IMAGES below.
exclamation.png 48x96: the exclamation mark that springs up over a noticed cell.
hud_digits.png  168x140: seven picture fonts, one per row (sets 2-7 and 11): the digits 0-9,
                then "/" (code 10, the separator before a maximum) and "%" (code 11).

`python3 make_hud_pictures.py --rows` prints the btImage and btChCode rows that name these
rectangles (data/widget/src/btImage.json and btChCode.json hold them)."""
import colorsys
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (16, 20, 32, 255)
NAN = "nan"

# id: (left, top, width, height, origin x, origin y, kind, colour)
IMAGES = {
    1000: (0, 72, 20, 12, -20, -12, "label", (255, 220, 120)),
    1003: (20, 72, 12, 12, 0, 0, "pip", (60, 70, 100)),
    1004: (32, 72, 12, 12, 0, 0, "pip", (90, 170, 255)),
    1100: (0, 0, 260, 36, 0, 0, "plate", (40, 60, 110)),
    1101: (260, 0, 240, 36, 0, 0, "plate", (40, 70, 120)),
    1103: (0, 36, 120, 36, -120, 0, "plate", (90, 70, 30)),
    1105: (120, 36, 120, 36, -120, 0, "plate", (40, 80, 80)),
    1107: (240, 36, 160, 26, 0, 0, "plate", (80, 40, 90)),
    1109: (400, 36, 155, 24, 0, 0, "plate", (40, 60, 100)),
    # The DP tier frame reaches 2 above its anchor and 3 below, so that every reach's stack of
    # tiers (older ones shrunk towards the lower right) stays inside the 26-pixel DP plate and
    # below the percentage.
    1202: (44, 72, 64, 5, 0, -2, "frame", (200, 200, 220)),
    1212: (0, 100, 48, 8, NAN, 0, "back", (40, 40, 40)),
    1222: (0, 108, 46, 6, NAN, 1, "bar", (60, 200, 60)),
    1400: (0, 120, 16, 16, NAN, NAN, "icon", None),
}
# Repeated pictures: the tier gauges, the footer backgrounds and gauges, the condition icons.
TIER_COLOURS = [(80, 160, 255), (60, 120, 230), (40, 90, 200), (255, 200, 60), (240, 160, 40),
                (220, 120, 20), (255, 90, 90), (230, 60, 60), (200, 30, 30)]
for k, colour in enumerate(TIER_COLOURS):  # one pixel inside the frame
    IMAGES[1203 + k] = (108 + 62 * (k % 5), 72 + 4 * (k // 5), 62, 3, 1, -1, "bar", colour)
FOOTER_COLOURS = [(60, 200, 60), (230, 200, 40), (230, 80, 60), (80, 160, 255), (200, 120, 255)]
for k in range(10):
    IMAGES[1212 + k] = (48 * k, 100, 48, 8, NAN, 0, "back", (30 + 10 * (k // 5), 30, 40))
    IMAGES[1222 + k] = (46 * k, 108, 46, 6, NAN, 1, "bar", FOOTER_COLOURS[k % 5])
for k in range(8):
    IMAGES[1400 + k] = (16 * k, 120, 16, 16, NAN, NAN, "icon", k)
# The emotion mark's two frames (the angry aura flips between them): an anger vein, small, then swollen.
for k in range(2):
    IMAGES[1019 + k] = (500 + 24 * k, 0, 24, 24, NAN, NAN, "anger", k)
# The pop-ups over a cell, centred on their anchor: the plain youkon wisp and the kotodama of
# kinds 0 to 2 (1015 + the kind). The exclamation (1011) has a sheet of its own, drawn at a
# quarter of its size.
EXCLAMATION = 1011
IMAGES[1014] = (24, 136, 24, 24, NAN, NAN, "wisp", (150, 220, 255))
for k, colour in enumerate([(240, 240, 240), (120, 255, 140), (255, 150, 220)]):
    IMAGES[1015 + k] = (48 + 24 * k, 136, 24, 24, NAN, NAN, "scroll", colour)
# The even plates are the odd ones' pictures (no panel uses them).
PLATE_ALIASES = {1102: 1101, 1104: 1103, 1106: 1105, 1108: 1107}
CAPTION_ICON = 1013  # a one-cell icon strip for the long caption's text

# The plates' labels, in the panel's own coordinates (the picture's top left is at its origin):
# plate id: [(text, left, top, pixel size)], the letters from LETTERS below. The places keep clear
# of the numbers, gauges, pips and tiers that the panels draw over their plates.
LABEL_COLOUR = (255, 220, 120)  # the level label's
PLATE_LABELS = {
    1100: [("HP", 106, 8, 2)],    # left of the current HP, which ends at x 193
    1101: [("MP", 42, 9, 2)],     # left of the MP number centred on x 82
    1103: [("TP", -110, 10, 2)],  # left of the TP number, which ends at x -38
    1105: [("F", -34, 10, 2)],    # after the floor number, which ends at x -38: "1F"
    1107: [("DP", 8, 6, 2)],      # left of the tiers, which start at x 63
    1109: [("HP", 61, 11, 1)],    # between the level number and the HP numbers
}
# A 5 x 7 pixel font for the labels.
LETTERS = {
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "F": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."],
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
}


def label_filled(text, left, top, size, x, y):
    """Whether pixel (x, y) lies on a letter of the label; letters stand one font pixel apart."""
    fx, fy = (x - left) // size, (y - top) // size
    if x < left or y < top or fy >= 7:
        return False
    letter, column = fx // 6, fx % 6
    return letter < len(text) and column < 5 and LETTERS[text[letter]][fy][column] == "X"


def plate_label(plate_id, lx, ly):
    """The label's colour, its outline or None at pixel (lx, ly) of a plate picture."""
    labels = PLATE_LABELS.get(plate_id, [])
    ox, oy = IMAGES[plate_id][4:6]
    x, y = lx + ox, ly + oy

    def filled(px, py):
        return any(label_filled(text, left, top, size, px, py) for text, left, top, size in labels)

    if filled(x, y):
        return LABEL_COLOUR + (255,)
    if any(filled(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
        return OUTLINE
    return None


# Glyph sets: (row top, cell width, cell height, advance, colour).
GLYPH_SETS = {
    2: (0, 10, 14, 9, (255, 255, 255)),
    3: (14, 14, 20, 13, (200, 255, 180)),
    4: (34, 10, 14, 9, (230, 240, 255)),
    5: (48, 14, 20, 13, (255, 230, 120)),
    6: (68, 14, 20, 13, (150, 240, 255)),
    7: (88, 10, 14, 9, (200, 200, 210)),
    11: (102, 10, 14, 9, (150, 200, 255)),
}


def glyph_image(glyph_set, code):
    return 2800 + code if glyph_set == 11 else 2000 + 100 * glyph_set + code


SEGMENTS = {"a": (0.2, 0.05, 0.8, 0.15), "b": (0.7, 0.1, 0.85, 0.5), "c": (0.7, 0.5, 0.85, 0.9),
            "d": (0.2, 0.85, 0.8, 0.95), "e": (0.15, 0.5, 0.3, 0.9), "f": (0.15, 0.1, 0.3, 0.5),
            "g": (0.2, 0.45, 0.8, 0.55)}
DIGITS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def glyph_fill(code, u, v):
    if code < 10:
        return any(b[0] <= u < b[2] and b[1] <= v < b[3] for b in (SEGMENTS[s] for s in DIGITS[code]))
    if code == 10:  # slash
        return abs(u - (0.8 - 0.6 * v)) < 0.1 and 0.05 <= v < 0.95
    return (math.hypot(u - 0.25, v - 0.2) < 0.12 or math.hypot(u - 0.75, v - 0.8) < 0.12
            or abs(u - (0.85 - 0.7 * v)) < 0.08)


def digits_sheet(x, y):
    for top, w, h, _, colour in GLYPH_SETS.values():
        if top <= y < top + h:
            code, gx = x // 14, x % 14
            if code > 11 or gx >= w:
                return CLEAR
            gy = y - top

            def inside(px, py):
                return 0 <= px < w and 0 <= py < h and glyph_fill(code, (px + 0.5) / w, (py + 0.5) / h)

            if inside(gx, gy):
                return colour + (255,)
            if any(inside(gx + dx, gy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                return OUTLINE
            return CLEAR
    return CLEAR


def picture(image_id, kind, colour, lx, ly, w, h):
    edge = lx == 0 or ly == 0 or lx == w - 1 or ly == h - 1
    if kind == "plate":
        if edge:
            return (200, 210, 230, 255)
        label = plate_label(image_id, lx, ly)
        if label:
            return label
        shade = 1.0 - 0.4 * ly / h
        return tuple(int(c * shade) for c in colour) + (210,)
    if kind == "label":  # "Lv"
        u, v = (lx + 0.5) / w, (ly + 0.5) / h
        l_shape = (0.05 <= u < 0.2 and 0.1 <= v < 0.9) or (0.05 <= u < 0.45 and 0.75 <= v < 0.9)
        v_shape = 0.2 <= v < 0.9 and abs(abs(u - 0.75) - 0.2 * (0.9 - v) / 0.7) < 0.08
        return colour + (255,) if l_shape or v_shape else CLEAR
    if kind == "pip":
        d = math.hypot(lx + 0.5 - w / 2, ly + 0.5 - h / 2)
        if d > w / 2:
            return CLEAR
        return OUTLINE if d > w / 2 - 1.2 else colour + (255,)
    if kind == "frame":
        return colour + (255,) if edge else (20, 20, 30, 150)
    if kind == "back":
        return OUTLINE if edge else colour + (200,)
    if kind == "bar":
        shade = 1.0 - 0.3 * abs(ly - h / 2) / h
        return tuple(int(c * shade) for c in colour) + (255,)
    if kind == "icon":
        r, g, b = colorsys.hsv_to_rgb(colour / 8.0, 0.75, 0.95)
        d = math.hypot(lx + 0.5 - 8, ly + 0.5 - 8)
        if d > 7.5:
            return CLEAR
        if d > 6.2 or (colour % 2 and abs(lx - ly) < 1):
            return OUTLINE
        return (int(r * 255), int(g * 255), int(b * 255), 255)
    if kind == "anger":
        return anger(colour, lx, ly)
    if kind in ("bang", "wisp", "scroll"):
        return outlined(lambda x, y: pop_shape(kind, x, y, w, h), colour, lx, ly)
    return CLEAR


def anger_vein(pose, u, v):
    """Four red arcs around the centre, each bulging towards it; pose 1 is the swollen one."""
    scale = 0.8 + 0.2 * pose
    du, dv = (u - 12) / scale, (v - 12) / scale
    if min(abs(du), abs(dv)) < 2.2 or max(abs(du), abs(dv)) > 10:  # the gaps, the arcs' far ends
        return False
    corner = (math.copysign(9, du), math.copysign(9, dv))
    return abs(math.hypot(du - corner[0], dv - corner[1]) - 7) < 1.1


def anger(pose, lx, ly):
    def inside(x, y):
        return 0 <= x < 24 and 0 <= y < 24 and anger_vein(pose, x + 0.5, y + 0.5)

    if inside(lx, ly):
        return (225, 35, 35, 255)
    if any(inside(lx + dx, ly + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
        return OUTLINE
    return CLEAR


def pop_shape(kind, x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if kind == "bang":  # a bar over a dot
        return (0.3 <= u < 0.7 and 0.08 <= v < 0.62) or math.hypot(u - 0.5, (v - 0.82) * 2) < 0.22
    if kind == "wisp":  # a round flame with a pointed top
        return math.hypot(u - 0.5, v - 0.65) < 0.28 or (0.3 < v < 0.65 and abs(u - 0.5) < 0.28 * (v - 0.1) / 0.55)
    return 0.15 <= u < 0.85 and 0.2 <= v < 0.8 and not (0.3 <= u < 0.7 and 0.35 <= v < 0.65 and (y % 3) == 0)


def outlined(inside_at, colour, lx, ly):
    if inside_at(lx, ly):
        return colour + (255,)
    if any(inside_at(lx + dx, ly + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
        return OUTLINE
    return CLEAR


def hud_sheet(x, y):
    for image_id, (left, top, w, h, _, _, kind, colour) in IMAGES.items():
        if left <= x < left + w and top <= y < top + h:
            return picture(image_id, kind, colour, x - left, y - top, w, h)
    return CLEAR


def exclamation(x, y):
    return outlined(lambda px, py: 0 <= px < 48 and 0 <= py < 96 and pop_shape("bang", px, py, 48, 96),
                    (255, 230, 60), x, y)


def caption_icon(x, y):
    d = math.hypot(x + 0.5 - 10, y + 0.5 - 10)
    if d > 9.5:
        return CLEAR
    return OUTLINE if d > 8 else (255, 210, 80, 255)


def image_row(image_id, left, top, w, h, ox, oy, file):
    return {"id": image_id, "glyph": 0, "origin_x": ox, "origin_y": oy, "source_left": left, "source_top": top,
            "source_right": left + w, "source_bottom": top + h, "file": file}


def rows():
    images = [image_row(i, *IMAGES[i][:6], "battle\\hud") for i in IMAGES]
    images += [image_row(alias, *IMAGES[i][:6], "battle\\hud") for alias, i in PLATE_ALIASES.items()]
    images.append({"id": CAPTION_ICON, "glyph": 0, "origin_x": 0, "origin_y": 0, "source_left": 0, "source_top": 0,
                   "source_right": 1, "source_bottom": 1, "file": "battle\\caption_icon"})
    images.append({"id": EXCLAMATION, "glyph": 0, "origin_x": NAN, "origin_y": NAN, "source_left": 0, "source_top": 0,
                   "source_right": 48, "source_bottom": 96, "file": "battle\\exclamation"})
    fonts = []
    for glyph_set, (top, w, h, advance, _) in GLYPH_SETS.items():
        for code in range(12):
            images.append(image_row(glyph_image(glyph_set, code), 14 * code, top, w, h, 0, -h, "battle\\hud_digits"))
        for first in (0, 6):
            record = {"font": glyph_set}
            for n in range(6):
                code = first + n
                record.update({f"code{n}": code, f"image{n}": glyph_image(glyph_set, code), f"offset{n}": 0,
                               f"advance{n}": advance, f"extent{n}": w})
            fonts.append(record)
    return sorted(images, key=lambda r: r["id"]), fonts


if __name__ == "__main__":
    if "--rows" in sys.argv:
        images, fonts = rows()
        print(json.dumps({"images": images, "fonts": fonts}))
        sys.exit(0)
    out = Path(__file__).resolve().parent.parent / "battle"
    write_png(out / "hud.png", 640, 160, hud_sheet)
    write_png(out / "hud_digits.png", 168, 140, digits_sheet)
    write_png(out / "caption_icon.png", 20, 20, caption_icon)
    write_png(out / "exclamation.png", 48, 96, exclamation)
