#!/usr/bin/env python3
"""Draws the page's icons (the boot splash's gold badge on the game's ink) as PNGs:
   make-icons.py OUTDIR  ->  OUTDIR/icon-180.png, icon-192.png, icon-512.png (the badge
   nearly filling the square), and icon-maskable-192.png, icon-maskable-512.png: the
   badge smaller, wholly inside the central circle of 80% of the width that launchers
   keep whatever shape they cut, on ink to the edges. Plain Python: no image library."""
import math
import os
import struct
import sys
import zlib

INK = (23, 28, 51)
GOLD = (255, 199, 51)
BROWN = (115, 56, 13)


def cover(distance, zoom):
    """Coverage of a pixel by a shape at `distance` (badge frame) from its edge."""
    return min(max(0.5 - distance * zoom, 0.0), 1.0)


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


# The badge's size on a maskable icon: its corners reach 0.407 of the width from the
# centre at full size, and the safe circle's radius is 0.4.
MASKABLE_ZOOM = 0.8


def draw(size, zoom=1.0):
    """The icon at `size` pixels, the badge scaled by `zoom` about the centre."""
    s = float(size)
    badge = (s / 2, s / 2, s * 0.31, s * 0.31, s * 0.075)
    # The logo's three bars, narrowing downwards, then a road leading up to them.
    bars = [(s / 2, s * (0.36 + 0.085 * i), s * (0.19 - 0.045 * i), s * 0.026, s * 0.02)
            for i in range(3)]
    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        for x in range(size):
            # Drawn in the full-size badge's frame; `cover` turns a distance there into
            # this pixel's coverage.
            px = s / 2 + (x + 0.5 - s / 2) / zoom
            py = s / 2 + (y + 0.5 - s / 2) / zoom
            col = INK
            a = cover(rounded_box(px, py, *badge), zoom)
            col = tuple(round(c0 + (c1 - c0) * a) for c0, c1 in zip(col, GOLD))
            for bar in bars:
                b = cover(rounded_box(px, py, *bar), zoom)
                col = tuple(round(c0 + (c1 - c0) * b) for c0, c1 in zip(col, BROWN))
            # The road: a trapezoid from the badge's lower part to its bottom edge.
            t = (py - s * 0.58) / (s * 0.23)
            if 0 <= t <= 1:
                half = s * (0.03 + 0.12 * t)
                d = abs(px - s / 2) - half
                r = cover(d, zoom) * cover(rounded_box(px, py, *badge) + 1 / zoom, zoom)
                col = tuple(round(c0 + (c1 - c0) * r) for c0, c1 in zip(col, INK))
                # Its middle line, dashed.
                if abs(px - s / 2) < s * 0.008 + 0.5 / zoom and int(t * 5) % 2 == 0:
                    col = GOLD
            row += bytes(col)
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "icons"
    os.makedirs(out, exist_ok=True)
    for size in (180, 192, 512):
        with open(os.path.join(out, "icon-%d.png" % size), "wb") as f:
            f.write(draw(size))
    for size in (192, 512):
        with open(os.path.join(out, "icon-maskable-%d.png" % size), "wb") as f:
            f.write(draw(size, MASKABLE_ZOOM))


if __name__ == "__main__":
    main()
