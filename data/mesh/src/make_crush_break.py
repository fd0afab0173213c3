#!/usr/bin/env python3
"""Writes data/mesh/OBJ/crush_break.x (run once; the model is committed).

A rock of four pieces in one text X file, for the crush effect: each piece a box of its own
frame, coloured by its vertices (grey-brown, a little lighter at the top), and an animation
set 0, "break", that moves the pieces apart and down over one second (4800 ticks)."""
from pathlib import Path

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


def number(v):
    return f"{v:.6f}"


def piece(index, centre, half):
    vertices = box(centre, half)
    lines = [f"  Frame Crush_Piece{index} {{",
             "    FrameTransformMatrix {",
             "      1.0,0.0,0.0,0.0,", "      0.0,1.0,0.0,0.0,", "      0.0,0.0,1.0,0.0,", "      0.0,0.0,0.0,1.0;;",
             "    }",
             f"    Mesh CrushMesh{index} {{",
             f"      {len(vertices)};"]
    lines += [f"      {number(x)};{number(y)};{number(z)};{',' if i < len(vertices) - 1 else ';'}"
              for i, (x, y, z) in enumerate(vertices)]
    lines.append(f"      {len(FACES)};")
    lines += [f"      3;{a},{b},{c};{',' if i < len(FACES) - 1 else ';'}" for i, (a, b, c) in enumerate(FACES)]
    lines += ["      MeshVertexColors {", f"        {len(vertices)};"]
    for i, (_, y, _) in enumerate(vertices):
        light = 0.45 + 0.2 * (y > centre[1])
        end = "," if i < len(vertices) - 1 else ";"
        lines.append(f"        {i};{number(light + 0.1)};{number(light)};{number(light - 0.1)};1.000000;;{end}")
    lines += ["      }",
              "      MeshMaterialList {", "        1;", f"        {len(FACES)};",
              "        " + ",".join("0" for _ in FACES) + ";;", "        { CrushRock }", "      }",
              "    }", "  }"]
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
           "",
           "Material CrushRock {",
           "  1.000000;1.000000;1.000000;1.000000;;",
           "  4.000000;",
           "  0.100000;0.100000;0.100000;;",
           "  0.000000;0.000000;0.000000;;",
           "}",
           "",
           "Frame Crush_Root {",
           "  FrameTransformMatrix {",
           "    1.0,0.0,0.0,0.0,", "    0.0,1.0,0.0,0.0,", "    0.0,0.0,1.0,0.0,", "    0.0,0.0,0.0,1.0;;",
           "  }"]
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
