#!/usr/bin/env python3
"""Reads the voxels a world saved in its region files, for the whole-program tests.

    region_voxels.py WORLD_DIR at X Y Z    the id of the voxel at world position (X, Y, Z); "none" when no
                                            saved chunk holds it
    region_voxels.py WORLD_DIR find ID     "X Y Z" of every saved voxel of that id, one per line

A region file is UTF-8 text of 16-bit units: 1000 chunk entries in slot order joined by U+FFFF, each entry
the chunk's voxels as pairs (count, id) in flat order (x fastest, then y, then z); an empty entry is a
chunk never saved. A region holds 10 chunks on each axis; chunks have SIDE voxels on each axis (16 unless
VOXARIA_CHUNK_SIDE says otherwise).
"""
import os
import sys
from pathlib import Path

SIDE = int(os.environ.get("VOXARIA_CHUNK_SIDE", "16"))
REGION = 10


def fold(c):
    return c if c >= 0 else -c - 1


def slot(chunk):
    x, y, z = chunk
    return (100 * fold(z) + 10 * fold(y) + fold(x)) % 1000


def chunks_of(path):
    """(chunk index, flat voxel list) of every saved chunk of one region file."""
    region = tuple(int(v) for v in path.name[: -len(",.region")].split(","))
    entries = path.read_bytes().decode("utf-8", "surrogatepass").split("\uffff")
    by_slot = {}
    for i in range(REGION):
        for j in range(REGION):
            for k in range(REGION):
                chunk = (region[0] * REGION + i, region[1] * REGION + j, region[2] * REGION + k)
                by_slot[slot(chunk)] = chunk
    for number, entry in enumerate(entries):
        if not entry:
            continue
        units = [ord(c) for c in entry]
        voxels = []
        for count, block in zip(units[0::2], units[1::2]):
            voxels.extend([block] * count)
        yield by_slot[number], voxels


def saved_chunks(world):
    for path in sorted(Path(world).glob("*,.region")):
        yield from chunks_of(path)


def voxel_at(world, x, y, z):
    chunk = (x // SIDE, y // SIDE, z // SIDE)
    local = (x % SIDE, y % SIDE, z % SIDE)
    for index, voxels in saved_chunks(world):
        if index == chunk:
            return voxels[local[0] + local[1] * SIDE + local[2] * SIDE * SIDE]
    return None


def find(world, block):
    for (cx, cy, cz), voxels in saved_chunks(world):
        for flat, value in enumerate(voxels):
            if value == block:
                x, y, z = flat % SIDE, flat // SIDE % SIDE, flat // (SIDE * SIDE)
                yield cx * SIDE + x, cy * SIDE + y, cz * SIDE + z


def main(argv):
    if len(argv) == 6 and argv[2] == "at":
        value = voxel_at(argv[1], *(int(v) for v in argv[3:6]))
        print("none" if value is None else value)
        return 0
    if len(argv) == 4 and argv[2] == "find":
        for position in find(argv[1], int(argv[3])):
            print(*position)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
