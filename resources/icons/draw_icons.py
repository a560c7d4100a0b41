#!/usr/bin/env python3
"""Draws the widget images of the plug-in: the icons of the window and the parameter rows in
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


def render(layers, width=SIZE, height=SIZE):
    """layers: (inside(x, y) -> bool, (r, g, b, a)) painted in order."""
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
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


def segment(x0, y0, x1, y1, half_width):
    """A straight stroke of the given half width between two points."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half_width * half_width
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def difference(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def bookmark_shapes(stroke, fill, plus):
    ribbon = polygon([(2.5, 1.5), (9.5, 1.5), (9.5, 14.5), (6.0, 11.0), (2.5, 14.5)])
    inner = polygon([(3.7, 2.7), (8.3, 2.7), (8.3, 11.7), (6.0, 9.4), (3.7, 11.7)])
    sign = [rect(9.0, 7.4, 15.0, 9.0)]
    if plus:
        sign.append(rect(11.2, 5.2, 12.8, 11.2))
    return [(ribbon, stroke), (inner, fill), (union(*sign), stroke)]


def arrow_shapes(stroke, down):
    shaft = rect(6.8, 2.0, 9.2, 10.0) if down else rect(6.8, 6.0, 9.2, 14.0)
    head = (polygon([(2.5, 8.5), (13.5, 8.5), (8.0, 14.5)]) if down
            else polygon([(2.5, 7.5), (13.5, 7.5), (8.0, 1.5)]))
    return [(union(shaft, head), stroke)]


def copy_shapes(stroke, fill):
    back, front = rect(1.5, 1.5, 10.0, 11.0), rect(6.0, 5.0, 14.5, 14.5)
    return [(back, fill), (frame(1.5, 1.5, 10.0, 11.0, 1.2), stroke), (front, fill),
            (frame(6.0, 5.0, 14.5, 14.5, 1.2), stroke),
            (union(rect(8.0, 8.0, 12.5, 8.9), rect(8.0, 10.4, 12.5, 11.3)), stroke)]


def insert_image_shapes(stroke, fill):
    picture = rect(1.0, 2.5, 15.0, 13.5)
    hills = polygon([(2.2, 12.3), (6.0, 7.0), (8.5, 10.0), (10.5, 8.0), (13.8, 12.3)])
    sun = ellipse(11.5, 5.5, 1.5, 1.5)
    return [(picture, fill), (frame(1.0, 2.5, 15.0, 13.5, 1.2), stroke), (union(hills, sun), stroke)]


def gear(cx, cy, r_outer, r_inner, r_hole, teeth):
    def inside(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d < r_hole:
            return False
        angle = math.atan2(dy, dx) % (2 * math.pi / teeth)
        tooth = angle < math.pi / teeth
        return d <= (r_outer if tooth else r_inner)
    return inside


def settings_shapes(stroke, fill):
    box = rect(1.5, 7.5, 10.5, 14.5)
    return [(box, fill), (frame(1.5, 7.5, 10.5, 14.5, 1.2), stroke), (gear(11.0, 5.0, 4.6, 3.4, 1.4, 8), stroke)]


def stop_shapes(stroke):
    r, c = 7.0, 8.0
    octagon = polygon([(c + r * math.cos(math.radians(22.5 + 45 * k)), c + r * math.sin(math.radians(22.5 + 45 * k)))
                       for k in range(8)])
    cross = union(segment(5.2, 5.2, 10.8, 10.8, 1.0), segment(10.8, 5.2, 5.2, 10.8, 1.0))
    return [(octagon, (200, 40, 40, 255)), (cross, (255, 255, 255, 255)), (difference(arc(8, 8, 0, 7.4, 0, 360), octagon), stroke)]


def rename_shapes(stroke, fill):
    field = rect(1.0, 4.5, 15.0, 11.5)
    beam = union(rect(9.4, 2.0, 10.6, 14.0), rect(8.0, 2.0, 12.0, 3.0), rect(8.0, 13.0, 12.0, 14.0))
    text = union(rect(3.0, 7.4, 7.5, 8.6))
    return [(field, fill), (frame(1.0, 4.5, 15.0, 11.5, 1.0), stroke), (union(beam, text), stroke)]


def selection_mode_shapes(stroke, fill):
    box = rect(1.5, 3.5, 12.5, 14.5)
    tick = union(segment(3.8, 9.0, 6.8, 12.0, 1.0), segment(6.8, 12.0, 14.0, 2.5, 1.0))
    return [(box, fill), (frame(1.5, 3.5, 12.5, 14.5, 1.2), stroke), (tick, stroke)]


def run_shapes(stroke):
    return [(polygon([(3.5, 1.5), (14.0, 8.0), (3.5, 14.5)]), stroke)]


def fullscreen_shapes(stroke):
    corners = []
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x0 = 1.0 if sx == 0 else 10.0
        y0 = 1.0 if sy == 0 else 10.0
        xv = 1.0 if sx == 0 else 13.8
        yh = 1.0 if sy == 0 else 13.8
        corners += [rect(x0, yh, x0 + 5.0, yh + 1.2), rect(xv, y0, xv + 1.2, y0 + 5.0)]
    return [(union(*corners), stroke)]


def warning_shapes():
    triangle = polygon([(8.0, 1.0), (15.2, 14.5), (0.8, 14.5)])
    mark = union(polygon([(7.1, 5.0), (8.9, 5.0), (8.5, 10.2), (7.5, 10.2)]), rect(7.2, 11.3, 8.8, 12.9))
    return [(triangle, (235, 180, 20, 255)), (mark, (40, 30, 0, 255))]


def checkerboard(path, size=64, square=4):
    light, dark = (204, 204, 204, 255), (153, 153, 153, 255)
    pixels = [[light if ((x // square) + (y // square)) % 2 == 0 else dark for x in range(size)]
              for y in range(size)]
    write_png(path, size, size, pixels)


def layout_schematic(path, preview_left):
    """A small drawing of the filter window: the preview on one side, the
    filter list and the parameters on the other."""
    width, height = 96, 64
    window = rect(0.5, 0.5, 95.5, 63.5)
    title = rect(0.5, 0.5, 95.5, 7.5)
    if preview_left:
        preview, lists, params = rect(3, 10, 46, 60), rect(49, 10, 70, 60), rect(73, 10, 93, 60)
    else:
        lists, params, preview = rect(3, 10, 24, 60), rect(27, 10, 47, 60), rect(50, 10, 93, 60)
    px0 = 3 if preview_left else 50
    mountain = polygon([(px0 + 4, 56), (px0 + 17, 30), (px0 + 26, 44), (px0 + 32, 36), (px0 + 40, 56)])
    lines = []
    lx = 49 if preview_left else 3
    for k in range(6):
        lines.append(rect(lx + 2, 13 + 7 * k, lx + 18, 15 + 7 * k))
    gx = 73 if preview_left else 27
    sliders = [rect(gx + 2, 15 + 9 * k, gx + 17, 16.5 + 9 * k) for k in range(5)]
    knobs = [rect(gx + 4 + 2.5 * k, 13 + 9 * k, gx + 7 + 2.5 * k, 18.5 + 9 * k) for k in range(5)]
    layers = [(window, (245, 245, 245, 255)), (title, (90, 110, 140, 255)), (frame(0.5, 0.5, 95.5, 63.5, 1), (60, 60, 60, 255)),
              (preview, (190, 215, 240, 255)), (mountain, (70, 130, 80, 255)), (lists, (255, 255, 255, 255)),
              (union(*lines), (120, 120, 120, 255)), (params, (230, 230, 230, 255)), (union(*sliders), (120, 120, 120, 255)),
              (union(*knobs), (60, 90, 150, 255))]
    write_png(path, width, height, render(layers, width, height))


def hat_shapes(scale, ink, band):
    """The project's mark: a tall hat with a coloured band."""
    s = scale / 16.0
    crown = polygon([(4.5 * s, 2.0 * s), (11.5 * s, 2.0 * s), (12.3 * s, 11.5 * s), (3.7 * s, 11.5 * s)])
    brim = ellipse(8.0 * s, 12.2 * s, 7.6 * s, 2.2 * s)
    ribbon = polygon([(3.9 * s, 9.0 * s), (12.1 * s, 9.0 * s), (12.25 * s, 10.8 * s), (3.75 * s, 10.8 * s)])
    return [(union(crown, brim), ink), (ribbon, band)]


def logo(path, width, height):
    """The hat with three stacked bars beside it: a neutral mark of the
    project, without lettering."""
    ink, band = (40, 48, 64, 255), (214, 120, 40, 255)
    layers = [((lambda x, y: True), (0, 0, 0, 0))]
    layers += [(shape, colour) for shape, colour in hat_shapes(height, ink, band)]
    bars = [rect(height + 4, height * (0.22 + 0.24 * k), width - 4 - 8 * k, height * (0.34 + 0.24 * k)) for k in range(3)]
    layers.append((union(*bars), ink))
    write_png(path, width, height, render(layers, width, height))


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
            "bookmark-add": bookmark_shapes(stroke, fill, True),
            "bookmark-remove": bookmark_shapes(stroke, fill, False),
            "draw-arrow-down": arrow_shapes(stroke, True),
            "draw-arrow-up": arrow_shapes(stroke, False),
            "edit-copy": copy_shapes(stroke, fill),
            "insert-image": insert_image_shapes(stroke, fill),
            "package_settings": settings_shapes(stroke, fill),
            "process-stop": stop_shapes(stroke),
            "rename": rename_shapes(stroke, fill),
            "selection_mode": selection_mode_shapes(stroke, fill),
            "system-run": run_shapes(stroke),
            "view-fullscreen": fullscreen_shapes(stroke),
        }
        for name, layers in icons.items():
            write_png(folder + name + ".png", SIZE, SIZE, render(layers))
    checkerboard("../transparency.png")
    # The zoom selector's warning and its empty place holder, same size.
    write_png("../images/warning.png", SIZE, SIZE, render(warning_shapes()))
    write_png("../images/no_warning.png", SIZE, SIZE, render([]))
    # The settings dialog's pictures of the two window layouts.
    layout_schematic("../images/preview_left.png", True)
    layout_schematic("../images/preview_right.png", False)
    # The project's mark: the application icon and the window's logo.
    write_png("../vamo_hat.png", 64, 64, render(hat_shapes(64, (40, 48, 64, 255), (214, 120, 40, 255)), 64, 64))
    logo("../logos.png", 120, 40)
    logo("../gimp_logos.png", 120, 40)


if __name__ == "__main__":
    main()
