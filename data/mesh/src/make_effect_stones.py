#!/usr/bin/env python3
"""Writes data/mesh/effect/space_stone01.x and space_stone02.x with their material descriptions
(run once; the models are committed).

Two small rocks for the falling stones: an icosahedron (radius about 1, centred on the origin)
with each corner pushed in or out, coloured by its vertices in grey-browns, darker below, and drawn unlit so that the colours show as they are."""
import math
from pathlib import Path

from xmesh import identity_frame_matrix, material, mesh

T = (1 + math.sqrt(5)) / 2
CORNERS = [(-1, T, 0), (1, T, 0), (-1, -T, 0), (1, -T, 0), (0, -1, T), (0, 1, T), (0, -1, -T), (0, 1, -T),
           (T, 0, -1), (T, 0, 1), (-T, 0, -1), (-T, 0, 1)]
FACES = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
         (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5),
         (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
# Per rock: how far each corner is pushed (a share of the radius) and a squash along y.
ROCKS = {
    "space_stone01": ([0.9, 1.1, 0.8, 1.0, 1.15, 0.85, 0.95, 1.05, 0.8, 1.2, 1.0, 0.9], 0.8),
    "space_stone02": ([1.2, 0.8, 1.0, 0.9, 0.85, 1.1, 1.15, 0.75, 1.0, 0.9, 1.2, 1.05], 0.65),
}


def rock(name, pushes, squash):
    length = math.sqrt(1 + T * T)
    vertices = [(x / length * k, y / length * k * squash, z / length * k) for (x, y, z), k in zip(CORNERS, pushes)]
    colours = []
    for i, (_, y, _) in enumerate(vertices):
        light = 0.4 + 0.2 * (y > 0) + 0.05 * (i % 3)
        colours.append((light + 0.08, light, light - 0.08))
    out = ["xof 0303txt 0032", f"// A small rock for the falling stones ({name}).", ""]
    out += material("StoneRock")
    out += ["", "Frame Stone_Root {"]
    out += identity_frame_matrix(2)
    out += mesh("StoneMesh", vertices, FACES, colours, "StoneRock", 2)
    out += ["}", ""]
    return "\n".join(out)


def main():
    folder = Path(__file__).resolve().parent.parent / "effect"
    for name, (pushes, squash) in ROCKS.items():
        (folder / f"{name}.x").write_text(rock(name, pushes, squash))
        (folder / f"{name}.txt").write_text(f"* Material description of {name}.x: drawn unlit.\nmaterial StoneRock\n  lighting 0\n")


if __name__ == "__main__":
    main()
