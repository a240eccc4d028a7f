#!/usr/bin/env python3
"""Draws the eleven icons of the icon handler (48 x 48 RGBA PNG) into this folder.

Every icon is a sheet with a folded corner; a band at its foot tells the file family by colour
and a picture on the sheet tells the state. The model files' two states: a grey mesh (not
analysed) and a mesh filled with a colour gradient (analysed). Run it again after a change and
commit the PNG files with it.
"""
import math
import os
import struct
import zlib

SIZE = 48


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sheet(band):
    img = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    left, right, top, bottom, fold = 8, 40, 3, 45, 9
    for y in range(top, bottom):
        for x in range(left, right):
            if x - (right - fold) > y - top:
                continue  # the folded corner
            edge = x in (left, right - 1) or y in (top, bottom - 1) or x - (right - fold) == y - top
            img[y][x] = (60, 60, 60, 255) if edge else (250, 250, 250, 255)
    for y in range(top, top + fold):
        for x in range(right - fold, right - fold + (y - top) + 1):
            img[y][x] = (200, 200, 200, 255)
    for y in range(bottom - 9, bottom - 1):
        for x in range(left + 1, right - 1):
            img[y][x] = band + (255,)
    return img


def mesh(img, fill=None):
    x0, y0, x1, y1, n = 12, 12, 36, 33, 4
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill:
                t = (x - x0 + y - y0) / (x1 - x0 + y1 - y0)
                img[y][x] = fill(t) + (255,)
    for i in range(n + 1):
        gx = x0 + round(i * (x1 - x0) / n)
        gy = y0 + round(i * (y1 - y0) / n)
        for y in range(y0, y1 + 1):
            img[y][gx] = (40, 40, 40, 255)
        for x in range(x0, x1 + 1):
            img[gy][x] = (40, 40, 40, 255)


def rainbow(t):
    return (int(255 * min(1, 2 * t)), int(255 * (1 - abs(2 * t - 1))), int(255 * min(1, 2 - 2 * t)))


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y][x] = colour + (255,)


def bars(img, colour, heights):
    for i, h in enumerate(heights):
        for y in range(34 - h, 34):
            for x in range(12 + 6 * i, 16 + 6 * i):
                img[y][x] = colour + (255,)


def wave(img, colour):
    for x in range(11, 37):
        y = int(23 + 8 * math.sin((x - 11) / 26 * 2 * math.pi))
        for d in (-1, 0, 1):
            img[y + d][x] = colour + (255,)


TEAL, ORANGE, PURPLE, GREEN, BLUE, GREY = (0, 128, 128), (230, 120, 20), (110, 60, 160), \
    (40, 140, 60), (30, 80, 190), (120, 120, 120)

ICONS = [
    ("icon00_docinfo_new", TEAL, lambda i: bars(i, GREY, [6, 10, 14, 18])),
    ("icon01_docinfo_done", TEAL, lambda i: bars(i, TEAL, [6, 10, 14, 18])),
    ("icon02_model", BLUE, lambda i: mesh(i)),
    ("icon03_model_analysed", BLUE, lambda i: mesh(i, rainbow)),
    ("icon04_header_plain", ORANGE, lambda i: wave(i, GREY)),
    ("icon05_header_marked", ORANGE, lambda i: wave(i, ORANGE)),
    ("icon06_model_other", BLUE, lambda i: disc(i, 24, 23, 9, GREY)),
    ("icon07_data_empty", PURPLE, lambda i: disc(i, 24, 23, 9, (220, 220, 220))),
    ("icon08_data_filled", PURPLE, lambda i: disc(i, 24, 23, 9, PURPLE)),
    ("icon09_second_plain", GREEN, lambda i: bars(i, GREY, [18, 12, 8, 14])),
    ("icon10_second_marked", GREEN, lambda i: bars(i, GREEN, [18, 12, 8, 14])),
]

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, band, picture in ICONS:
        img = sheet(band)
        picture(img)
        with open(os.path.join(here, name + ".png"), "wb") as f:
            f.write(png(img))
