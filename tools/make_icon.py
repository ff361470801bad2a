#!/usr/bin/env python3
"""Write the help viewer icon (help_viewer.ico) used by the HelpShortcut programs.

Usage: make_icon.py OUTPUT.ico

The artwork is drawn per pixel from simple geometry: a blue rounded square
with a white question mark.  The file holds ten images, in this order:

    32x32 4-bit, 16x16 4-bit,
    48x48 8-bit, 32x32 8-bit, 16x16 8-bit,
    256x256 32-bit (PNG), 64x64 32-bit, 48x48 32-bit, 32x32 32-bit,
    16x16 32-bit.

Only the Python standard library is used and the output is byte-for-byte
the same on every run.
"""

import math
import struct
import sys
import zlib

# (size, bits per pixel, stored as PNG)
IMAGES = [
    (32, 4, False),
    (16, 4, False),
    (48, 8, False),
    (32, 8, False),
    (16, 8, False),
    (256, 32, True),
    (64, 32, False),
    (48, 32, False),
    (32, 32, False),
    (16, 32, False),
]

# ---------------------------------------------------------------------------
# Artwork.  Geometry is in unit coordinates: x to the right, y downwards,
# (0, 0) is the top-left corner of the image and (1, 1) the bottom-right.

TOP_COLOUR = (96, 164, 242)
BOTTOM_COLOUR = (26, 84, 194)
BORDER_COLOUR = (16, 50, 132)
SHADOW_COLOUR = (10, 36, 100)
MARK_COLOUR = (255, 255, 255)

BOX_HALF = 0.45          # half extent of the rounded square
BOX_RADIUS = 0.17        # corner radius
ARC_CENTRE = (0.5, 0.385)
ARC_RADIUS = 0.145
ARC_END_DEG = 60.0       # the hook runs from 180 deg (left) over the top to here
STEM_END = (0.5, 0.615)
DOT_CENTRE = (0.5, 0.765)
DOT_RADIUS = 0.062
STROKE_HALF = 0.066      # half the width of the question mark's stroke


def _clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def _mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def _box_distance(x, y):
    """Signed distance to the rounded square (negative inside)."""
    qx = abs(x - 0.5) - (BOX_HALF - BOX_RADIUS)
    qy = abs(y - 0.5) - (BOX_HALF - BOX_RADIUS)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - BOX_RADIUS


def _segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = _clamp01(t)
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


_ARC_END = (ARC_CENTRE[0] + ARC_RADIUS * math.cos(math.radians(ARC_END_DEG)),
            ARC_CENTRE[1] + ARC_RADIUS * math.sin(math.radians(ARC_END_DEG)))
_ARC_START = (ARC_CENTRE[0] - ARC_RADIUS, ARC_CENTRE[1])


def _mark_distance(x, y, half_width):
    """Signed distance to the question mark (negative inside)."""
    # The hook: a circular arc covering the angles [-180, ARC_END_DEG]
    # (y grows downwards, so -90 is the top of the circle).
    px, py = x - ARC_CENTRE[0], y - ARC_CENTRE[1]
    angle = math.degrees(math.atan2(py, px))
    if angle <= ARC_END_DEG:
        d_arc = abs(math.hypot(px, py) - ARC_RADIUS)
    else:
        d_arc = min(math.hypot(x - _ARC_START[0], y - _ARC_START[1]),
                    math.hypot(x - _ARC_END[0], y - _ARC_END[1]))
    d_stem = _segment_distance(x, y, _ARC_END, STEM_END)
    d_line = min(d_arc, d_stem) - half_width
    d_dot = math.hypot(x - DOT_CENTRE[0], y - DOT_CENTRE[1]) - (
        DOT_RADIUS + (half_width - STROKE_HALF))
    return min(d_line, d_dot)


def render(size):
    """Return size*size (r, g, b, a) tuples, row by row from the top."""
    px = 1.0 / size
    # Keep the stroke at least two pixels wide on the smallest images.
    half_width = max(STROKE_HALF, 1.0 * px)
    border = max(1.0, size / 48.0) * px
    shadow = (0.018, 0.026)
    pixels = []
    for j in range(size):
        y = (j + 0.5) * px
        for i in range(size):
            x = (i + 0.5) * px
            d_box = _box_distance(x, y)
            alpha = _clamp01(0.5 - d_box / px)
            if alpha <= 0.0:
                pixels.append((0, 0, 0, 0))
                continue
            t = _clamp01((y - (0.5 - BOX_HALF)) / (2 * BOX_HALF))
            colour = _mix(TOP_COLOUR, BOTTOM_COLOUR, t)
            # A thin darker rim just inside the edge.
            rim = _clamp01(0.5 - (-d_box - border) / px)
            colour = _mix(colour, BORDER_COLOUR, rim)
            # A soft shadow of the mark, shifted down and to the right.
            d_sh = _mark_distance(x - shadow[0], y - shadow[1], half_width)
            sh = _clamp01(0.5 - d_sh / px) * 0.35
            colour = _mix(colour, SHADOW_COLOUR, sh)
            d_mark = _mark_distance(x, y, half_width)
            colour = _mix(colour, MARK_COLOUR, _clamp01(0.5 - d_mark / px))
            pixels.append((int(round(colour[0])), int(round(colour[1])),
                           int(round(colour[2])), int(round(alpha * 255))))
    return pixels


