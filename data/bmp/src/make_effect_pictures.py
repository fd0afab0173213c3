#!/usr/bin/env python3
"""Draws the effect pictures in data/bmp/effect/ (run once; the PNGs are committed).

Every picture is 64x64 RGBA and clear at its border, so a quad drawn with it shows no edge:
glows fade to nothing before the frame. Colour holds the tint, alpha the strength; effects
draw most of them additively, so the cores go white.

ball_02, ball_03    soft round glows, warm and blue
hit1, hit2          an eight-spiked burst and a shock ring with uneven rays
shine_00            a four-pointed sparkle
circle_02, _04, _11 a thin ring, a thick ring, two rings with a faint band between
circle_30           a magic circle: two rings, eight beads and a pentagram
cross_01            a plus-shaped glow
effect06            a three-armed swirl
thunder_00, _04     a jagged bolt top to bottom, and one that forks twice
thunder_10          a crackling ring of zigzags round a core
firefly             a small green-yellow light with a wide faint halo
mote                a speck of pale dust: a bright core in a soft, slightly lopsided haze
s_ring0             a hard-edged white ring (full alpha)
s_spiderweb         eight spokes and five threads of a web
mag_deff            a hexagonal shield with a honeycomb
sakura, maple,      a cherry blossom, a maple leaf, a ginkgo leaf, a feather and a plain leaf,
ginkgo, plume,      each opaque with a darker rim
leaf00
sheet_4x4           128x128: sixteen 32x32 frames, left to right and top to bottom, of a glow
                    that grows and then fades

Grey pictures of the smoke, wind and hit effects (the effects tint them):
ball_05             a small hard glow
spark_ball          128x64: a spark streak in u 0..0.25 and a spark in u 0.75..1
smoke, smoke_00     a soft lumpy puff, and a rounder one
explo_00            a puff with a bright ragged core
bubble_00           128x128: 2x2 frames of a bubble that swells and bursts
circle_18           a soft ring with a faint inner disc
effect09            128x64, tileable left to right: vertical streaks for cylinders
blood_00            128x128: 4x4 frames of a splash; the effects use frames 0, 4 and 12 on
wind_00, wind_03    a crescent wisp, and a three-armed swirl
cross_00            a thin four-pointed cross

Bubble_add          a clear bubble: a bright rim and a highlight at its upper left
yinyang             the two-fish sign, one half white and one half faint, with a rim
fuda                a paper charm with a border line and brush marks, near white

Pop-up lettering, typeset with FreeType (tools/pictures/freetype_text.py) in white or grey
with a dark rim, so that it reads over any ground:
bt_number           320x192: the digits 0-9 in 32-pixel columns, five rows (rows 0-3 40 pixels
                    high, row 4 the last 32): plain, heavy rim, light grey, grey, small
bt_miss, B_lvup     128x64: the words MISS and LEVEL UP"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "pictures"))
from png_writer import write_png  # noqa: E402

SIZE = 64
# Samples per pixel along each axis: shapes with hard edges need the smoothing.
SUBSAMPLES = 2
WHITE = (255.0, 255.0, 255.0)


def clamp(v, low=0.0, high=1.0):
    return max(low, min(high, v))


def smoothstep(edge0, edge1, v):
    t = clamp((v - edge0) / (edge1 - edge0))
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def glowing(tint, strength, whiteness):
    """A glow sample: the tint turning white as `whiteness` rises."""
    strength = clamp(strength)
    return mix(tint, WHITE, clamp(whiteness)) + (strength,)


def falloff(d, radius, power):
    """1 at the centre, 0 at `radius` and beyond."""
    return clamp(1 - d / radius) ** power


def band(d, radius, width):
    """A soft line across distance `radius`, `width` its half width."""
    return math.exp(-(((d - radius) / width) ** 2))


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def polyline_distance(x, y, points):
    return min(segment_distance(x, y, points[i], points[i + 1]) for i in range(len(points) - 1))


# --- Glows, rings and crosses ---


def ball_02(x, y):
    d = math.hypot(x, y)
    a = clamp(1 - d * d) ** 3
    return glowing((255, 190, 110), a, a * 1.4)


def ball_03(x, y):
    d = math.hypot(x, y)
    a = 0.55 * clamp(1 - d * d) ** 4 + 0.45 * falloff(d, 0.3, 1.5)
    return glowing((130, 180, 255), a, falloff(d, 0.45, 1))


def hit1(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x) + math.pi / 8
    reach = 0.3 + 0.65 * abs(math.cos(4 * angle)) ** 10
    a = falloff(d, reach, 1.3) + 0.5 * falloff(d, 0.45, 2)
    return glowing((255, 200, 90), a, falloff(d, 0.35, 1))


# Ray lengths of the shock ring, one per 30 degrees, uneven so it looks torn.
HIT2_RAYS = [0.95, 0.8, 0.9, 0.75, 0.98, 0.82, 0.88, 0.76, 0.93, 0.8, 0.9, 0.78]


def hit2(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x) % (2 * math.pi)
    step = 2 * math.pi / len(HIT2_RAYS)
    ray = round(angle / step) % len(HIT2_RAYS)
    off = abs(angle - ray * step)
    off = min(off, 2 * math.pi - off)
    width = 0.045 * (1.2 - d)
    rays = math.exp(-((off * d / max(width, 0.01)) ** 2)) * smoothstep(HIT2_RAYS[ray], 0.5, d) * smoothstep(0.3, 0.5, d)
    a = 0.9 * band(d, 0.5, 0.07) + rays + 0.35 * falloff(d, 0.4, 2)
    return glowing((255, 140, 100), a, band(d, 0.5, 0.04))


def shine_00(x, y):
    d = math.hypot(x, y)
    long_rays = max(
        math.exp(-((y / (0.012 + 0.05 * (1 - abs(x)))) ** 2)) * clamp(1 - abs(x)) ** 2,
        math.exp(-((x / (0.012 + 0.05 * (1 - abs(y)))) ** 2)) * clamp(1 - abs(y)) ** 2,
    )
    u, v = (x + y) / math.sqrt(2), (y - x) / math.sqrt(2)
    short_rays = 0.6 * max(
        math.exp(-((v / (0.01 + 0.03 * (1 - abs(u) / 0.5))) ** 2)) * clamp(1 - abs(u) / 0.5) ** 2,
        math.exp(-((u / (0.01 + 0.03 * (1 - abs(v) / 0.5))) ** 2)) * clamp(1 - abs(v) / 0.5) ** 2,
    )
    a = max(long_rays, short_rays) + 0.5 * falloff(d, 0.35, 2)
    return glowing((255, 240, 180), a, falloff(d, 0.25, 1) + long_rays * 0.5)


def circle_02(x, y):
    d = math.hypot(x, y)
    a = band(d, 0.8, 0.06) * smoothstep(1.0, 0.92, d)
    return glowing((170, 230, 255), a, a * 0.6)


def circle_04(x, y):
    d = math.hypot(x, y)
    # Steeper inside than outside, like a wave running outwards.
    a = band(d, 0.68, 0.1 if d < 0.68 else 0.2) * smoothstep(0.97, 0.85, d)
    return glowing((255, 220, 160), a, a * 0.5)


def circle_11(x, y):
    d = math.hypot(x, y)
    a = max(band(d, 0.85, 0.04), band(d, 0.55, 0.04), 0.25 * smoothstep(0.5, 0.6, d) * smoothstep(0.9, 0.8, d))
    return glowing((150, 255, 200), a * smoothstep(1.0, 0.95, d), a * 0.5)


PENTAGRAM = [(0.5 * math.sin(k * 4 * math.pi / 5), -0.5 * math.cos(k * 4 * math.pi / 5)) for k in range(6)]


def circle_30(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    bead_angle = round(angle / (math.pi / 4)) * (math.pi / 4)
    bead = math.hypot(x - 0.73 * math.cos(bead_angle), y - 0.73 * math.sin(bead_angle))
    lines = polyline_distance(x, y, PENTAGRAM)
    a = max(
        band(d, 0.88, 0.025),
        band(d, 0.6, 0.02),
        falloff(bead, 0.06, 0.7),
        math.exp(-((lines / 0.02) ** 2)) * smoothstep(0.62, 0.58, d),
    )
    return glowing((255, 205, 110), a, a * 0.4)


def cross_01(x, y):
    d = math.hypot(x, y)
    bar = max(
        math.exp(-((y / 0.1) ** 2)) * smoothstep(0.95, 0.5, abs(x)),
        math.exp(-((x / 0.1) ** 2)) * smoothstep(0.95, 0.5, abs(y)),
    )
    a = bar + 0.4 * falloff(d, 0.4, 2)
    return glowing((255, 250, 200), a, falloff(d, 0.3, 1))


def effect06(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    arms = (0.5 + 0.5 * math.cos(3 * angle - 7 * d)) ** 3
    a = arms * falloff(d, 0.95, 1.2) * smoothstep(0.0, 0.15, d) + 0.5 * falloff(d, 0.25, 2)
    return glowing((190, 130, 255), a, falloff(d, 0.2, 1))


# --- Bolts ---

BOLT_MAIN = [(0.05, -0.95), (-0.12, -0.62), (0.1, -0.4), (-0.08, -0.12), (0.14, 0.1), (-0.06, 0.4), (0.1, 0.62),
             (-0.04, 0.95)]
BOLT_FORKS = [
    [(-0.08, -0.12), (-0.35, 0.08), (-0.28, 0.3), (-0.55, 0.5)],
    [(0.14, 0.1), (0.42, 0.22), (0.36, 0.45), (0.6, 0.68)],
]


def bolt(distance, core_width, glow_width):
    core = math.exp(-((distance / core_width) ** 2))
    glow = 0.45 * math.exp(-((distance / glow_width) ** 2))
    return core + glow, core


def ends_faded(x, y):
    return smoothstep(0.97, 0.85, abs(x)) * smoothstep(0.97, 0.85, abs(y))


def thunder_00(x, y):
    a, core = bolt(polyline_distance(x, y, BOLT_MAIN), 0.025, 0.12)
    return glowing((160, 190, 255), a * ends_faded(x, y), core)


def thunder_04(x, y):
    main = polyline_distance(x, y, BOLT_MAIN)
    forks = min(polyline_distance(x, y, fork) for fork in BOLT_FORKS)
    a, core = bolt(main, 0.025, 0.12)
    fork_a, fork_core = bolt(forks, 0.015, 0.08)
    return glowing((200, 170, 255), max(a, 0.8 * fork_a) * ends_faded(x, y), max(core, fork_core))


# A closed zigzag round the centre: 24 corners, alternately in and out.
CRACKLE = [(r * math.cos(k * math.pi / 12), r * math.sin(k * math.pi / 12))
           for k, r in ((k, 0.58 if k % 2 else 0.74) for k in range(25))]


def thunder_10(x, y):
    d = math.hypot(x, y)
    a, core = bolt(polyline_distance(x, y, CRACKLE), 0.02, 0.09)
    a = max(a, falloff(d, 0.4, 2))
    return glowing((150, 220, 255), a * smoothstep(1.0, 0.9, d), max(core, falloff(d, 0.2, 1)))


def firefly(x, y):
    d = math.hypot(x, y)
    a = falloff(d, 0.16, 1.2) + 0.35 * clamp(1 - d * d) ** 4
    return glowing((200, 255, 110), a, falloff(d, 0.08, 1))


def mote(x, y):
    d = math.hypot(x, y)
    # The haze leans a little up and to the left, so that a turning mote seems to catch the light.
    haze = math.hypot(x + 0.08, y + 0.08)
    a = falloff(d, 0.22, 1.5) + 0.3 * clamp(1 - haze * haze) ** 3
    return glowing((255, 245, 225), a, falloff(d, 0.12, 1))


# --- Hard-edged marks ---


def s_ring0(x, y):
    d = math.hypot(x, y)
    return WHITE + (1.0 if 0.76 <= d <= 0.9 else 0.0,)


def s_spiderweb(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    sector = math.pi / 4
    spoke_angle = round(angle / sector) * sector
    spoke = abs(math.sin(angle - spoke_angle)) * d
    # Threads are straight between spokes: the radius an octagon reaches at this angle.
    between = angle - (math.floor(angle / sector) + 0.5) * sector
    polygon = d * math.cos(between) / math.cos(sector / 2)
    thread = min(abs(polygon - r) for r in (0.18, 0.35, 0.52, 0.68, 0.84))
    line = min(spoke if d < 0.92 else 1.0, thread if polygon < 0.9 else 1.0)
    a = 0.9 * smoothstep(0.025, 0.01, line)
    return (235.0, 235.0, 245.0, a)


def hexagon_radius(x, y):
    """Distance-like measure that is constant along a flat-topped hexagon."""
    x, y = abs(x), abs(y)
    return max(y / (math.sqrt(3) / 2), (x + y / math.sqrt(3)) / 1.0)


def mag_deff(x, y):
    h = hexagon_radius(x, y)
    if h > 0.95:
        return (0.0, 0.0, 0.0, 0.0)
    # Honeycomb cells of a 0.16 spacing: distance to the nearest cell centre's border.
    size = 0.16
    q = (2 / 3 * x) / size
    r = (-1 / 3 * x + math.sqrt(3) / 3 * y) / size
    cube = [q, r, -q - r]
    rounded = [round(c) for c in cube]
    diff = [abs(c - rc) for c, rc in zip(cube, rounded)]
    if diff[0] > diff[1] and diff[0] > diff[2]:
        rounded[0] = -rounded[1] - rounded[2]
    elif diff[1] > diff[2]:
        rounded[1] = -rounded[0] - rounded[2]
    cx = size * 1.5 * rounded[0]
    cy = size * math.sqrt(3) * (rounded[1] + rounded[0] / 2)
    cell = hexagon_radius(x - cx, y - cy) / size
    comb = smoothstep(0.8, 0.98, cell)
    rim = band(h, 0.88, 0.035)
    a = max(rim, 0.45 * comb, 0.18) * smoothstep(0.95, 0.9, h)
    return glowing((110, 190, 255), a, rim * 0.6)


# --- Petals and leaves: opaque shapes with a darker rim ---

RIM_STEP = 0.05


def outlined(inside, colour, rim, x, y):
    """`inside` gives the shape, `colour` the colour at a point of it."""
    if not inside(x, y):
        return (0.0, 0.0, 0.0, 0.0)
    if any(not inside(x + dx, y + dy) for dx, dy in ((RIM_STEP, 0), (-RIM_STEP, 0), (0, RIM_STEP), (0, -RIM_STEP))):
        return rim + (1.0,)
    return colour(x, y) + (1.0,)


def rotate(x, y, angle):
    c, s = math.cos(angle), math.sin(angle)
    return c * x + s * y, -s * x + c * y


def sakura_inside(x, y):
    d = math.hypot(x, y)
    if d < 0.25:
        return True
    # Five petals; in a petal's own frame u runs along it from the centre and v across.
    step = 2 * math.pi / 5
    petal = round(math.atan2(x, -y) / step) * step
    u = x * math.sin(petal) - y * math.cos(petal)
    v = x * math.cos(petal) + y * math.sin(petal)
    if not (0 < u < 0.9):
        return False
    width = 0.3 * math.sin(math.pi * clamp(u / 0.9) ** 0.7)
    notch = u > 0.7 and abs(v) < (u - 0.7) * 0.7
    return abs(v) < width and not notch


def sakura_detail(x, y):
    d = math.hypot(x, y)
    if d < 0.1:
        return (250.0, 220.0, 90.0)
    if d < 0.3:
        return mix((235, 110, 150), (250, 190, 210), d / 0.3)
    return (252.0, 200.0, 220.0)


def sakura(x, y):
    return outlined(sakura_inside, sakura_detail, (200, 90, 130), x * 1.05, y * 1.05)


def maple_inside(x, y):
    if abs(x) < 0.035 and 0.3 < y < 0.92:
        return True  # the stem
    y = y - 0.08
    d = math.hypot(x, y)
    angle = math.atan2(x, -y)
    # Five lobes (up, two to the sides, two down-outwards); nothing between the two lower ones.
    lobes = abs(math.cos(2.5 * angle)) ** 2
    teeth = 0.06 * abs(math.sin(12.5 * angle))
    reach = (0.36 + 0.55 * lobes + teeth) * (1 - 0.3 * abs(angle) / math.pi)
    if abs(angle) > 0.8 * math.pi:
        reach = min(reach, 0.3)
    return d < reach


def maple_detail(x, y):
    vein = min(abs(math.sin(math.atan2(x, -(y - 0.08)) * 2.5)) * math.hypot(x, y - 0.08), 1)
    return mix((150, 25, 20), (225, 60, 30), smoothstep(0.0, 0.03, vein))


def maple(x, y):
    return outlined(maple_inside, maple_detail, (120, 20, 15), x, y)


def ginkgo_inside(x, y):
    if abs(x) < 0.03 and 0.0 < y < 0.9:
        return True  # the stem
    cy = 0.3
    d = math.hypot(x, y - cy)
    angle = math.atan2(x, -(y - cy))
    if abs(angle) > math.radians(62) or d > 0.85:
        return False
    # A wavy outer edge and the cleft in the middle.
    if d > 0.78 + 0.04 * math.sin(angle * 14):
        return False
    return not (abs(angle) < math.radians(5) and d > 0.45)


def ginkgo_detail(x, y):
    angle = math.atan2(x, -(y - 0.3))
    vein = abs(math.sin(angle * 18))
    return mix((215, 165, 30), (250, 215, 70), smoothstep(0.1, 0.5, vein))


def ginkgo(x, y):
    return outlined(ginkgo_inside, ginkgo_detail, (170, 120, 20), x, y)


def plume_frame(x, y):
    """The feather leans right, its quill low: u along the bent shaft (-1 tip .. 1 quill), v across."""
    u, v = rotate(x, y, math.radians(150))
    return u, v - 0.08 * u * u


def plume_inside(x, y):
    u, v = plume_frame(x, y)
    if abs(v) < 0.025 and -0.85 < u < 0.95:
        return True
    if not (-0.85 < u < 0.55):
        return False
    t = (u + 0.85) / 1.4
    width = 0.3 * math.sin(math.pi * t ** 0.7)
    # A slit in the vane, slanting back from the edge.
    if v > width * 0.4 and abs(u + 0.1 - v * 0.6) < 0.03:
        return False
    return abs(v) < width


def plume_detail(x, y):
    u, v = plume_frame(x, y)
    if abs(v) < 0.025:
        return (200.0, 190.0, 170.0)
    barbs = 0.5 + 0.5 * math.sin((u + abs(v) * 0.8) * 60)
    return mix((225, 228, 238), (250, 250, 255), barbs)


def plume(x, y):
    return outlined(plume_inside, plume_detail, (150, 155, 175), x, y)


def leaf_frame(x, y):
    return rotate(x, y, math.radians(40))


def leaf_inside(x, y):
    u, v = leaf_frame(x, y)
    if abs(v) < 0.03 and 0.6 < u < 0.95:
        return True  # the stem
    # A lens: where two circles of radius 0.9 overlap, pointed at both ends.
    return math.hypot(u, v - 0.55) < 0.9 and math.hypot(u, v + 0.55) < 0.9 and u < 0.75


def leaf_detail(x, y):
    u, v = leaf_frame(x, y)
    side_veins = abs(math.sin((u + abs(v)) * 14))
    if abs(v) < 0.025 or (side_veins > 0.97 and abs(v) < 0.3):
        return (150.0, 210.0, 110.0)
    return (70.0, 160.0, 70.0)


def leaf00(x, y):
    return outlined(leaf_inside, leaf_detail, (35, 100, 40), x, y)


PICTURES = {
    "ball_02": ball_02, "ball_03": ball_03, "hit1": hit1, "hit2": hit2, "shine_00": shine_00,
    "circle_02": circle_02, "circle_04": circle_04, "circle_11": circle_11, "circle_30": circle_30,
    "cross_01": cross_01, "effect06": effect06, "thunder_00": thunder_00, "thunder_04": thunder_04,
    "thunder_10": thunder_10, "firefly": firefly, "mote": mote, "s_ring0": s_ring0,
    "s_spiderweb": s_spiderweb, "mag_deff": mag_deff, "sakura": sakura, "maple": maple, "ginkgo": ginkgo,
    "plume": plume, "leaf00": leaf00,
}

# --- Grey pictures of smoke, wind and hits ---

GREY = (225.0, 225.0, 225.0)


def grey(strength, whiteness=0.0):
    return glowing(GREY, strength, whiteness)


def ball_05(x, y):
    d = math.hypot(x, y)
    return grey(falloff(d, 0.6, 2.5), falloff(d, 0.3, 1))


def spark_ball(x, y):
    """x runs over the whole 2:1 picture: the streak in its first quarter, the spark in its last."""
    u = (x + 1) / 2
    if u < 0.25:
        lx, ly = (u / 0.25) * 2 - 1, y
        a = falloff(abs(lx), 0.6, 1.5) * falloff(abs(ly), 0.95, 0.7)
        return grey(a, a)
    if u >= 0.75:
        lx, ly = ((u - 0.75) / 0.25) * 2 - 1, y
        d = math.hypot(lx, ly * 0.5)
        return grey(falloff(d, 0.8, 2), falloff(d, 0.3, 1))
    return (0.0, 0.0, 0.0, 0.0)


def lumpy(x, y, lumps):
    """A cloud of soft discs: lumps are (x, y, radius)."""
    a = 0.0
    for cx, cy, r in lumps:
        a = max(a, falloff(math.hypot(x - cx, y - cy), r, 1.2))
    return a


def smoke(x, y):
    a = 0.8 * lumpy(x, y, [(0, 0, 0.7), (-0.35, -0.2, 0.45), (0.35, 0.15, 0.5), (0.05, 0.4, 0.4)])
    return glowing((200, 200, 200), a, 0)


def smoke_00(x, y):
    d = math.hypot(x, y)
    a = 0.75 * falloff(d, 0.92, 1.4) * (0.85 + 0.15 * math.cos(5 * math.atan2(y, x)))
    return glowing((190, 190, 190), a, 0)


def explo_00(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    reach = 0.75 + 0.15 * math.sin(7 * angle) * math.cos(3 * angle)
    a = falloff(d, reach, 1.1)
    return grey(a, falloff(d, 0.35, 1.5))


def bubble_frame(frame):
    radius = (0.45, 0.6, 0.75, 0.9)[frame]
    burst = frame == 3

    def shade(x, y):
        d = math.hypot(x, y)
        a = band(d, radius * 0.8, 0.08) * (0.5 if burst else 0.9)
        a += 0.6 * falloff(math.hypot(x + 0.25 * radius, y + 0.25 * radius), 0.15 * radius + 0.05, 2)
        return grey(clamp(a), 0.5)

    return shade


def circle_18(x, y):
    d = math.hypot(x, y)
    return grey(clamp(band(d, 0.78, 0.1) + 0.15 * falloff(d, 0.75, 0.5)), 0.3)


def effect09(x, y):
    """Streaks whose count is whole across the width, so the picture tiles left to right."""
    u = (x + 1) / 2
    streak = 0.5 + 0.5 * math.cos(2 * math.pi * 6 * u) * math.cos(2 * math.pi * 2 * u)
    fade = falloff(abs(y), 1.0, 0.8)
    return grey(clamp(streak ** 2 * fade), 0.2)


def blood_frame(frame):
    grow = 0.35 + 0.6 * (frame % 4) / 3

    def shade(x, y):
        drop = falloff(math.hypot(x, (y - 0.2 * grow) * 0.6), grow * 0.7, 1)
        spots = lumpy(x, y, [(0.4 * grow, -0.5 * grow, 0.2 * grow), (-0.5 * grow, 0.1, 0.18 * grow)])
        return glowing((170, 170, 170), clamp(drop + spots), 0)

    return shade


def wind_00(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    crescent = band(d, 0.7, 0.12) * clamp(0.5 + 0.5 * math.sin(angle))
    return grey(crescent, 0.2)


def wind_03(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    arms = 0.5 + 0.5 * math.cos(3 * angle + 5 * d)
    return grey(arms ** 3 * falloff(d, 0.95, 1) * (1 - falloff(d, 0.15, 1)), 0.2)


def cross_00(x, y):
    a = max(falloff(abs(x), 0.08, 1) * falloff(abs(y), 0.95, 1.5),
            falloff(abs(y), 0.08, 1) * falloff(abs(x), 0.95, 1.5))
    return grey(clamp(a + 0.5 * falloff(math.hypot(x, y), 0.25, 2)), 0.6)


def cells(frames, side):
    """x, y in -1..1 over a sheet of side x side frames, row by row."""

    def shade(x, y):
        px, py = (x + 1) / 2 * side, (y + 1) / 2 * side
        column, row = min(int(px), side - 1), min(int(py), side - 1)
        return frames[row * side + column]((px - column) * 2 - 1, (py - row) * 2 - 1)

    return shade


# Name: (shade, width, height).
GREY_PICTURES = {
    "ball_05": (ball_05, 64, 64), "spark_ball": (spark_ball, 128, 64), "smoke": (smoke, 64, 64),
    "smoke_00": (smoke_00, 64, 64), "explo_00": (explo_00, 64, 64),
    "bubble_00": (cells([bubble_frame(n) for n in range(4)], 2), 128, 128),
    "circle_18": (circle_18, 64, 64), "effect09": (effect09, 128, 64),
    "blood_00": (cells([blood_frame(n) for n in range(16)], 4), 128, 128),
    "wind_00": (wind_00, 64, 64), "wind_03": (wind_03, 64, 64), "cross_00": (cross_00, 64, 64),
}


# Pictures of the skill and hit effects:
# effect01            128x64, tileable left to right: soft bands for the spinning bands
# recite_0            four quadrants: a glare in (0.5..1, 0.5..1), a second in (0..0.5, 0.5..1),
#                     and a slash across (0.6..0.9, 0.1..0.4)
# shikigami           a paper spirit: a white cut-out figure with a red seal
# beam_00, beam_02    strips across u (0..0.25, 0.25..0.5, 0.5..0.75, 0.75..1) that tile along
#                     v, blue and yellow
# circle_01           a bright thin ring with a soft inner glow
# par01               four quadrants of glowing orbs: a round orb with a white core in
#                     (0..0.5, 0.5..1), a softer one in each of the others


def effect01(x, y):
    u = (x + 1) / 2
    wave = 0.5 + 0.5 * math.cos(2 * math.pi * 4 * u)
    return grey(clamp(wave * falloff(abs(y), 1.0, 0.6)), 0.4)


def recite_0(x, y):
    u, v = (x + 1) / 2, (y + 1) / 2
    if u >= 0.5 and v >= 0.5:
        d = math.hypot((u - 0.75) * 4, (v - 0.75) * 4)
        return grey(falloff(d, 1.0, 2), falloff(d, 0.4, 1))
    if u < 0.5 and v >= 0.5:
        lx, ly = (u - 0.25) * 4, (v - 0.75) * 4
        a = max(falloff(abs(lx), 1.0, 1.5) * falloff(abs(ly), 0.15, 1),
                falloff(abs(ly), 1.0, 1.5) * falloff(abs(lx), 0.15, 1))
        return grey(a, a)
    if 0.6 <= u < 0.9 and 0.1 <= v < 0.4:
        lx, ly = (u - 0.75) / 0.15, (v - 0.25) / 0.15
        across = abs(lx + ly) / math.sqrt(2)
        along = abs(lx - ly) / math.sqrt(2)
        a = falloff(across, 0.02 + 0.18 * (1 - clamp(along)), 1) * falloff(along, 1.0, 0.5)
        return grey(a, a)
    return (0.0, 0.0, 0.0, 0.0)


def shikigami(x, y):
    head = math.hypot(x, y + 0.55) < 0.2
    body = abs(x) < 0.35 - 0.15 * (y + 0.3) and -0.35 < y < 0.8
    arms = abs(y + 0.15) < 0.1 and abs(x) < 0.7
    if not (head or body or arms):
        return (0.0, 0.0, 0.0, 0.0)
    if math.hypot(x, y - 0.2) < 0.12:
        return (200.0, 40.0, 40.0, 1.0)
    return (245.0, 240.0, 230.0, 1.0)


def beam(tint):
    def shade(x, y):
        u, v = (x + 1) / 2, (y + 1) / 2
        strip = u % 0.25 / 0.25 * 2 - 1
        flicker = 0.75 + 0.25 * math.cos(2 * math.pi * 3 * v)
        a = falloff(abs(strip), 1.0, 1.2) * flicker
        return glowing(tint, a, falloff(abs(strip), 0.4, 1))

    return shade


def circle_01(x, y):
    d = math.hypot(x, y)
    return grey(clamp(band(d, 0.8, 0.06) + 0.25 * falloff(d, 0.8, 1)), 0.6)


def par01(x, y):
    u, v = (x + 1) / 2, (y + 1) / 2
    d = math.hypot((u % 0.5 - 0.25) * 4, (v % 0.5 - 0.25) * 4)
    if u < 0.5 and v >= 0.5:
        return grey(clamp(falloff(d, 1.0, 1.6) + 0.5 * falloff(d, 0.35, 1)), falloff(d, 0.45, 1))
    return grey(0.6 * falloff(d, 0.9, 2), 0.2 * falloff(d, 0.3, 1))


GREY_PICTURES.update({
    "par01": (par01, 64, 64),
    "effect01": (effect01, 128, 64), "recite_0": (recite_0, 64, 64), "shikigami": (shikigami, 64, 64),
    "beam_00": (beam((120, 140, 255)), 64, 64), "beam_02": (beam((255, 230, 110)), 64, 64),
    "circle_01": (circle_01, 64, 64),
})

# --- The sprite sheet ---

SHEET_CELL = 32
SHEET_SIDE = 4


def sheet_frame(frame):
    """Frame 0..15: the glow's radius grows all along, and it fades over the last half."""
    t = frame / (SHEET_SIDE * SHEET_SIDE - 1)
    radius = 0.25 + 0.7 * t
    strength = 1.0 if t < 0.5 else 1.0 - (t - 0.5) / 0.5 * 0.9

    def shade(x, y):
        d = math.hypot(x, y) / radius
        a = strength * clamp(1 - d * d) ** 2
        return glowing((255, 210, 140), a, a)

    return shade


