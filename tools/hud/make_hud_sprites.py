#!/usr/bin/env python3
"""Draws the survival display's container looks into assets/textures/hud.png.

Six 16 x 16 cells side by side: a heart empty, half and full, then a drumstick empty, half and full.
Run from the repository root: python3 tools/hud/make_hud_sprites.py
"""
import struct
import zlib

CELL = 16
EMPTY = (40, 30, 30, 200)
OUTLINE = (20, 10, 10, 255)
RED = (220, 30, 40, 255)
MEAT = (190, 110, 50, 255)
BONE = (235, 230, 215, 255)
CLEAR = (0, 0, 0, 0)


def in_heart(x, y):
    # A heart from two circles and a triangle, in cell coordinates with y down.
    fx, fy = x + 0.5, y + 0.5
    left = (fx - 5) ** 2 + (fy - 6) ** 2 <= 12.5
    right = (fx - 11) ** 2 + (fy - 6) ** 2 <= 12.5
    below = fy >= 6 and abs(fx - 8) <= (14 - fy) * 1.0 and fy <= 14
    return left or right or below


def in_drumstick(x, y):
    fx, fy = x + 0.5, y + 0.5
    meat = (fx - 6) ** 2 + (fy - 6) ** 2 <= 20
    bone = abs((fx - fy)) <= 1.5 and 8 <= fx <= 13
    knob = (fx - 13) ** 2 + (fy - 13) ** 2 <= 3
    return meat, bone or knob


def heart(fill, x, y):
    if not in_heart(x, y):
        return CLEAR
    edge = not all(in_heart(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    if edge:
        return OUTLINE
    return RED if x < CELL * fill else EMPTY


def drumstick(fill, x, y):
    meat, bone = in_drumstick(x, y)
    if not meat and not bone:
        return CLEAR
    if bone and not meat:
        return BONE if fill >= 1 else EMPTY
    edge = not all(in_drumstick(x + dx, y + dy)[0] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    if edge:
        return OUTLINE
    return MEAT if x < 1.5 + 9 * fill else EMPTY


def main():
    looks = [(heart, 0.0), (heart, 0.5), (heart, 1.0), (drumstick, 0.0), (drumstick, 0.5), (drumstick, 1.0)]
    width, height = CELL * len(looks), CELL
    rows = []
    for y in range(height):
        row = bytearray([0])
        for draw, fill in looks:
            for x in range(CELL):
                row.extend(draw(fill, x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open("assets/textures/hud.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
