#!/usr/bin/env python3
"""Packs a skin folder (setting.dat and bitmaps) into an enciphered skin package.

    pack_skin.py KEY FOLDER OUTPUT

KEY is the seven lower-case letters of the library's SkinPackageKey; the zero
byte that ends the key is added here. The layout and the cipher mirror
skin/SkinPackage.cpp; the library's tests rebuild the delivered package with
that code and require the same bytes, so the two cannot drift apart.
"""
import os
import re
import struct
import sys

HEADER_BYTES = 1000
FORMAT_MARK = 1000
MAX_NAME_BYTES = 259
# setting.dat first, then the rest by name: the same input gives the same package.
FIRST = "setting.dat"


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(data)
    i = j = 0
    for k in range(len(out)):
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out[k] ^= s[(s[i] + s[j]) & 0xFF]
    return bytes(out)


def entry_order(names):
    return sorted(names, key=lambda n: (n != FIRST, n))


def build(entries):
    plain = bytearray(HEADER_BYTES)
    plain += struct.pack("<ii", FORMAT_MARK, len(entries))
    for name, data in entries:
        encoded = name.encode("gbk")
        if not 1 <= len(encoded) <= MAX_NAME_BYTES or re.search(r'[\\/:]', name) or name in (".", ".."):
            raise SystemExit("pack_skin: not a plain file name: %r" % name)
        plain += struct.pack("<i", len(encoded)) + encoded
        plain += struct.pack("<i", len(data)) + data
    return bytes(plain)


def main(argv):
    if len(argv) != 4 or not re.fullmatch(r"[a-z]{7}", argv[1]):
        raise SystemExit("usage: pack_skin.py KEY(7 lower-case letters) FOLDER OUTPUT")
    key = argv[1].encode("ascii") + b"\0"
    folder, output = argv[2], argv[3]
    names = [n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))]
    entries = []
    for name in entry_order(names):
        with open(os.path.join(folder, name), "rb") as f:
            entries.append((name, f.read()))
    package = rc4(key, build(entries))
    with open(output + ".tmp", "wb") as f:
        f.write(package)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main(sys.argv)
