#!/usr/bin/env python3
"""Draws Vorel's icon, a folder with a pencil, and writes res/vorel.ico.

Two 32x32 images: 16 colours (the standard palette, drawn crisp) and 256
colours (edges between shapes smoothed, palette by median cut).  Standard
library only; the output is the same on every run.

    python3 res/make_icon.py [output.ico]
"""

import math
import os
import struct
import sys

SIZE = 32

# The standard 16-colour palette, in the order 4-bit bitmaps use.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, OLIVE, NAVY, SILVER, GREY, RED, YELLOW, BLUE, WHITE = 0, 3, 4, 7, 8, 9, 11, 12, 15

# Each paint: (colour for the 256-colour image, palette index for 16 colours).
OUTLINE = ((70, 48, 10), BLACK)
FOLDER_BACK = ((214, 160, 40), OLIVE)
FOLDER_FRONT = ((250, 210, 90), YELLOW)
FOLDER_LIGHT = ((255, 236, 160), WHITE)
PENCIL_OUTLINE = ((20, 30, 60), BLACK)
PENCIL_BODY = ((50, 110, 210), BLUE)
PENCIL_SHADE = ((30, 70, 150), NAVY)
PENCIL_LIGHT = ((120, 170, 245), BLUE)
FERRULE = ((180, 180, 190), SILVER)
ERASER = ((235, 120, 130), RED)
WOOD = ((235, 200, 150), WHITE)
GRAPHITE = ((60, 60, 60), GREY)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside(px, py, polygon):
    result = False
    j = len(polygon) - 1
    for i in range(len(polygon)):
        (xi, yi), (xj, yj) = polygon[i], polygon[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def edge_distance(px, py, polygon):
    return min(segment_distance(px, py, *polygon[i - 1], *polygon[i]) for i in range(len(polygon)))


FOLDER_BACK_SHAPE = [(1.5, 6.5), (11.5, 6.5), (14.0, 9.5), (29.5, 9.5), (29.5, 27.5), (1.5, 27.5)]
FOLDER_FRONT_SHAPE = [(4.5, 13.0), (31.0, 13.0), (28.0, 27.5), (1.5, 27.5)]

# The pencil lies from its point (lower left) to its eraser (upper right).
TIP = (9.0, 29.5)
END = (30.5, 8.0)
HALF_WIDTH = 2.9
CONE = 6.5  # length of the sharpened part
GRAPHITE_LENGTH = 2.4
FERRULE_START = 4.8  # measured back from the eraser end
ERASER_START = 2.8


def pencil_paint(px, py):
    ax, ay = END[0] - TIP[0], END[1] - TIP[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length
    u = (px - TIP[0]) * ux + (py - TIP[1]) * uy  # along the pencil
    v = -(px - TIP[0]) * uy + (py - TIP[1]) * ux  # across it
    if u < 0 or u > length:
        return None
    width = HALF_WIDTH * min(1.0, u / CONE)
    if abs(v) > width:
        return None
    # Distance to the outline: the sides, and the eraser's end.
    side = (width - abs(v)) * (1.0 if u >= CONE else math.cos(math.atan(HALF_WIDTH / CONE)))
    if min(side, length - u) < 0.85 and u > GRAPHITE_LENGTH:
        return PENCIL_OUTLINE
    if u < GRAPHITE_LENGTH:
        return GRAPHITE
    if u < CONE:
        return WOOD
    if u > length - ERASER_START:
        return ERASER
    if u > length - FERRULE_START:
        return FERRULE
    if v > HALF_WIDTH / 3:
        return PENCIL_SHADE
    if v < -HALF_WIDTH / 3:
        return PENCIL_LIGHT
    return PENCIL_BODY


def paint_at(px, py):
    """The topmost paint at a point, or None where the icon is transparent."""
    paint = pencil_paint(px, py)
    if paint:
        return paint
    if inside(px, py, FOLDER_FRONT_SHAPE):
        if edge_distance(px, py, FOLDER_FRONT_SHAPE) < 1.0:
            return OUTLINE
        return FOLDER_LIGHT if py < 15.5 else FOLDER_FRONT
    if inside(px, py, FOLDER_BACK_SHAPE):
        return OUTLINE if edge_distance(px, py, FOLDER_BACK_SHAPE) < 1.0 else FOLDER_BACK
    return None


def render_16():
    """Palette indices, or None for transparent, sampled at pixel centres."""
    return [[(lambda p: p and p[1])(paint_at(x + 0.5, y + 0.5)) for x in range(SIZE)] for y in range(SIZE)]


def render_256(samples=4):
    """RGB colours, or None for transparent.  A pixel is opaque when most of
    its samples are; its colour is the mean of the samples that hit a shape."""
    image = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            hits = []
            for sy in range(samples):
                for sx in range(samples):
                    paint = paint_at(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    if paint:
                        hits.append(paint[0])
            if len(hits) * 2 < samples * samples:
                row.append(None)
            else:
                row.append(tuple(round(sum(c[i] for c in hits) / len(hits)) for i in range(3)))
        image.append(row)
    return image


def median_cut(colours, count):
    """At most `count` representative colours for a list of RGB tuples."""
    boxes = [sorted(set(colours))]
    while len(boxes) < count:
        splittable = [b for b in boxes if len(b) > 1]
        if not splittable:
            break
        box = max(splittable, key=lambda b: max(max(c[i] for c in b) - min(c[i] for c in b) for i in range(3)))
        channel = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[channel])
        half = len(box) // 2
        boxes.remove(box)
        boxes += [box[:half], box[half:]]
    return [tuple(round(sum(c[i] for c in b) / len(b)) for i in range(3)) for b in boxes]


def nearest(palette, colour):
    return min(range(len(palette)), key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def bitmap_image(indices, palette, bits):
    """One icon image: header, palette, colour rows and mask rows, bottom up."""
    colour_row_bytes = (SIZE * bits + 31) // 32 * 4
    mask_row_bytes = (SIZE + 31) // 32 * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(indices):
        packed = 0
        for index in row:
            packed = (packed << bits) | (index or 0)
        pixels += packed.to_bytes(SIZE * bits // 8, "big").ljust(colour_row_bytes, b"\0")
        mask_bits = 0
        for index in row:
            mask_bits = (mask_bits << 1) | (1 if index is None else 0)
        mask += mask_bits.to_bytes(SIZE // 8, "big").ljust(mask_row_bytes, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, bits, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    colours = colours.ljust(4 << bits, b"\0")
    return header + colours + bytes(pixels) + bytes(mask)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "vorel.ico")

    image16 = render_16()

    image256 = render_256()
    opaque = [c for row in image256 for c in row if c is not None]
    # Index 0 stays black: the colour under the transparent pixels.
    palette256 = [(0, 0, 0)] + median_cut(opaque, 255)
    cache = {}
    indices256 = [[None if c is None else cache.setdefault(c, nearest(palette256, c)) for c in row]
                  for row in image256]

    images = [(bitmap_image(image16, VGA, 4), 16, 4), (bitmap_image(indices256, palette256, 8), 0, 8)]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for image, colour_count, bits in images:
        data += struct.pack("<BBBBHHII", SIZE, SIZE, colour_count, 0, 1, bits, len(image), offset)
        offset += len(image)
    data += b"".join(image for image, _, _ in images)
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
