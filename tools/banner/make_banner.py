#!/usr/bin/env python3
"""Draws the menu's promotion banner picture into assets/textures/banner.png.

A strip of block landscape (grass over dirt, two trees) under a sky, with "MORE GAMES" in block
letters: what the banner shows until, online, the promoted game's own picture arrives.
Run from the repository root: python3 tools/banner/make_banner.py
"""
import math
import struct
import zlib

WIDTH, HEIGHT = 480, 120
BLOCK = 12  # pixels per block of the landscape

SKY_TOP = (70, 130, 210)
SKY_BOTTOM = (170, 210, 245)
GRASS = (90, 170, 60)
GRASS_EDGE = (60, 130, 40)
DIRT = (130, 90, 55)
DIRT_EDGE = (100, 68, 40)
TRUNK = (105, 75, 45)
LEAVES = (50, 125, 50)
LETTER = (255, 250, 235)
SHADOW = (40, 40, 60)
FRAME = (30, 45, 70)

# 5 x 7 block letters, top row first.
GLYPHS = {
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "G": [".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    " ": ["....."] * 7,
}


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def ground_height(column):
    """Blocks of ground in a column: gentle hills."""
    return 2 + round(1.5 + 1.5 * math.sin(column * 0.45) + math.sin(column * 0.17))


def landscape(x, y):
    """The colour at (x, y), y counted from the top."""
    column, row_from_bottom = x // BLOCK, (HEIGHT - 1 - y) // BLOCK
    top = ground_height(column)
    edge = x % BLOCK in (0, BLOCK - 1) or y % BLOCK in (0, BLOCK - 1)
    if row_from_bottom < top - 1:
        return DIRT_EDGE if edge else DIRT
    if row_from_bottom == top - 1:
        return GRASS_EDGE if edge else GRASS
    for tree in (3, 36):
        base = ground_height(tree)
        if column == tree and row_from_bottom < base + 2:
            return TRUNK
        if abs(column - tree) <= 1 and base + 2 <= row_from_bottom <= base + 3:
            return LEAVES
    return mix(SKY_TOP, SKY_BOTTOM, y / (HEIGHT - 1))


def text_pixels(text, scale, left, top):
    """The set of (x, y) that the text's letters cover."""
    covered = set()
    for index, char in enumerate(text):
        for gy, line in enumerate(GLYPHS[char]):
            for gx, cell in enumerate(line):
                if cell != "X":
                    continue
                x0, y0 = left + (index * 6 + gx) * scale, top + gy * scale
                covered.update((x, y) for x in range(x0, x0 + scale) for y in range(y0, y0 + scale))
    return covered


def draw():
    text, scale = "MORE GAMES", 5
    text_width = (len(text) * 6 - 1) * scale
    left, top = (WIDTH - text_width) // 2, 14
    letters = text_pixels(text, scale, left, top)
    shadow = {(x + 2, y + 2) for x, y in letters}
    rows = []
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            if x < 2 or y < 2 or x >= WIDTH - 2 or y >= HEIGHT - 2:
                colour = FRAME
            elif (x, y) in letters:
                colour = LETTER
            elif (x, y) in shadow:
                colour = SHADOW
            else:
                colour = landscape(x, y)
            row += bytes(colour) + b"\xff"
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    with open("assets/textures/banner.png", "wb") as out:
        out.write(png(draw()))
