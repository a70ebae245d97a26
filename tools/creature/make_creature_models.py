#!/usr/bin/env python3
"""Writes the creature's meshes: assets/models/creature_body.obj and assets/models/creature_leg.obj.

A small four-legged beast made of boxes, each face showing one whole cell of textures/atlas.png (see
tools/atlas/README.md for the cells), so its colours come from the atlas and its materials may tint them.

The body's origin is the centre of its trunk; it faces +z. A leg's origin is its hip, the top of the leg,
so that turning the leg object about x swings it (the "run" clip does). Feet are 0.55 below the origin
when the legs hang at the hips the template gives (y = -0.25).

Run from the repository root: python3 tools/creature/make_creature_models.py
"""

DIRT = (2, 0)
SKIN = (7, 3)
BEDROCK = (13, 0)
INSET = 0.004  # keeps the sampler inside the cell

# (centre, size, cell) of each box, in the creature's own space.
BODY = [
    ((0.0, 0.0, 0.0), (0.6, 0.5, 0.9), DIRT),  # trunk
    ((0.0, 0.15, 0.6), (0.45, 0.45, 0.35), DIRT),  # head
    ((0.0, 0.05, 0.81), (0.22, 0.16, 0.08), SKIN),  # snout
    ((-0.12, 0.23, 0.78), (0.07, 0.07, 0.02), BEDROCK),  # eyes
    ((0.12, 0.23, 0.78), (0.07, 0.07, 0.02), BEDROCK),
    ((0.0, 0.12, -0.48), (0.08, 0.08, 0.08), SKIN),  # tail
]
LEG = [((0.0, -0.15, 0.0), (0.16, 0.3, 0.16), DIRT)]

# Each face: its outward normal and the quad's "right" and "up" directions seen from outside.
FACES = [
    ((0, 1, 0), (1, 0, 0), (0, 0, -1)),  # up
    ((0, -1, 0), (1, 0, 0), (0, 0, 1)),  # down
    ((1, 0, 0), (0, 0, -1), (0, 1, 0)),  # right
    ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),  # left
    ((0, 0, 1), (1, 0, 0), (0, 1, 0)),  # forward
    ((0, 0, -1), (-1, 0, 0), (0, 1, 0)),  # back
]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def box(centre, size, cell):
    """24 vertices with their texture coordinates and 6 quads (0-based) facing outward."""
    half = [s / 2 for s in size]
    u0, v0 = cell[0] / 16 + INSET, cell[1] / 16 + INSET
    u1, v1 = (cell[0] + 1) / 16 - INSET, (cell[1] + 1) / 16 - INSET
    vertices, quads = [], []
    for normal, right, up in FACES:
        assert cross(right, up) == normal  # so the corner order below shows outward
        face = []
        for r, u, uv in ((-1, -1, (u0, v0)), (1, -1, (u1, v0)), (1, 1, (u1, v1)), (-1, 1, (u0, v1))):
            p = tuple(centre[i] + half[i] * (normal[i] + r * right[i] + u * up[i]) for i in range(3))
            face.append(len(vertices))
            vertices.append((p, uv))
        quads.append(face)
    return vertices, quads


def write(path, title, boxes):
    vertices, quads = [], []
    for centre, size, cell in boxes:
        v, q = box(centre, size, cell)
        quads += [[i + len(vertices) for i in quad] for quad in q]
        vertices += v
    with open(path, "w") as out:
        out.write(f"# {title}\n# written by tools/creature/make_creature_models.py\n")
        for p, _ in vertices:
            out.write("v %.3f %.3f %.3f\n" % p)
        for _, uv in vertices:
            out.write("vt %.6f %.6f\n" % uv)
        for quad in quads:
            out.write("f " + " ".join(str(i + 1) for i in quad) + "\n")


write("assets/models/creature_body.obj", "A creature's trunk, head, snout, eyes and tail; it faces +z", BODY)
write("assets/models/creature_leg.obj", "A creature's leg, hanging 0.3 below its hip (the origin)", LEG)
