#!/usr/bin/env python3
"""Draws the pictures of the drawn list header for this project.

  make_drawn_pictures.py OUT_DIR

header.bmp (137 x 17) is the caption background, a vertical gradient from
light blue to blue; header_up.bmp and header_down.bmp (17 x 17) carry the
same gradient with an orange triangle, 7 pixels wide at its base, pointing
up (ascending) or down (descending).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_main_pictures import write_bmp  # noqa: E402

TOP = (111, 187, 252)
BOTTOM = (37, 112, 214)
ARROW = (255, 153, 0)
HEIGHT = 17
BASE = 7


def gradient(y):
    return tuple(t + (b - t) * y // (HEIGHT - 1) for t, b in zip(TOP, BOTTOM))


def arrow_pixel(pointing_up):
    centre = HEIGHT // 2
    rows = BASE // 2 + 1          # 1, 3, 5, 7 pixels wide
    first = centre - rows // 2    # the triangle sits in the middle of the square

    def pixel(x, y):
        row = y - first
        if 0 <= row < rows:
            half = row if pointing_up else rows - 1 - row
            if abs(x - centre) <= half:
                return ARROW
        return gradient(y)

    return pixel


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "header.bmp"), 137, HEIGHT, lambda x, y: gradient(y))
    write_bmp(os.path.join(out, "header_up.bmp"), HEIGHT, HEIGHT, arrow_pixel(True))
    write_bmp(os.path.join(out, "header_down.bmp"), HEIGHT, HEIGHT, arrow_pixel(False))


if __name__ == "__main__":
    main()
