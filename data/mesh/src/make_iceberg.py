#!/usr/bin/env python3
"""Writes data/mesh/effect/ice04.x with its material description (run once; the model is
committed).

The iceberg of the grand ice spell: five spires of pale blue ice, each its own frame, together
about 70 units across and 60 high, standing on the origin; an animation set 0, "rise", that
pushes the spires up out of the ground one after the other over 1.3 s (4800 ticks a second)."""
import math
from pathlib import Path

from xmesh import identity_frame_matrix, material, mesh, number

# Per spire: foot centre (x, z), foot radius, height, a lean (dx, dz) of the tip, start tick.
SPIRES = [
    ((0.0, 0.0), 16.0, 60.0, (1.5, -1.0), 0),
    ((-18.0, 6.0), 11.0, 38.0, (-4.0, 2.0), 900),
    ((17.0, -5.0), 12.0, 42.0, (4.0, -1.5), 1500),
    ((-6.0, -17.0), 9.0, 30.0, (-1.0, -4.0), 2400),
    ((8.0, 16.0), 10.0, 33.0, (2.0, 4.0), 3300),
]
SIDES = 6
RISE_TICKS = 2400


def spire(foot, radius, height, lean):
    fx, fz = foot
    vertices = []
    for i in range(SIDES):
        a = 2 * math.pi * i / SIDES + 0.3
        r = radius * (0.85 + 0.15 * ((i * 7) % 3) / 2)
        vertices.append((fx + r * math.cos(a), 0.0, fz + r * math.sin(a)))
    # A shoulder ring a third of the way up, then the tip.
    for i in range(SIDES):
        a = 2 * math.pi * (i + 0.5) / SIDES + 0.3
        vertices.append((fx + 0.6 * radius * math.cos(a) + lean[0] / 3, height / 3, fz + 0.6 * radius * math.sin(a) + lean[1] / 3))
    vertices.append((fx + lean[0], height, fz + lean[1]))
    tip = 2 * SIDES
    faces = []
    for i in range(SIDES):
        j = (i + 1) % SIDES
        faces.append((i, SIDES + i, j))
        faces.append((j, SIDES + i, SIDES + j))
        faces.append((SIDES + i, tip, SIDES + j))
    colours = []
    for _, y, _ in vertices:
        light = 0.55 + 0.4 * y / height
        colours.append((0.6 * light + 0.2, 0.8 * light + 0.15, 1.0))
    return vertices, faces, colours


def animation(index, start):
    keys = [(0, -60.0)] + ([(start, -60.0)] if start > 0 else []) + [(start + RISE_TICKS, 0.0), (6240, 0.0)]
    lines = ["  Animation {", f"    {{ Ice_Spire{index} }}", "    AnimationKey {", "      2;", f"      {len(keys)};"]
    for n, (tick, y) in enumerate(keys):
        end = ";;," if n < len(keys) - 1 else ";;;"
        lines.append(f"      {tick};3;0.0,{number(y)},0.0{end}")
    return lines + ["    }", "  }"]


def main():
    out = ["xof 0303txt 0032", "// The iceberg of the grand ice spell: five spires that rise out of the ground (animation set 0).", ""]
    out += material("IceSpire")
    out += ["", "Frame Ice_Root {"]
    out += identity_frame_matrix(2)
    for i, (foot, radius, height, lean, _) in enumerate(SPIRES):
        vertices, faces, colours = spire(foot, radius, height, lean)
        out += [f"  Frame Ice_Spire{i} {{"]
        out += identity_frame_matrix(4)
        out += mesh(f"IceMesh{i}", vertices, faces, colours, "IceSpire", 4)
        out.append("  }")
    out += ["}", "", "AnimationSet rise {"]
    for i, (_, _, _, _, start) in enumerate(SPIRES):
        out += animation(i, start)
    out += ["}", ""]
    folder = Path(__file__).resolve().parent.parent / "effect"
    (folder / "ice04.x").write_text("\n".join(out))
    (folder / "ice04.txt").write_text("* Material description of ice04.x: drawn unlit from both sides.\nmaterial IceSpire\n  lighting 0\n  cull none\n")


if __name__ == "__main__":
    main()