SHEET_FRAMES = [sheet_frame(n) for n in range(SHEET_SIDE * SHEET_SIDE)]


def sheet_4x4(x, y):
    """x, y in -1..1 over the whole sheet; each cell is its own -1..1 square."""
    px, py = (x + 1) / 2 * SHEET_SIDE, (y + 1) / 2 * SHEET_SIDE
    column, row = min(int(px), SHEET_SIDE - 1), min(int(py), SHEET_SIDE - 1)
    return SHEET_FRAMES[row * SHEET_SIDE + column]((px - column) * 2 - 1, (py - row) * 2 - 1)


# --- Ice, rings and cut-ins (circle_01 is the grey ring above) ---
# ice_00              tileable in u and v (the crystals wrap it twice round and three times up):
#                     pale blue facets with brighter seams
# ice_01              a small pointed ice chip
# circle_17           a bright rim with a faint inner band
# circle_19           a ring with three swirling arms
# ring00              a thin hard white ring
# cutin               speed lines, tileable in u and v
# cut010, cut020,     128x128 figure silhouettes of the cut-in pictures: cut-ins 10 and 20 and
# cutin01a, cutin02a  the still pair of effect 657


def periodic(u, waves):
    """A 0..1 wave of period 1 / waves in u (-1..1 mapped onto 0..1)."""
    return 0.5 + 0.5 * math.sin(2 * math.pi * waves * (u + 1) / 2)


