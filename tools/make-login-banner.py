#!/usr/bin/env python3
"""Draws the login banner Source/login.jpg: 320 x 80 pixels, a blue sky, a
road, and the word MOTAVO in block letters. Python writes a BMP; ImageMagick's
`convert` turns it into the JPEG the program loads.

    make-login-banner.py OUTPUT.jpg
"""
import pathlib
import struct
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 320, 80

# 5 x 7 block letters, one string per row.
LETTERS = {
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
}


def draw():
    pixels = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < 58:  # sky, darker at the top
                t = y / 58
                pixels[y][x] = (int(30 + 90 * t), int(80 + 110 * t), int(160 + 80 * t))
            else:  # road with a dashed centre line
                pixels[y][x] = (70, 72, 78)
                if 67 <= y <= 69 and (x // 16) % 2 == 0:
                    pixels[y][x] = (240, 220, 90)
    scale, left, top = 4, 14, 12
    for i, letter in enumerate("MOTAVO"):
        for row, line in enumerate(LETTERS[letter]):
            for col, mark in enumerate(line):
                if mark != "X":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = left + i * 6 * scale + col * scale + dx
                        y = top + row * scale + dy
                        pixels[y][x] = (255, 255, 255)
    return pixels


def bmp(pixels):
    stride = (WIDTH * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def main():
    out = pathlib.Path(sys.argv[1])
    out.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        source = pathlib.Path(work) / "login.bmp"
        source.write_bytes(bmp(draw()))
        subprocess.run(["convert", str(source), "-quality", "90", str(out)], check=True)


if __name__ == "__main__":
    main()
