#!/usr/bin/env python3
"""Draws the widget images of the plug-in: the icons of the parameter rows in
a light variant (dark strokes, for light themes) and a dark variant (light
strokes, for the dark theme), the checkerboard shown behind colours that
have an alpha channel, and the zoom selector's warning sign. Run from this
folder; writes the PNG files next to it.
"""
import math
import struct
import zlib

SIZE = 16
SAMPLES = 4  # sub-samples per pixel and axis


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 8 bits each."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def render(layers):
    """layers: (inside(x, y) -> bool, (r, g, b, a)) painted in order."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    c = [0.0, 0.0, 0.0, 0.0]
                    for inside, (r, g, b, a) in layers:
                        if inside(x, y):
                            k = a / 255.0
                            c = [r * k + c[0] * (1 - k), g * k + c[1] * (1 - k), b * k + c[2] * (1 - k),
                                 k + c[3] * (1 - k)]
                    for i in range(4):
                        acc[i] += c[i]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(acc[i] / n / alpha)) for i in range(3)) + (int(round(alpha * 255)),))
        pixels.append(row)
    return pixels


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, width):
    outer, inner = rect(x0, y0, x1, y1), rect(x0 + width, y0 + width, x1 - width, y1 - width)
    return lambda x, y: outer(x, y) and not inner(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def arc(cx, cy, r0, r1, start, end):
    """Ring between radii r0 and r1 from angle start to end (degrees,
    counter-clockwise from the positive x axis, y pointing up)."""
    def inside(x, y):
        dx, dy = x - cx, cy - y
        d = math.hypot(dx, dy)
        if not r0 <= d <= r1:
            return False
        angle = math.degrees(math.atan2(dy, dx)) % 360
        return start <= angle <= end
    return inside


def folder_shapes(stroke, fill):
    body = rect(1.5, 4.5, 14.5, 13.5)
    tab = polygon([(1.5, 2.5), (6.0, 2.5), (7.5, 4.5), (1.5, 4.5)])
    outline = union(frame(1.5, 4.5, 14.5, 13.5, 1.2), frame(1.5, 2.5, 6.5, 5.0, 1.2))
    return [(union(body, tab), fill), (outline, stroke)]


def document_open_shapes(stroke, fill):
    back = union(rect(1.5, 4.5, 12.5, 13.5), polygon([(1.5, 2.5), (6.0, 2.5), (7.5, 4.5), (1.5, 4.5)]))
    back_outline = union(frame(1.5, 4.5, 12.5, 13.5, 1.2), frame(1.5, 2.5, 6.5, 5.0, 1.2))
    flap = polygon([(4.0, 7.0), (15.0, 7.0), (12.5, 13.5), (1.5, 13.5)])
    flap_inner = polygon([(4.9, 8.2), (13.3, 8.2), (11.7, 12.3), (3.3, 12.3)])
    return [(back, fill), (back_outline, stroke), (flap, stroke), (flap_inner, fill)]


def refresh_shapes(stroke):
    ring = arc(8, 8, 4.2, 6.2, 40, 340)
    # Arrow head at the end of the ring (angle 40 degrees), pointing along
    # the turning direction.
    head = polygon([(9.3, 1.2), (14.8, 4.8), (9.6, 8.0)])
    return [(union(ring, head), stroke)]


def add_shapes(stroke):
    return [(union(rect(2, 6.8, 14, 9.2), rect(6.8, 2, 9.2, 14)), stroke)]


def remove_shapes(stroke):
    return [(rect(2, 6.8, 14, 9.2), stroke)]


def find_shapes(stroke):
    lens = arc(6.5, 6.5, 3.2, 4.8, 0, 360)
    handle = polygon([(9.4, 10.6), (10.6, 9.4), (14.8, 13.6), (13.6, 14.8)])
    return [(union(lens, handle), stroke)]


def clear_shapes(stroke):
    bar = 1.1
    cross = union(polygon([(3.5 - bar, 3.5 + bar), (3.5 + bar, 3.5 - bar), (12.5 + bar, 12.5 - bar),
                           (12.5 - bar, 12.5 + bar)]),
                  polygon([(12.5 - bar, 3.5 - bar), (12.5 + bar, 3.5 + bar), (3.5 + bar, 12.5 + bar),
                           (3.5 - bar, 12.5 - bar)]))
    return [(cross, stroke)]
def magnifier_shapes(stroke, plus):
    lens = arc(6.5, 6.5, 3.6, 5.0, 0, 360)
    handle = polygon([(9.8, 10.8), (10.8, 9.8), (15.0, 14.0), (14.0, 15.0)])
    bar = rect(4.3, 5.9, 8.7, 7.1)
    shapes = [lens, handle, bar]
    if plus:
        shapes.append(rect(5.9, 4.3, 7.1, 8.7))
    return [(union(*shapes), stroke)]


def warning_shapes():
    triangle = polygon([(8.0, 1.0), (15.2, 14.5), (0.8, 14.5)])
    mark = union(polygon([(7.1, 5.0), (8.9, 5.0), (8.5, 10.2), (7.5, 10.2)]), rect(7.2, 11.3, 8.8, 12.9))
    return [(triangle, (235, 180, 20, 255)), (mark, (40, 30, 0, 255))]


def checkerboard(path, size=64, square=4):
    light, dark = (204, 204, 204, 255), (153, 153, 153, 255)
    pixels = [[light if ((x // square) + (y // square)) % 2 == 0 else dark for x in range(size)]
              for y in range(size)]
    write_png(path, size, size, pixels)


def main():
    variants = {
        "": ((59, 59, 59, 255), (235, 214, 150, 255)),
        "dark/": ((220, 220, 220, 255), (120, 110, 80, 255)),
    }
    for folder, (stroke, fill) in variants.items():
        icons = {
            "document-open": document_open_shapes(stroke, fill),
            "folder": folder_shapes(stroke, fill),
            "view-refresh": refresh_shapes(stroke),
            "list-add": add_shapes(stroke),
            "list-remove": remove_shapes(stroke),
            "edit-find": find_shapes(stroke),
            "edit-clear": clear_shapes(stroke),
            "zoom-in": magnifier_shapes(stroke, True),
            "zoom-out": magnifier_shapes(stroke, False),
        }
        for name, layers in icons.items():
            write_png(folder + name + ".png", SIZE, SIZE, render(layers))
    checkerboard("../transparency.png")
    # The zoom selector's warning and its empty place holder, same size.
    write_png("../images/warning.png", SIZE, SIZE, render(warning_shapes()))
    write_png("../images/no_warning.png", SIZE, SIZE, render([]))


if __name__ == "__main__":
    main()
