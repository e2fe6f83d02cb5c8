#!/usr/bin/env python3
"""Draws the main window's pictures for this project.

  make_main_pictures.py resources OUT_DIR   odometer digits, guide map, icon
  make_main_pictures.py program DIST_DIR    Img/Car.jpg and Source/ad.gif

The digits are written here directly as 24-bit BMP files; the pictures with
text and curves are drawn by ImageMagick's convert with a Chinese font.
"""
import os
import struct
import subprocess
import sys
import tempfile

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
]


def chinese_font():
    for path in FONT_CANDIDATES:
        if os.path.exists(path):
            return path
    sys.exit("make_main_pictures: no Chinese font found (fonts-wqy-microhei)")


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y from the top."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


# Seven segments of a 23 x 31 odometer wheel: a..g as rectangles (x0, y0, x1, y1).
SEGMENTS = {
    "a": (6, 3, 17, 5), "b": (16, 4, 18, 15), "c": (16, 16, 18, 27),
    "d": (6, 26, 17, 28), "e": (5, 16, 7, 27), "f": (5, 4, 7, 15), "g": (6, 14, 17, 16),
}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc",
                  "abcdefg", "abcdfg"]


def digit_pixel(digit):
    lit = [SEGMENTS[s] for s in DIGIT_SEGMENTS[digit]]

    def pixel(x, y):
        # A dark wheel with a lighter band at the middle, like a drum counter.
        if x == 0 or x == 22 or y == 0 or y == 30:
            return (90, 90, 96)
        for x0, y0, x1, y1 in lit:
            if x0 <= x <= x1 and y0 <= y <= y1:
                return (255, 255, 255)
        shade = 24 + max(0, 18 - abs(y - 15)) * 2
        return (shade, shade, shade + 6)

    return pixel


def run(args):
    subprocess.run(["convert"] + args, check=True)


def draw_map(path, font):
    # The road of the program's features, then the question under a line.
    args = ["-size", "380x230", "xc:#ffffff",
            "-stroke", "#a0a0a0", "-strokewidth", "18", "-fill", "none",
            "-draw", "path 'M 18,120 C 80,40 140,40 190,95 S 300,150 362,70'",
            "-stroke", "#ffffff", "-strokewidth", "2",
            "-draw", "stroke-dasharray 8 6 path 'M 18,120 C 80,40 140,40 190,95 S 300,150 362,70'",
            "-stroke", "#204080", "-strokewidth", "1",
            # car
            "-fill", "#d03030", "-draw", "roundrectangle 10,92 62,110 4,4",
            "-draw", "polygon 20,92 28,80 46,80 54,92",
            "-fill", "#202020", "-draw", "circle 22,111 22,116", "-draw", "circle 50,111 50,116",
            # gauge
            "-fill", "#f4f4f4", "-stroke", "#303030", "-strokewidth", "2",
            "-draw", "circle 110,52 110,32",
            "-stroke", "#d03030", "-draw", "line 110,52 122,40",
            # fuel pump
            "-stroke", "#204080", "-strokewidth", "1", "-fill", "#3070c0",
            "-draw", "rectangle 160,96 178,124", "-fill", "#ffffff",
            "-draw", "rectangle 163,100 175,108",
            # coins
            "-fill", "#e0b020", "-draw", "ellipse 232,122 12,5 0,360",
            "-draw", "ellipse 232,116 12,5 0,360", "-draw", "ellipse 232,110 12,5 0,360",
            # wrench
            "-fill", "#707070", "-stroke", "#404040",
            "-draw", "polygon 286,118 306,98 310,102 290,122",
            "-draw", "circle 308,98 308,92",
            # people
            "-fill", "#30a050", "-stroke", "#206030",
            "-draw", "circle 346,50 346,44", "-draw", "roundrectangle 338,58 354,74 4,4",
            "-draw", "circle 362,54 362,49", "-draw", "roundrectangle 356,60 370,74 4,4",
            "-stroke", "none", "-fill", "#202020", "-font", font, "-pointsize", "12",
            "-annotate", "+10+134", "爱车档案",
            "-annotate", "+80+88", "更新里程表",
            "-annotate", "+146+140", "加油日志",
            "-annotate", "+208+144", "日常开支",
            "-annotate", "+272+140", "保养维修",
            "-annotate", "+322+92", "社区交流",
            "-stroke", "#808080", "-strokewidth", "1", "-draw", "line 10,166 370,166",
            "-stroke", "none", "-fill", "#000000", "-pointsize", "13",
            "-annotate", "+14+190", "在进行任何操作之前请先新增一个“爱车档案”",
            "-annotate", "+14+214", "现在开始新增“爱车档案”吗?",
            "-type", "TrueColor", "BMP3:" + path]
    run(args)