def ice_00(x, y):
    seams = max(periodic(x + 0.3 * periodic(y, 1), 3), periodic(y - 0.2 * periodic(x, 2), 2)) ** 12
    facets = 0.55 + 0.25 * periodic(x + y, 2)
    return glowing((150, 200, 255), clamp(facets + 0.4 * seams), seams)


def ice_01(x, y):
    a = falloff(abs(x) * 1.6 + abs(y) * 0.9, 0.9, 1)
    return glowing((170, 215, 255), a, a * 0.8)


def circle_17(x, y):
    d = math.hypot(x, y)
    return glowing((220, 230, 255), band(d, 0.82, 0.06) + 0.3 * band(d, 0.6, 0.12), band(d, 0.82, 0.03))


def circle_19(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    arms = (0.5 + 0.5 * math.cos(3 * angle - 6 * d)) ** 2 * falloff(d, 0.9, 1)
    return glowing((200, 170, 230), clamp(band(d, 0.8, 0.07) + 0.6 * arms), 0.3 * arms)


def ring00(x, y):
    d = math.hypot(x, y)
    return glowing(WHITE, smoothstep(0.86, 0.84, abs(d - 0.8) + 0.8), 1)


def cutin(x, y):
    lines = periodic(x + 0.05 * periodic(y, 1), 9) ** 16 + 0.5 * periodic(x, 23) ** 24
    return glowing(WHITE, clamp(lines * (0.6 + 0.4 * periodic(y, 2))), 1)


def silhouette(tint, rim, lean):
    """A standing figure: head, shoulders and a cloak widening to the feet, leaning by `lean`."""

    def shade(x, y):
        x = x - lean * (y + 1) / 2
        head = math.hypot(x, (y + 0.62) * 1.1) < 0.2
        body = -0.4 < y < 0.95 and abs(x) < 0.22 + 0.3 * (y + 0.4)
        arm = abs(y + 0.2 - 0.5 * x) < 0.07 and 0.1 < x < 0.75
        inside = head or body or arm
        edge = math.hypot(x, (y + 0.62) * 1.1) < 0.24 or (-0.44 < y < 0.97 and abs(x) < 0.26 + 0.3 * (y + 0.4))
        if inside:
            return tint + (1.0,)
        return rim + ((0.8,) if edge else (0.0,))

    return shade


ICE_AND_CUT_IN_PICTURES = {
    "ice_00": (ice_00, 64, 64), "ice_01": (ice_01, 64, 64),
    "circle_17": (circle_17, 64, 64), "circle_19": (circle_19, 64, 64), "ring00": (ring00, 64, 64),
    "cutin": (cutin, 64, 64),
    "cut010": (silhouette((60, 40, 90), (255, 200, 120), 0.15), 128, 128),
    "cut020": (silhouette((30, 70, 110), (140, 220, 255), -0.15), 128, 128),
    "cutin01a": (silhouette((110, 40, 40), (255, 230, 160), 0.1), 128, 128),
    "cutin02a": (silhouette((40, 90, 50), (200, 255, 190), -0.1), 128, 128),
}

# --- Notes and the blood sheet of the strikes ---
# musical01  a 4 x 4 sheet: notes in cells 0-11 (heads and stems, every fourth with a flag),
#            cells 12-15 empty
# blood_01   a 4 x 4 sheet of splashes in cells 0, 4 and 12, the others empty


def empty_cell(x, y):
    return (0, 0, 0, 0.0)


def note_frame(frame):
    lean = 0.15 * (frame % 3 - 1)

    def shade(x, y):
        head = falloff(math.hypot((x + 0.2) * 1.0, (y - 0.45 - lean) * 1.6), 0.35, 4)
        stem = falloff(abs(x - 0.08), 0.07, 1) * (1.0 if -0.7 < y < 0.45 else 0.0)
        flag = falloff(math.hypot(x - 0.3, y + 0.45), 0.25, 2) if frame % 4 == 3 else 0.0
        return glowing((255, 255, 255), clamp(head + stem + flag), 0.3)

    return shade


STRIKE_PICTURES = {
    "musical01": (cells([note_frame(n) if n < 12 else empty_cell for n in range(16)], 4), 128, 128),
    "blood_01": (cells([blood_frame(n) if n in (0, 4, 12) else empty_cell for n in range(16)], 4), 128, 128),
}

# --- The frying pan, the heart and the rock sheet of the strikes and debris ---
# frypan     a dark round pan with a lighter rim and a handle to the lower right
# heart_01   a pink heart with a pale highlight
# kyper0     128x128: a 4 x 4 sheet whose second row holds four grey rock chips (the other
#            cells empty)


def frypan(x, y):
    d = math.hypot(x + 0.15, y + 0.15)
    pan = 1.0 if d < 0.62 else 0.0
    rim = band(d, 0.62, 0.06)
    # The handle runs from the rim toward the lower right corner.
    t = (x + y) / 2
    across = abs(x - y) / math.sqrt(2)
    handle = 1.0 if 0.3 < t < 0.9 and across < 0.09 else 0.0
    inside = clamp(pan + handle)
    grey = 60 + 90 * clamp(rim) + 30 * handle
    return (grey, grey, grey + 10, clamp(inside + 0.8 * rim))


def heart_01(x, y):
    y = -y + 0.15
    lobe = min(math.hypot(x - 0.32, y - 0.22), math.hypot(x + 0.32, y - 0.22))
    inside = lobe < 0.36 or (y < 0.3 and abs(x) < 0.68 * (y + 0.72) and y > -0.72)
    shine = falloff(math.hypot(x + 0.3, y - 0.32), 0.2, 2)
    colour = mix((230, 90, 150), WHITE, shine)
    return colour + (0.95 if inside else 0.0,)


def rock_chip(seed):
    def shade(x, y):
        a = math.atan2(y, x)
        edge = 0.6 + 0.12 * math.sin(3 * a + seed) + 0.08 * math.sin(5 * a + 2 * seed)
        d = math.hypot(x, y)
        if d > edge:
            return (0, 0, 0, 0.0)
        g = 110 + 60 * (1 - d / edge) - 30 * smoothstep(0.7, 1.0, d / edge)
        return (g, g - 5, g - 12, 1.0)

    return shade


DEBRIS_PICTURES = {
    "frypan": (frypan, 64, 64),
    "heart_01": (heart_01, 64, 64),
    "kyper0": (cells([rock_chip(n) if 4 <= n < 8 else empty_cell for n in range(16)], 4), 128, 128),
}

# --- The grand spells' pictures ---
# galaxy01   a spiral of two soft arms round a bright core (grey: the effects tint it)
# magic_00   a magic circle: two rings, a five-pointed star and runes between the rings
# magic_01   a magic circle of rings with twelve ticks and a square turned within it
# magic_02   a magic circle of rings with a hexagram and small circles at its points
# ice_04     ice splinters, one per quarter; the lower right one is the sharpest
# ice_05     a 2 x 2 sheet of three ice shards (upper left, upper right, lower right); the lower
#            left cell is empty


def galaxy01(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    # Two arms winding out along a log spiral.
    arm = 0.5 + 0.5 * math.cos(2 * (angle - 3.2 * math.log(max(d, 0.02))))
    a = falloff(d, 0.95, 1.2) * (0.25 + 0.75 * arm ** 3) + falloff(d, 0.25, 1.5)
    return glowing((235, 235, 245), a, falloff(d, 0.3, 1))


def star_points(count, step, radius, turn):
    points = [(radius * math.cos(turn + 2 * math.pi * step * i / count),
               radius * math.sin(turn + 2 * math.pi * step * i / count)) for i in range(count + 1)]
    return points


STAR5 = star_points(5, 2, 0.62, -math.pi / 2)


def magic_00(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    runes = band(d, 0.74, 0.05) * (0.5 + 0.5 * math.cos(24 * angle)) ** 4
    lines = polyline_distance(x, y, STAR5)
    a = max(band(d, 0.88, 0.025), band(d, 0.62, 0.02), runes,
            math.exp(-((lines / 0.02) ** 2)) * smoothstep(0.64, 0.6, d))
    return glowing((255, 255, 255), a, a * 0.3)


SQUARE = star_points(4, 1, 0.6, math.pi / 4)


def magic_01(x, y):
    d = math.hypot(x, y)
    angle = math.atan2(y, x)
    ticks = band(d, 0.8, 0.06) * math.exp(-(((angle * 12 / (2 * math.pi)) % 1 - 0.5) / 0.08) ** 2)
    lines = polyline_distance(x, y, SQUARE)
    a = max(band(d, 0.9, 0.02), band(d, 0.7, 0.02), ticks, band(d, 0.25, 0.02),
            math.exp(-((lines / 0.02) ** 2)) * smoothstep(0.72, 0.68, d))
    return glowing((255, 255, 255), a, a * 0.3)


TRIANGLE_UP = star_points(3, 1, 0.64, -math.pi / 2)
TRIANGLE_DOWN = star_points(3, 1, 0.64, math.pi / 2)


def magic_02(x, y):
    d = math.hypot(x, y)
    lines = min(polyline_distance(x, y, TRIANGLE_UP), polyline_distance(x, y, TRIANGLE_DOWN))
    dots = min(math.hypot(x - px, y - py) for px, py in TRIANGLE_UP[:3] + TRIANGLE_DOWN[:3])
    a = max(band(d, 0.9, 0.025), band(d, 0.66, 0.02), band(dots, 0.09, 0.02),
            math.exp(-((lines / 0.02) ** 2)) * smoothstep(0.68, 0.64, d))
    return glowing((255, 255, 255), a, a * 0.3)


def shard(points, x, y):
    """A convex ice splinter: pale inside, brighter at its edges; points run counter-clockwise."""
    inside = min(((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / math.hypot(bx - ax, by - ay)
                 for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    if inside <= -0.03:
        return (0, 0, 0, 0.0)
    edge = math.exp(-((inside / 0.05) ** 2))
    return glowing((200, 225, 255), clamp(0.55 + 0.45 * edge) * smoothstep(-0.03, 0.01, inside), 0.3 + 0.5 * edge)


SHARDS = [
    [(-0.7, -0.2), (-0.1, -0.8), (0.5, -0.5), (0.2, 0.6)],
    [(-0.5, 0.6), (-0.4, -0.6), (0.6, -0.2)],
    [(-0.6, 0.1), (0.0, -0.7), (0.7, 0.0), (0.1, 0.7)],
    [(-0.2, 0.8), (-0.6, -0.1), (0.1, -0.8), (0.6, 0.3)],
]


def quarter_sheet(shades):
    """A 2 x 2 sheet: cell 0 upper left, 1 upper right, 2 lower left, 3 lower right."""
    return cells(shades, 2)


def shard_cell(points):
    return lambda x, y: shard(points, x, y)


def ice_04_cells():
    return quarter_sheet([shard_cell(SHARDS[0]), shard_cell(SHARDS[1]), shard_cell(SHARDS[2]),
                          shard_cell([(-0.8, 0.5), (0.0, -0.9), (0.8, -0.3), (0.3, 0.8)])])


GRAND_SPELL_PICTURES = {
    "galaxy01": (galaxy01, 64, 64),
    "magic_00": (magic_00, 64, 64),
    "magic_01": (magic_01, 64, 64),
    "magic_02": (magic_02, 64, 64),
    "ice_04": (ice_04_cells(), 64, 64),
    "ice_05": (quarter_sheet([shard_cell(SHARDS[3]), shard_cell(SHARDS[1]), empty_cell, shard_cell(SHARDS[2])]),
               64, 64),
}

# --- The special fire's pictures ---
# circle_10  a soft wide ring, brightest at its inner edge
# explo_16   a 4 x 4 sheet of a fire ball that swells, breaks up and fades over 16 frames
# stone_01   a grey lumpy rock, opaque with a darker rim (the effects tint it)


def circle_10(x, y):
    d = math.hypot(x, y)
    a = band(d, 0.7, 0.12 if d < 0.7 else 0.22) * smoothstep(1.0, 0.9, d)
    return glowing((255, 230, 200), a, a * 0.4)


def explo_frame(frame):
    t = frame / 15
    radius = 0.35 + 0.55 * t
    strength = 1.0 if t < 0.4 else 1.0 - (t - 0.4) / 0.6 * 0.85

    def shade(x, y):
        d = math.hypot(x, y)
        angle = math.atan2(y, x)
        reach = radius * (0.85 + 0.15 * math.sin(6 * angle + 3 * t) * math.cos(2 * angle))
        a = strength * falloff(d, reach, 1.2)
        hot = falloff(d, reach * (0.6 - 0.4 * t), 1.5)
        return mix((255, 120, 40), (255, 240, 200), hot) + (clamp(a),)

    return shade


def stone_inside(x, y):
    angle = math.atan2(y, x)
    return math.hypot(x, y) < 0.72 + 0.12 * math.sin(5 * angle) * math.cos(2 * angle + 1)


def stone_detail(x, y):
    shade = 0.75 + 0.25 * math.sin(9 * x + 4 * y) * math.cos(7 * y - 3 * x)
    return tuple(round(170 * shade) for _ in range(3))


def stone_01(x, y):
    return outlined(stone_inside, stone_detail, (70, 70, 70), x, y)


SPECIAL_FIRE_PICTURES = {
    "circle_10": (circle_10, 64, 64),
    "explo_16": (cells([explo_frame(n) for n in range(16)], 4), 128, 128),
    "stone_01": (stone_01, 64, 64),
}


def bubble_add(x, y):
    d = math.hypot(x, y)
    rim = band(d, 0.78, 0.1) * smoothstep(0.95, 0.85, d)
    shine = falloff(math.hypot(x + 0.35, y + 0.35), 0.22, 1.5)
    a = max(rim, shine, 0.12 * smoothstep(0.8, 0.7, d))
    return glowing((170, 220, 255), a, shine)


def yinyang(x, y):
    d = math.hypot(x, y)
    if d > 0.9:
        return (255.0, 255.0, 255.0, 0.0)
    # The white half is x > 0, bulging into the other half below and giving way above.
    white = x > 0
    if math.hypot(x, y - 0.45) < 0.45:
        white = False
    if math.hypot(x, y + 0.45) < 0.45:
        white = True
    if math.hypot(x, y - 0.45) < 0.12:
        white = True
    if math.hypot(x, y + 0.45) < 0.12:
        white = False
    rim = band(d, 0.86, 0.04)
    a = max(1.0 if white else 0.25, rim) * smoothstep(0.92, 0.86, d)
    return WHITE + (a,)


# --- Thrown weapons and talismans ---
# spear_p, spear_f, spear_n, sword_n  112x97: one row of eight 14x97 frames of a weapon, point
#            up, whose glow flickers from frame to frame: a purple-lit spear, a burning spear,
#            a plain steel spear and a sword
# fuda       22x64: a paper talisman, a white strip with a red seal and black strokes


def row_of(frames):
    """x, y in -1..1 over a sheet of one row of frames."""
    n = len(frames)

    def shade(x, y):
        px = (x + 1) / 2 * n
        column = min(int(px), n - 1)
        return frames[column]((px - column) * 2 - 1, y)

    return shade


def weapon_frame(frame, blade, tint, glow_tint, sword=False):
    flicker = 0.65 + 0.35 * math.sin(frame * math.pi / 4)

    def shade(x, y):
        # y = -1 is the point, y = 1 the butt.
        if sword:
            inside = (-0.95 < y < 0.35 and abs(x) < 0.42 * min(1.0, (y + 0.95) / 0.25)) or (
                0.35 <= y < 0.45 and abs(x) < 0.95) or (0.45 <= y < 0.95 and abs(x) < 0.22)
            metal = y < 0.35
        else:
            head = -0.95 < y < -0.45 and abs(x) < 0.7 * (y + 0.95) / 0.5
            shaft = -0.45 <= y < 0.95 and abs(x) < 0.2
            inside, metal = head or shaft, head
        if inside:
            colour = blade if metal else (120, 80, 50)
            return mix(colour, WHITE, 0.3 * flicker if metal else 0.0) + (1.0,)
        halo = flicker * falloff(abs(x), 1.0, 1.5) * smoothstep(1.0, 0.8, abs(y))
        return glowing(glow_tint, 0.5 * halo, 0.2) if tint else glowing(glow_tint, 0.25 * halo, 0.5)

    return shade


def weapon(blade, tint, glow_tint, sword=False):
    return row_of([weapon_frame(n, blade, tint, glow_tint, sword) for n in range(8)])


def fuda(x, y):
    if abs(x) > 0.92 or abs(y) > 0.96:
        return (255.0, 255.0, 255.0, 0.0)
    seal = math.hypot(x * 0.34, y + 0.55) < 0.17
    stroke = abs(x) < 0.18 and -0.2 < y < 0.8 and math.sin(y * 18) > -0.2
    if seal:
        return (200.0, 40.0, 40.0, 1.0)
    if stroke:
        return (30.0, 30.0, 30.0, 1.0)
    return (245.0, 240.0, 225.0, 1.0)


WEAPON_PICTURES = {
    "spear_p": (weapon((200, 190, 240), True, (150, 90, 255)), 112, 97),
    "spear_f": (weapon((255, 200, 150), True, (255, 110, 40)), 112, 97),
    "spear_n": (weapon((210, 215, 225), False, (255, 255, 255)), 112, 97),
    "sword_n": (weapon((220, 225, 235), False, (255, 255, 255), sword=True), 112, 97),
    "fuda": (fuda, 22, 64),
}


WATER_AND_AURA_PICTURES = {
    "Bubble_add": (bubble_add, 64, 64),
    "yinyang": (yinyang, 64, 64),
}

# --- Pop-up lettering ---

# Per row of the digit sheet: the fill grey, the rim's reach in pixels and the digit height.
NUMBER_ROWS = ((255, 2.0, 30), (255, 3.0, 30), (215, 2.0, 30), (170, 2.0, 30), (255, 1.5, 24))
NUMBER_ROW_TOPS = (0, 40, 80, 120, 160, 192)


def lettered(width, height, pieces):
    """RGBA rows of a picture holding lettering: pieces are (coverage, x, y, grey, rim reach).
    The fill is the grey; a dark rim fades out over the reach around the ink."""
    ink = [[0.0] * width for _ in range(height)]
    rim = [[0.0] * width for _ in range(height)]
    fill = [[255] * width for _ in range(height)]
    for coverage, ox, oy, grey, reach in pieces:
        r = int(math.ceil(reach))
        for y, row in enumerate(coverage):
            for x, c in enumerate(row):
                if c <= 0:
                    continue
                px, py = ox + x, oy + y
                if 0 <= px < width and 0 <= py < height:
                    ink[py][px] = max(ink[py][px], c)
                    fill[py][px] = grey
                for dy in range(-r, r + 1):
                    for dx in range(-r, r + 1):
                        qx, qy = px + dx, py + dy
                        if 0 <= qx < width and 0 <= qy < height:
                            near = c * clamp(reach + 0.5 - math.hypot(dx, dy))
                            rim[qy][qx] = max(rim[qy][qx], near)
    out = []
    for y in range(height):
        row = []
        for x in range(width):
            a = max(ink[y][x], 0.85 * rim[y][x])
            if a <= 0:
                row.append((0, 0, 0, 0))
                continue
            g = round(fill[y][x] * ink[y][x] / a + 40 * (1 - ink[y][x] / a))
            row.append((g, g, g, round(255 * a)))
        out.append(row)
    return out


def bt_number():
    from freetype_text import Font

    pieces = []
    for r, (grey, reach, size) in enumerate(NUMBER_ROWS):
        font = Font(size)
        top, bottom = NUMBER_ROW_TOPS[r], NUMBER_ROW_TOPS[r + 1]
        for digit in range(10):
            coverage, w, h = font.text(str(digit))
            pieces.append((coverage, 32 * digit + (32 - w) // 2, top + (bottom - top - h) // 2, grey, reach))
    return lettered(320, 192, pieces)


def word_picture(text, width=128, height=64, reach=2.5):
    """The word in white, as large as fits the picture with its rim."""
    from freetype_text import Font

    for size in range(height, 8, -1):
        coverage, w, h = Font(size).text(text)
        if w + 2 * reach + 4 <= width and h + 2 * reach + 4 <= height:
            break
    return lettered(width, height, [(coverage, (width - w) // 2, (height - h) // 2, 255, reach)])


def write_lettering(out):
    for name, rows in (("bt_number", bt_number()), ("bt_miss", word_picture("MISS")),
                       ("B_lvup", word_picture("LEVEL UP"))):
        write_png(out / f"{name}.png", len(rows[0]), len(rows), lambda x, y, rows=rows: rows[y][x])


# --- Writing ---


def rasterise(shade, size, height=None):
    """Averages SUBSAMPLES^2 samples a pixel, weighting colour by alpha so that edges do not darken."""
    height = height or size

    def pixel(px, py):
        red = green = blue = alpha = 0.0
        for sy in range(SUBSAMPLES):
            for sx in range(SUBSAMPLES):
                x = (px + (sx + 0.5) / SUBSAMPLES) / size * 2 - 1
                y = (py + (sy + 0.5) / SUBSAMPLES) / height * 2 - 1
                r, g, b, a = shade(x, y)
                red, green, blue, alpha = red + r * a, green + g * a, blue + b * a, alpha + a
        a = round(255 * alpha / SUBSAMPLES ** 2)
        if a == 0:
            return (0, 0, 0, 0)  # one value for every clear pixel keeps the files small
        return (round(red / alpha), round(green / alpha), round(blue / alpha), a)

    return pixel


if __name__ == "__main__":
    out = Path(__file__).resolve().parent.parent / "effect"
    for name, shade in PICTURES.items():
        write_png(out / f"{name}.png", SIZE, SIZE, rasterise(shade, SIZE))
    sheet = SHEET_CELL * SHEET_SIDE
    write_png(out / "sheet_4x4.png", sheet, sheet, rasterise(sheet_4x4, sheet))
    for name, (shade, width, height) in GREY_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in ICE_AND_CUT_IN_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in STRIKE_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in DEBRIS_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in SPECIAL_FIRE_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in WATER_AND_AURA_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in GRAND_SPELL_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    for name, (shade, width, height) in WEAPON_PICTURES.items():
        write_png(out / f"{name}.png", width, height, rasterise(shade, width, height))
    write_lettering(out)
