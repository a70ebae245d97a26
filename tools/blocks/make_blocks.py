#!/usr/bin/env python3
"""Writes the block table: assets/templates/block_N.json for every block type below.

Each template is an object "block_N" with one Voxaria.Voxel component. Atlas cells are (column, row) of
assets/textures/atlas.png, counted from the bottom-left (see tools/atlas/README.md). With custom sides a
block lists [top, bottom, sides]. Sub-mesh 0 is the chunk's opaque material, 1 its cut-out material.

It also points the world scene's engine (assets/scenes/world.json, lBlocks) at the table. Run it from
anywhere after changing the table:  python3 tools/blocks/make_blocks.py
"""
import json
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
WORLD_SCENE = ROOT / "assets" / "scenes" / "world.json"

SOLID, SEMI, TRANSPARENT = 0, 1, 2
CUBE, MESH, NONE = 0, 1, 2
OPAQUE, CUTOUT = 0, 1


def block(name, cells, transparency=SOLID, collider=CUBE, submesh=OPAQUE, custom_sides=False):
    # Every field in declared order: a template states each one rather than relying on code defaults.
    return {"VColliderType": collider, "VCustomMesh": False, "VCustomSides": custom_sides, "VName": name,
            "VRotation": 0, "VSubmeshIndex": submesh, "VTexture": cells, "VTransparency": transparency}


def cube(name, cell):
    return block(name, [cell])


def sided(name, top, bottom, side, **kw):
    return block(name, [top, bottom, side], custom_sides=True, **kw)


def plant(name, cell):
    # Walk-through and see-through; it still stops the pointer ray through its no-collide cube.
    return block(name, [cell], transparency=SEMI, collider=NONE, submesh=CUTOUT)


def leaves(name, cell):
    return block(name, [cell], transparency=SEMI, submesh=CUTOUT)


BLOCKS = {
    # Air draws nothing; semi-transparent so that every face next to it is drawn, including glass-like ones.
    0: block("Air", [], transparency=SEMI, collider=NONE),
    1: cube("Dirt", [2, 0]),
    2: sided("Grass", [0, 0], [2, 0], [1, 0]),
    6: sided("Oak Log", [6, 0], [6, 0], [5, 0]),
    # A tap switches a lamp between 7 and 70.
    7: cube("Lamp", [12, 1]),
    70: cube("Lit Lamp", [11, 1]),
    8: plant("Grass Tuft", [8, 1]),
    9: leaves("Oak Leaves", [7, 0]),
    11: sided("Cactus", [7, 2], [7, 2], [6, 2], transparency=SEMI, submesh=CUTOUT),
    12: plant("Reed", [8, 2]),
    # The deepest layer of the survival world; holding the pointer on it never starts a swing.
    100: cube("Bedrock", [13, 0]),
    134: plant("Fern", [9, 1]),
    151: sided("Birch Log", [1, 2], [1, 2], [0, 2]),
    152: leaves("Birch Leaves", [2, 2]),
    153: sided("Dark Log", [4, 2], [4, 2], [3, 2]),
    154: leaves("Dark Leaves", [5, 2]),
    200: plant("Red Flower", [0, 1]),
    201: plant("Yellow Flower", [1, 1]),
    202: plant("Blue Flower", [2, 1]),
    203: plant("White Flower", [3, 1]),
    204: plant("Orange Flower", [4, 1]),
    205: plant("Purple Flower", [5, 1]),
    206: plant("Pink Flower", [6, 1]),
    207: plant("Cyan Flower", [7, 1]),
    208: plant("Red Mushroom", [13, 1]),
    209: plant("Brown Mushroom", [14, 1]),
    230: plant("Tall Grass", [9, 2]),
    231: plant("Tall Grass Top", [10, 2]),
    232: plant("Tall Flower", [11, 2]),
    233: plant("Tall Flower Top", [12, 2]),
}


def template(voxel_id, fields):
    return {"name": f"block_{voxel_id}",
            "components": [{"type": "Voxaria.Voxel", "fields": fields}]}


def to_text(document):
    text = json.dumps(document, indent=2)
    # Keep atlas cells on one line: [3, 0] rather than four.
    return re.sub(r"\[\s*(-?\d+),\s*(-?\d+)\s*\]", r"[\1, \2]", text) + "\n"


def block_references():
    """The engine's lBlocks: one reference per id up to the last, null where no block type is defined."""
    return [{"template": f"block_{i}"} if i in BLOCKS else None for i in range(max(BLOCKS) + 1)]


def update_world_scene():
    """Points the world scene's engine at the table, leaving the rest of the scene as it is."""
    scene = json.loads(WORLD_SCENE.read_text(encoding="utf-8"))
    for obj in scene["objects"]:
        for component in obj.get("components", []):
            if obj.get("name") == "Engine" and component.get("type") == "Voxaria.Engine":
                component.setdefault("fields", {})["lBlocks"] = block_references()
    text = json.dumps(scene, indent=2)
    text = re.sub(r"\{\s*\"template\": (\"block_\d+\")\s*\}", r'{"template": \1}', text)
    WORLD_SCENE.write_text(text + "\n", encoding="utf-8")


def main():
    out = ROOT / "assets" / "templates"
    out.mkdir(parents=True, exist_ok=True)
    for voxel_id, fields in sorted(BLOCKS.items()):
        (out / f"block_{voxel_id}.json").write_text(to_text(template(voxel_id, fields)), encoding="utf-8")
    if WORLD_SCENE.exists():
        update_world_scene()


if __name__ == "__main__":
    main()