def draw_icon(path, font):
    with tempfile.TemporaryDirectory() as tmp:
        sizes = []
        for size in (32, 16):
            png = os.path.join(tmp, "icon%d.png" % size)
            s = size / 32.0

            def p(v):
                return str(int(round(v * s)))

            run(["-size", "%dx%d" % (size, size), "xc:none",
                 "-fill", "#1f5fbf", "-draw", "roundrectangle 0,0 %s,%s %s,%s" % (
                     p(31), p(31), p(6), p(6)),
                 "-fill", "#ffffff",
                 "-draw", "polygon %s,%s %s,%s %s,%s %s,%s" % (p(5), p(20), p(9), p(11),
                                                              p(23), p(11), p(27), p(20)),
                 "-draw", "rectangle %s,%s %s,%s" % (p(4), p(19), p(28), p(24)),
                 "-fill", "#202020", "-draw", "circle %s,%s %s,%s" % (p(10), p(25), p(10), p(28)),
                 "-draw", "circle %s,%s %s,%s" % (p(22), p(25), p(22), p(28)), png])
            sizes.append(png)
        run(sizes + [path])


def make_resources(out):
    os.makedirs(out, exist_ok=True)
    for digit in range(10):
        write_bmp(os.path.join(out, "digit%d.bmp" % digit), 23, 31, digit_pixel(digit))
    font = chinese_font()
    draw_map(os.path.join(out, "guide.bmp"), font)
    draw_icon(os.path.join(out, "motavo.ico"), font)


def make_program_files(dist):
    font = chinese_font()
    os.makedirs(os.path.join(dist, "Img"), exist_ok=True)
    os.makedirs(os.path.join(dist, "Source"), exist_ok=True)
    # The default car picture: a saloon on a soft ground, 240 x 160.
    run(["-size", "240x160", "gradient:#f6f7fb-#d9dde8",
         "-fill", "#9aa0aa", "-draw", "ellipse 120,132 100,10 0,360",
         "-fill", "#c8342c", "-stroke", "#7a1c18", "-strokewidth", "2",
         "-draw", "roundrectangle 26,84 214,124 12,12",
         "-draw", "polygon 62,86 90,52 160,52 188,86",
         "-fill", "#bcd6ee", "-stroke", "#506070",
         "-draw", "polygon 74,84 96,58 122,58 122,84",
         "-draw", "polygon 128,84 128,58 156,58 176,84",
         "-fill", "#202020", "-stroke", "#101010",
         "-draw", "circle 66,124 66,104", "-draw", "circle 176,124 176,104",
         "-fill", "#b0b0b0", "-draw", "circle 66,124 66,114", "-draw", "circle 176,124 176,114",
         "-fill", "#ffe070", "-stroke", "none", "-draw", "rectangle 204,94 214,102",
         "-quality", "90", os.path.join(dist, "Img", "Car.jpg")])
    # The advertisement: four frames that slide the slogan in.
    with tempfile.TemporaryDirectory() as tmp:
        frames = []
        colours = ["#1f5fbf", "#2f7fdf", "#3f9fef", "#2f7fdf"]
        for i, colour in enumerate(colours):
            frame = os.path.join(tmp, "f%d.gif" % i)
            run(["-size", "240x160", "xc:" + colour,
                 "-fill", "#ffffff", "-font", font, "-pointsize", "30",
                 "-annotate", "+%d+70" % (20 + i * 8), "Motavo",
                 "-pointsize", "18", "-annotate", "+%d+110" % (60 - i * 8), "爱车记帐 轻松掌握",
                 "-fill", "#ffd040", "-draw", "circle %d,140 %d,134" % (40 + i * 50, 40 + i * 50),
                 frame])
            frames.append(frame)
        run(["-delay", "50", "-loop", "0"] + frames + [os.path.join(dist, "Source", "ad.gif")])


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("resources", "program"):
        sys.exit(__doc__)
    if sys.argv[1] == "resources":
        make_resources(sys.argv[2])
    else:
        make_program_files(sys.argv[2])


if __name__ == "__main__":
    main()
