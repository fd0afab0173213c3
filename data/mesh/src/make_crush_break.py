#!/usr/bin/env python3
"""Writes data/mesh/OBJ/crush_break.x (run once; the model is committed).

A rock of four pieces in one text X file, for the crush effect: each piece a box of its own
frame, coloured by its vertices (grey-brown, a little lighter at the top), and an animation
set 0, "break", that moves the pieces apart and down over one second (4800 ticks)."""
from pathlib import Path

from xmesh import identity_frame_matrix, material, mesh, number

# Pieces: centre, half extents, where the piece ends up after the break.
PIECES = [
    ((-0.35, 0.55, -0.3), (0.4, 0.55, 0.35), (-1.4, -0.4, -1.1)),
    ((0.4, 0.5, -0.25), (0.35, 0.5, 0.4), (1.5, -0.5, -0.9)),
    ((-0.25, 0.45, 0.4), (0.4, 0.45, 0.3), (-1.0, -0.5, 1.5)),
    ((0.3, 0.75, 0.35), (0.3, 0.75, 0.35), (1.1, -0.2, 1.3)),
]
FACES = [(0, 1, 2), (0, 2, 3), (4, 6, 5), (4, 7, 6), (0, 4, 5), (0, 5, 1),
         (3, 2, 6), (3, 6, 7), (1, 5, 6), (1, 6, 2), (0, 3, 7), (0, 7, 4)]


def box(centre, half):
    cx, cy, cz = centre
    hx, hy, hz = half
    return [(cx - hx, cy - hy, cz - hz), (cx - hx, cy + hy, cz - hz), (cx + hx, cy + hy, cz - hz),
            (cx + hx, cy - hy, cz - hz), (cx - hx, cy - hy, cz + hz), (cx - hx, cy + hy, cz + hz),
            (cx + hx, cy + hy, cz + hz), (cx + hx, cy - hy, cz + hz)]


def piece(index, centre, half):
    vertices = box(centre, half)
    colours = []
    for _, y, _ in vertices:
        light = 0.45 + 0.2 * (y > centre[1])
        colours.append((light + 0.1, light, light - 0.1))
    lines = [f"  Frame Crush_Piece{index} {{"]
    lines += identity_frame_matrix(4)
    lines += mesh(f"CrushMesh{index}", vertices, FACES, colours, "CrushRock", 4)
    lines.append("  }")
    return lines


def animation(index, target):
    tx, ty, tz = target
    return [f"  Animation {{", f"    {{ Crush_Piece{index} }}", "    AnimationKey {", "      2;", "      3;",
            "      0;3;0.0,0.0,0.0;;,",
            f"      2400;3;{number(0.7 * tx)},{number(0.5 * ty)},{number(0.7 * tz)};;,",
            f"      4800;3;{number(tx)},{number(ty)},{number(tz)};;;",
            "    }", "  }"]


def main():
    out = ["xof 0303txt 0032",
           "// A rock of four pieces that the crush effect raises and breaks apart (animation set 0).",
           ""]
    out += material("CrushRock")
    out += ["", "Frame Crush_Root {"]
    out += identity_frame_matrix(2)
    for i, (centre, half, _) in enumerate(PIECES):
        out += piece(i, centre, half)
    out += ["}", "", "AnimationSet break {"]
    for i, (_, _, target) in enumerate(PIECES):
        out += animation(i, target)
    out += ["}", ""]
    path = Path(__file__).resolve().parent.parent / "OBJ" / "crush_break.x"
    path.write_text("\n".join(out))


if __name__ == "__main__":
    main()
