#!/usr/bin/env python3
"""Writes data/mesh/effect/eftest_tornad.x with its material description (run once; the model is
committed).

The tempest's tornado: a funnel 50 high, narrow at the ground and 20 wide at the top, its rings
twisted a little further round at each step up, in dusty greys whose alpha bands run up the
funnel. Animation set 0 turns it once a second about its axis. It is drawn unlit from both
sides and blended without writing depth, so the tempest's alpha fades show through it."""
import math
from pathlib import Path

from xmesh import identity_frame_matrix, material, mesh, number

HEIGHT = 50.0
ROWS = 12
SIDES = 16
# The twist of each ring over the one below it, radians.
TWIST = 0.35


def ring_radius(v):
    return 3.0 + 17.0 * v ** 1.5


def funnel():
    vertices, colours, faces = [], [], []
    for row in range(ROWS + 1):
        v = row / ROWS
        for side in range(SIDES + 1):
            angle = side / SIDES * 2 * math.pi + row * TWIST
            r = ring_radius(v)
            vertices.append((r * math.cos(angle), HEIGHT * v, r * math.sin(angle)))
            band = 0.5 + 0.5 * math.sin(side / SIDES * 6 * math.pi + row * 0.9)
            light = 0.55 + 0.25 * v
            colours.append((light + 0.05, light, light - 0.08, 0.35 + 0.4 * band))
    for row in range(ROWS):
        for side in range(SIDES):
            a = row * (SIDES + 1) + side
            b, c, d = a + 1, a + SIDES + 1, a + SIDES + 2
            faces += [(a, c, b), (b, c, d)]
    return vertices, faces, colours


def turn_key(tick, angle):
    half = angle / 2
    return f"      {tick};4;{number(math.cos(half))},0.000000,{number(math.sin(half))},0.000000;;"


def main():
    vertices, faces, colours = funnel()
    out = ["xof 0303txt 0032", "// The tempest's tornado: a twisted funnel that turns once a second (animation set 0).", ""]
    out += material("TornadoDust")
    # The animation turns an inner frame: the root frame carries the effect's world matrix.
    out += ["", "Frame Tornado_Root {"]
    out += identity_frame_matrix(2)
    out += ["  Frame Tornado_Turn {"]
    out += identity_frame_matrix(4)
    out += mesh("TornadoMesh", vertices, faces, colours, "TornadoDust", 4)
    out += ["  }", "}", "", "AnimationSet turn {", "  Animation {", "    { Tornado_Turn }", "    AnimationKey {",
            "      0;", "      5;"]
    keys = [turn_key(1200 * k, k * math.pi / 2) for k in range(5)]
    out += [key + ("," if k < 4 else ";") for k, key in enumerate(keys)]
    out += ["    }", "  }", "}", ""]
    folder = Path(__file__).resolve().parent.parent / "effect"
    (folder / "eftest_tornad.x").write_text("\n".join(out))
    (folder / "eftest_tornad.txt").write_text(
        "* Material description of eftest_tornad.x: drawn unlit from both sides, blended without writing depth.\n"
        "material TornadoDust\n  lighting 0\n  cull none\n  zwrite 0\n  blend 5 6\n")


if __name__ == "__main__":
    main()