# ---------------------------------------------------------------------------
# Palettes for the 4-bit and 8-bit images (median cut, deterministic).

def make_palette(pixels, entries):
    """Palette of `entries` colours; entry 0 is black, for transparent pixels."""
    counts = {}
    for r, g, b, a in pixels:
        if a >= 128:
            counts[(r, g, b)] = counts.get((r, g, b), 0) + 1
    boxes = [sorted(counts.items())]
    wanted = entries - 1
    while len(boxes) < wanted:
        best = None
        for index, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for ch in range(3):
                values = [c[ch] for c, _ in box]
                spread = max(values) - min(values)
                if best is None or spread > best[0]:
                    best = (spread, index, ch)
        if best is None or best[0] == 0:
            break
        _, index, ch = best
        box = sorted(boxes[index], key=lambda item: (item[0][ch], item[0]))
        total = sum(n for _, n in box)
        running = 0
        cut = 1
        for k, (_, n) in enumerate(box):
            running += n
            if running * 2 >= total:
                cut = k + 1
                break
        cut = min(max(cut, 1), len(box) - 1)
        boxes[index:index + 1] = [box[:cut], box[cut:]]
    palette = [(0, 0, 0)]
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple((sum(c[ch] * n for c, n in box) + total // 2) // total
                             for ch in range(3)))
    while len(palette) < entries:
        palette.append((0, 0, 0))
    return palette


def map_to_palette(pixels, palette):
    cache = {}
    indices = []
    for r, g, b, a in pixels:
        if a < 128:
            indices.append(0)
            continue
        key = (r, g, b)
        index = cache.get(key)
        if index is None:
            best = None
            for k in range(1, len(palette)):
                pr, pg, pb = palette[k]
                dist = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2
                if best is None or dist < best[0]:
                    best = (dist, k)
            index = best[1]
            cache[key] = index
        indices.append(index)
    return indices


# ---------------------------------------------------------------------------
# Encoders.

def _and_mask(pixels, size):
    """1-bit mask, bottom-up, rows padded to 32 bits; 1 = transparent."""
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for j in reversed(range(size)):
        row = bytearray(stride)
        for i in range(size):
            if pixels[j * size + i][3] < 128:
                row[i // 8] |= 0x80 >> (i % 8)
        out += row
    return bytes(out)


def encode_bmp(pixels, size, bits):
    if bits == 32:
        palette_bytes = b""
        stride = size * 4
        xor = bytearray()
        for j in reversed(range(size)):
            for i in range(size):
                r, g, b, a = pixels[j * size + i]
                xor += bytes((b, g, r, a))
    else:
        entries = 1 << bits
        palette = make_palette(pixels, entries)
        palette_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
        indices = map_to_palette(pixels, palette)
        stride = ((size * bits + 31) // 32) * 4
        xor = bytearray()
        for j in reversed(range(size)):
            row = bytearray(stride)
            for i in range(size):
                index = indices[j * size + i]
                if bits == 8:
                    row[i] = index
                else:
                    row[i // 2] |= index << (4 if i % 2 == 0 else 0)
            xor += row
    mask = _and_mask(pixels, size)
    header = struct.pack(
        "<IiiHHIIiiII",
        40,               # biSize
        size,             # biWidth
        size * 2,         # biHeight: XOR bitmap plus AND mask
        1,                # biPlanes
        bits,             # biBitCount
        0,                # biCompression: BI_RGB
        len(xor) + len(mask),  # biSizeImage
        0, 0,             # biXPelsPerMeter, biYPelsPerMeter
        0,                # biClrUsed: all 2^bits entries
        0)                # biClrImportant
    return header + palette_bytes + bytes(xor) + mask


def _png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_png(pixels, size):
    raw = bytearray()
    for j in range(size):
        raw.append(0)  # filter: none
        for i in range(size):
            raw += bytes(pixels[j * size + i])
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", ihdr) +
            _png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            _png_chunk(b"IEND", b""))


def build_icon():
    rendered = {}
    blobs = []
    for size, bits, as_png in IMAGES:
        if size not in rendered:
            rendered[size] = render(size)
        pixels = rendered[size]
        blobs.append(encode_png(pixels, size) if as_png
                     else encode_bmp(pixels, size, bits))
    header = struct.pack("<HHH", 0, 1, len(IMAGES))
    offset = 6 + 16 * len(IMAGES)
    directory = b""
    for (size, bits, _), blob in zip(IMAGES, blobs):
        directory += struct.pack(
            "<BBBBHHII",
            size if size < 256 else 0,   # bWidth
            size if size < 256 else 0,   # bHeight
            16 if bits == 4 else 0,      # bColorCount
            0,                           # bReserved
            1,                           # wPlanes
            bits,                        # wBitCount
            len(blob),                   # dwBytesInRes
            offset)                      # dwImageOffset
        offset += len(blob)
    return header + directory + b"".join(blobs)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: %s OUTPUT.ico\n" % argv[0])
        return 2
    data = build_icon()
    with open(argv[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
