"""The pieces of a text X file that the sample's mesh scripts share: numbers, the identity frame
matrix and a coloured mesh with one material."""


def number(v):
    return f"{v:.6f}"


def material(name):
    """A white material, a little shiny, that the vertex colours tint."""
    return [f"Material {name} {{", "  1.000000;1.000000;1.000000;1.000000;;", "  4.000000;",
            "  0.100000;0.100000;0.100000;;", "  0.000000;0.000000;0.000000;;", "}"]


def identity_frame_matrix(indent):
    pad = " " * indent
    return [pad + "FrameTransformMatrix {",
            pad + "  1.0,0.0,0.0,0.0,", pad + "  0.0,1.0,0.0,0.0,", pad + "  0.0,0.0,1.0,0.0,", pad + "  0.0,0.0,0.0,1.0;;",
            pad + "}"]


def mesh(name, vertices, faces, colours, material_name, indent):
    """A mesh of triangles, one (r, g, b) or (r, g, b, a) colour a vertex, every face of one material."""
    pad = " " * indent

    def end(i, count):
        return "," if i < count - 1 else ";"

    out = [pad + f"Mesh {name} {{", pad + f"  {len(vertices)};"]
    out += [pad + f"  {number(x)};{number(y)};{number(z)};{end(i, len(vertices))}" for i, (x, y, z) in enumerate(vertices)]
    out.append(pad + f"  {len(faces)};")
    out += [pad + f"  3;{a},{b},{c};{end(i, len(faces))}" for i, (a, b, c) in enumerate(faces)]
    out += [pad + "  MeshVertexColors {", pad + f"    {len(vertices)};"]
    out += [pad + f"    {i};{number(c[0])};{number(c[1])};{number(c[2])};{number(c[3] if len(c) > 3 else 1.0)};;"
            f"{end(i, len(colours))}" for i, c in enumerate(colours)]
    out += [pad + "  }",
            pad + "  MeshMaterialList {", pad + "    1;", pad + f"    {len(faces)};",
            pad + "    " + ",".join("0" for _ in faces) + ";;", pad + f"    {{ {material_name} }}", pad + "  }",
            pad + "}"]
    return out
