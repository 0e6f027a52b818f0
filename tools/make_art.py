#!/usr/bin/env python3
"""Writes the map's vector art content/art/*.svg: vehicles, halts, the fuel shed, trees, benches,
boats. Every drawing is seen from above with its front at the top, in decimetres of its
footprint (a bus 2.4 m wide and 4.2 m long is a 24 x 42 viewBox), so it is stretched over the
object's outline without distortion.

Layers are groups with an id, rasterised one by one by the front end:
    under   drawn first (wheels, a soft shadow)
    body    white, tinted with the object's paint (a bus's body colour, a car's colour)
    livery  a rectangle only: where a bus's body picture is laid (never drawn)
    sticker a rectangle only: where a bus's sticker is laid (never drawn)
    detail  drawn over the paint and any picture: windscreen band, roof units, lights
    brake   the brake lights, shown while braking
A drawing without layers is drawn whole.

It also writes the round parts of the menu's side view of the bus, an interface sprite atlas
(resources/textures/bus_side.png and resources/Sprites/Side*.json), and the knobs of the settings'
sliders and switches (resources/textures/knobs.png and resources/Sprites/*Knob.json).

Edit the shapes below and run it again (the output is the same on every run):
    tools/make_art.py [--out CONTENT_DIR]
    tools/make_art.py --check CONTENT_DIR    # exit 1 when the content differs from what it writes
"""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")

GLASS = "#22313f"
GLASS_EDGE = "#3b5166"
LAMP = "#fff4c2"
TAIL = "#8a1c1c"
BRAKE = "#ff3b2f"
TYRE = "#1b1d21"
ROOF_UNIT = "#d9dde2"
ROOF_UNIT_EDGE = "#a9b0b8"


def f(v):
    """Numbers spelt the same on every machine: at most two decimals, no trailing zeros."""
    text = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def rect(x, y, w, h, fill, rx=0, extra=""):
    r = f' rx="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} fill="{fill}"{extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{extra}/>'


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}"{extra}/>'


def group(layer, parts):
    return f'<g id="{layer}">' + "".join(parts) + "</g>"


def svg(w, h, groups):
    head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" '
            f'viewBox="0 0 {f(w)} {f(h)}" preserveAspectRatio="none">')
    return head + "\n" + "\n".join(groups) + "\n</svg>\n"


# ---- Buses: body colour from the catalogue's material, a scheme of their own on top ----

def bus(w, l, scheme):
    """A bus from above: rounded body, dark windscreen band across the front (over any picture, so
    the front reads at a glance), rows of side windows, roof units, lamps and the brake lights."""
    inset = 1.4  # wheels and mirrors stand out of the body by this much
    bx, bw = inset, w - 2 * inset
    front, rear = 0.4, l - 0.3
    bl = rear - front
    corner = scheme.get("corner", 2.2)
    band = scheme.get("band", 5.6)
    glass = 2.2  # the side windows' width seen from above
    wheel = 4.6
    axles = [front + bl * 0.2, rear - bl * 0.2 - wheel]
    if scheme.get("tag_axle"):
        axles.append(axles[-1] - wheel - 0.8)
    under = [rect(0.2, y, w - 0.4, wheel, TYRE, rx=1.2) for y in axles]
    body = [rect(bx, front, bw, bl, "#ffffff", rx=corner),
            # The sides fall away from the roof: a darker rim reads as height.
            rect(bx, front, bw, bl, "none", rx=corner, extra=' stroke="#a8a8a8" stroke-width="1"')]
    roof_x, roof_w = bx + glass + 0.9, bw - 2 * (glass + 0.9)
    livery = [rect(roof_x, front + band + 1.2, roof_w, bl - band - 3.6, "#ffffff")]
    sticker = [rect(roof_x + 0.8, front + bl * 0.4, roof_w - 1.6, bl * 0.3, "#ffffff")]
    detail = [
        # The windscreen wraps the front corners.
        path(f"M{f(bx)} {f(front + corner)} Q{f(bx)} {f(front)} {f(bx + corner)} {f(front)} "
             f"H{f(bx + bw - corner)} Q{f(bx + bw)} {f(front)} {f(bx + bw)} {f(front + corner)} "
             f"V{f(front + band)} H{f(bx)} Z", GLASS, extra=' stroke="#d7e0e8" stroke-width="0.6"'),
        rect(bx + 1.0, front + band - 0.9, bw - 2.0, 0.5, GLASS_EDGE),
        # Rear window.
        rect(bx + 2.0, rear - 1.8, bw - 4.0, 1.2, GLASS, rx=0.4),
        # Mirrors, out in front of the cab.
        rect(0, front + 1.0, inset + 0.4, 1.2, TYRE, rx=0.4),
        rect(w - inset - 0.4, front + 1.0, inset + 0.4, 1.2, TYRE, rx=0.4),
        # Headlamps and tail lamps.
        rect(bx + 0.6, front - 0.35, 3.4, 1.0, LAMP, rx=0.4),
        rect(bx + bw - 4.0, front - 0.35, 3.4, 1.0, LAMP, rx=0.4),
        rect(bx + 0.5, rear - 0.6, 2.8, 0.9, TAIL, rx=0.4),
        rect(bx + bw - 3.3, rear - 0.6, 2.8, 0.9, TAIL, rx=0.4),
    ]
    # Side windows in panes behind the windscreen, and the vehicle's own accent between them and
    # the roof.
    accent = scheme["accent"]
    top, bottom = front + band + 0.9, rear - 3.2
    pane = scheme.get("pane", 6.0)
    y = top
    while y + 1.5 < bottom:
        h = min(pane - 0.8, bottom - y)
        detail.append(rect(bx + 0.3, y, glass, h, GLASS, rx=0.3))
        detail.append(rect(bx + bw - 0.3 - glass, y, glass, h, GLASS, rx=0.3))
        y += pane
    detail += [rect(bx + glass + 0.4, top, 0.6, bottom - top, accent),
               rect(bx + bw - glass - 1.0, top, 0.6, bottom - top, accent)]
    # Roof units: air conditioning boxes with a grille, and hatches.
    for y, h in scheme["units"]:
        uy = front + bl * y
        uh = bl * h
        detail.append(rect(roof_x + 0.6, uy, roof_w - 1.2, uh, ROOF_UNIT, rx=0.8,
                           extra=f' stroke="{ROOF_UNIT_EDGE}" stroke-width="0.35"'))
        for k in range(1, 4):
            gy = uy + uh * k / 4
            detail.append(rect(roof_x + 1.6, gy - 0.12, roof_w - 3.2, 0.24, ROOF_UNIT_EDGE))
    for y in scheme.get("hatches", ()):
        detail.append(rect(bx + bw / 2 - 2.2, front + bl * y, 4.4, 3, "none", rx=0.4,
                           extra=f' stroke="{GLASS_EDGE}" stroke-width="0.45"'))
    if scheme.get("upper_deck"):
        # A double-decker: the upper deck's front windows behind the cab's windscreen.
        detail.append(rect(bx + 1.2, front + band + 1.2, bw - 2.4, 2.6, GLASS, rx=0.9))
    if scheme.get("joint"):
        jy = front + bl * scheme["joint"]
        detail.append(rect(bx - 0.2, jy, bw + 0.4, 2.0, "#2b2f36"))
        for k in range(5):
            detail.append(rect(bx - 0.2, jy + 0.2 + k * 0.38, bw + 0.4, 0.14, "#50565f"))
    brake = [rect(bx + 0.2, rear - 1.2, 3.6, 1.6, BRAKE, rx=0.5),
             rect(bx + bw - 3.8, rear - 1.2, 3.6, 1.6, BRAKE, rx=0.5)]
    return svg(w, l, [group("under", under), group("body", body), group("livery", livery),
                      group("sticker", sticker), group("detail", detail), group("brake", brake)])


BUSES = {
    "CityHopper": (24, 42, {"accent": "#3b3f46", "units": [(0.58, 0.2)], "hatches": [0.34], "corner": 3.0}),
    "MetroRunner": (25, 46, {"accent": "#f2f4f7", "units": [(0.3, 0.14), (0.72, 0.12)], "joint": 0.52}),
    "CoachLiner": (26, 52, {"accent": "#f3c623", "units": [(0.4, 0.16), (0.66, 0.16)], "hatches": [0.26, 0.86],
                            "corner": 1.6, "band": 5.2}),
    "ExpressTitan": (27, 58, {"accent": "#c8a24a", "units": [(0.62, 0.14)], "hatches": [0.46, 0.84],
                              "upper_deck": True, "tag_axle": True, "band": 4.0}),
}


# ---- Traffic cars: tinted with the car's colour, several models ----

def car(w, l, bonnet, cabin, boot_glass=True, box=False, bed=0.0):
    """A car from above: bonnet, windscreen, roof, rear window or a box or an open bed."""
    bx, bw = 0.8, w - 1.6
    front, rear = 0.3, l - 0.3
    bl = rear - front
    under = [rect(0, front + bl * 0.14, w, 3.2, TYRE, rx=0.8), rect(0, rear - bl * 0.14 - 3.2, w, 3.2, TYRE, rx=0.8)]
    body = [rect(bx, front, bw, bl, "#ffffff", rx=2.4),
            rect(bx, front, bw, bl, "none", rx=2.4, extra=' stroke="#b0b0b0" stroke-width="0.7"')]
    ws = front + bl * bonnet
    roof_end = ws + bl * cabin
    detail = [
        path(f"M{f(bx + 1.2)} {f(ws)} H{f(bx + bw - 1.2)} L{f(bx + bw - 0.5)} {f(ws + 3)} "
             f"H{f(bx + 0.5)} Z", GLASS),
        rect(bx + 0.2, ws + 3.4, 0.5, roof_end - ws - 4.2, GLASS),
        rect(bx + bw - 0.7, ws + 3.4, 0.5, roof_end - ws - 4.2, GLASS),
        # Bonnet crease.
        rect(bx + bw / 2 - 0.1, front + 1.4, 0.2, ws - front - 2.2, "#000000", extra=' fill-opacity="0.12"'),
        rect(bx + 0.4, front - 0.2, 2.2, 0.6, LAMP, rx=0.3),
        rect(bx + bw - 2.6, front - 0.2, 2.2, 0.6, LAMP, rx=0.3),
        rect(bx + 0.3, rear - 0.5, 2.0, 0.6, TAIL, rx=0.3),
        rect(bx + bw - 2.3, rear - 0.5, 2.0, 0.6, TAIL, rx=0.3),
        rect(0.1, ws - 0.2, bx + 0.1, 0.7, TYRE, rx=0.3),
        rect(w - bx - 0.2, ws - 0.2, bx + 0.1, 0.7, TYRE, rx=0.3),
    ]
    if boot_glass:
        detail.append(path(f"M{f(bx + 0.6)} {f(roof_end - 0.6)} H{f(bx + bw - 0.6)} L{f(bx + bw - 1.3)} "
                           f"{f(roof_end + 2)} H{f(bx + 1.3)} Z", GLASS))
    if box:
        detail.append(rect(bx + 0.4, roof_end - 0.8, bw - 0.8, rear - roof_end + 0.2, "#ffffff", rx=0.6,
                           extra=' stroke="#9aa0a8" stroke-width="0.4"'))
        for k in range(1, 6):
            y = roof_end + (rear - roof_end - 1.2) * k / 6
            detail.append(rect(bx + 1.2, y, bw - 2.4, 0.25, "#9aa0a8"))
    if bed:
        detail.append(rect(bx + 0.6, rear - bl * bed, bw - 1.2, bl * bed - 0.8, "#3a3d42", rx=0.4))
    brake = [rect(bx + 0.1, rear - 0.9, 2.6, 1.1, BRAKE, rx=0.4), rect(bx + bw - 2.7, rear - 0.9, 2.6, 1.1, BRAKE, rx=0.4)]
    return svg(w, l, [group("under", under), group("body", body), group("detail", detail), group("brake", brake)])


CARS = {
    "Hatchback": (20, 40, dict(bonnet=0.26, cabin=0.5)),
    "Saloon": (20, 40, dict(bonnet=0.3, cabin=0.38)),
    "Estate": (20, 40, dict(bonnet=0.26, cabin=0.56, boot_glass=False)),
    "Van": (22, 50, dict(bonnet=0.16, cabin=0.2, boot_glass=False, box=True)),
    "Pickup": (22, 50, dict(bonnet=0.2, cabin=0.3, boot_glass=False, bed=0.42)),
}


# ---- Street furniture, the halt and the shed ----

def halt_shelter():
    """A halt's shelter from above: a glass roof over a bench, the halt sign on its post at the
    front end. 2 m deep (x), 5 m long (y)."""
    w, l = 20, 50
    parts = [
        rect(1.2, 1.6, w - 1.6, l - 2.8, "#000000", rx=0.8, extra=' fill-opacity="0.18"'),  # shadow
        rect(0.4, 0.8, w - 2.0, l - 2.8, "#9fd2ef", rx=0.8, extra=' fill-opacity="0.85"'),
        rect(0.4, 0.8, w - 2.0, l - 2.8, "none", rx=0.8, extra=' stroke="#2d4f66" stroke-width="0.7"'),
        rect(w - 6.2, 4, 3.0, l - 10, "#6b4a2f", rx=0.4),  # the bench under the glass
        rect(1.2, 0.8 + (l - 2.8) / 2 - 0.2, w - 3.6, 0.4, "#2d4f66"),  # the roof's frame
        circle(4.2, l - 3.6, 3.4, "#1f6fd1", extra=' stroke="#ffffff" stroke-width="0.9"'),  # the sign
        rect(2.6, l - 4.6, 3.2, 2.0, "#ffffff", rx=0.5),
    ]
    return svg(w, l, [group("shelter", parts)])


def fuel_shed():
    """The fuel shed from above, over its 10 x 10 m bay: the bay painted on the road, and on its
    right (the pavement side) the pump island under a canopy with the kiosk behind."""
    w = l = 100
    parts = [rect(3, 3, 94, 94, "#f29a1f", rx=4, extra=' fill-opacity="0.16"'),
             rect(3, 3, 94, 94, "none", rx=4, extra=' stroke="#f29a1f" stroke-width="1.4" stroke-dasharray="5 4"')]
    # The island along the kerb, two pumps on it.
    parts.append(rect(72, 14, 10, 72, "#e9e6dc", rx=3, extra=' stroke="#7d796f" stroke-width="0.8"'))
    for y in (22, 56):
        parts += [rect(73.5, y, 7, 14, "#f29a1f", rx=1.5), rect(74.8, y + 2, 4.4, 4, "#2b2f36"),
                  rect(70, y + 9, 3.5, 1, "#2b2f36")]
    # The canopy: translucent, so the pumps show under it; its edge and a stripe of the shed's colour.
    parts.append(rect(62, 8, 34, 84, "#ffffff", rx=2, extra=' fill-opacity="0.28"'))
    parts.append(rect(62, 8, 34, 84, "none", rx=2, extra=' stroke="#d9771a" stroke-width="1.6"'))
    parts.append(rect(62, 8, 34, 4, "#d9771a"))
    parts.append(rect(86, 38, 10, 24, "#f5f2ea", rx=1.5, extra=' stroke="#8f8b80" stroke-width="0.8"'))
    return svg(w, l, [group("shed", parts)])


def tree(kind):
    """A tree's crown from above, 1 x 1 scaled to its object: soft lobes, lit from the top left."""
    s = 40
    shadow = [circle(s / 2 + 3, s / 2 + 3, 16, "#000000", extra=' fill-opacity="0.22"')]
    if kind == "Pine":
        pts = []
        for k in range(16):
            r = 18 if k % 2 == 0 else 11
            a = math.pi * 2 * k / 16
            pts.append(f"{f(s / 2 + r * math.cos(a))} {f(s / 2 + r * math.sin(a))}")
        crown = [path("M" + " L".join(pts) + " Z", "#2f6b3a"), circle(s / 2, s / 2, 6, "#3f8a4b")]
    elif kind == "Bush":
        crown = [circle(14, 16, 10, "#4f9a42"), circle(25, 14, 9, "#5aa84a"), circle(20, 25, 11, "#4a9140"),
                 circle(17, 13, 4, "#79c25f")]
    else:
        crown = [circle(20, 20, 16, "#3e8a3a"), circle(13, 15, 8, "#4f9f45"), circle(26, 14, 7, "#4a9742"),
                 circle(24, 25, 9, "#3b8236"), circle(14, 13, 4, "#6fbb58")]
    return svg(s, s, [group("under", shadow), group("crown", crown)])


def bench():
    w, l = 8, 20  # 0.8 x 2 m
    parts = [rect(0.6, 0.6, 7, 18.8, "#000000", rx=0.5, extra=' fill-opacity="0.2"'),
             rect(0, 0, 7, 18.8, "#7a5533", rx=0.5)]
    for k in range(4):
        parts.append(rect(0.6 + k * 1.6, 0.4, 0.9, 18, "#9a6d43"))
    return svg(w, l, [group("bench", parts)])


def boat(colour):
    """A small boat from above, bow at the top."""
    w, l = 30, 80
    hull = (f"M15 0 C26 14 29 30 29 50 L28 74 Q27 79 22 79 H8 Q3 79 2 74 L1 50 C1 30 4 14 15 0 Z")
    parts = [path(hull, "#000000", extra=' fill-opacity="0.2" transform="translate(1.5 1.5)"'),
             path(hull, colour),
             path("M15 5 C23 17 25 31 25 50 L24 72 H6 L5 50 C5 31 7 17 15 5 Z", "#efe6d2"),
             rect(8, 38, 14, 18, "#ffffff", rx=2, extra=' stroke="#8a8f96" stroke-width="0.6"'),
             rect(10, 40, 10, 4, GLASS, rx=1),
             rect(13, 60, 4, 10, "#8a6a45")]
    return svg(w, l, [group("boat", parts)])


# ---- The menu's side view of the bus: interface sprites, so a PNG atlas of round parts ----

SIDE_CELL = 64
SIDE_SPRITES = ["SideWheel", "SideArch", "SideCornerTL", "SideCornerTR", "SideCornerBL", "SideCornerBR", "SideLamp"]


def side_pixel(name, x, y):
    """The colour (r, g, b, a) at a point of a sprite's cell, 0..64 both ways."""
    c = SIDE_CELL
    if name == "SideWheel":
        d = math.hypot(x - c / 2, y - c / 2)
        if d > 31:
            return None
        for k in range(5):
            a = math.pi * 2 * k / 5 - math.pi / 2
            if math.hypot(x - c / 2 - 10 * math.cos(a), y - c / 2 - 10 * math.sin(a)) < 1.9:
                return (60, 62, 68, 255)
        if d < 6:
            return (227, 230, 234, 255)
        if d < 15:
            return (141, 147, 155, 255)
        if d < 19:
            return (200, 204, 210, 255)
        return (28, 29, 33, 255)
    if name == "SideArch":
        return (255, 255, 255, 255) if math.hypot(x - c / 2, y - c) < c / 2 else None
    if name.startswith("SideCorner"):
        # White outside a quarter circle: laid over a body's corner in the colour behind it.
        cx = c if name[-1] == "L" else 0
        cy = c if name[-2] == "T" else 0
        return (255, 255, 255, 255) if math.hypot(x - cx, y - cy) > c else None
    if name == "SideLamp":
        r = 16
        qx = min(max(x, r), c - r)
        qy = min(max(y, r), c - r)
        return (255, 255, 255, 255) if math.hypot(x - qx, y - qy) < r else None
    raise ValueError(name)


KNOB_SPRITES = ["SliderKnob", "SwitchKnob"]


def knob_pixel(name, x, y):
    """White, to be tinted, with a grey rim a sixteenth of the cell wide, so a knob stays apart
    from a fill or a face of nearly its own colour: a disc, or a square with rounded corners."""
    c = SIDE_CELL
    if name == "SliderKnob":
        d = c / 2 - math.hypot(x - c / 2, y - c / 2)
    elif name == "SwitchKnob":
        r = 14
        qx = min(max(x, r), c - r)
        qy = min(max(y, r), c - r)
        d = r - math.hypot(x - qx, y - qy)
    else:
        raise ValueError(name)
    if d <= 0:
        return None
    return (255, 255, 255, 255) if d > c / 16 else (176, 182, 192, 255)


def atlas(names, pixel):
    """The sprites side by side, each sampled 4 x 4 times a pixel so their edges are smooth."""
    c = SIDE_CELL
    width, height = c * len(names), c
    rows = []
    for y in range(height):
        row = bytearray()
        for i, name in enumerate(names):
            for x in range(c):
                acc = [0, 0, 0, 0]
                for sy in range(4):
                    for sx in range(4):
                        p = pixel(name, x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                        if p:
                            a = p[3]
                            acc[0] += p[0] * a
                            acc[1] += p[1] * a
                            acc[2] += p[2] * a
                            acc[3] += a
                if acc[3]:
                    row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(acc[3] / 16)])
                else:
                    row += bytes(4)
        rows.append(bytes(row))
    return png(width, height, rows)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"tEXt", b"Software\0tools/make_art.py") + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Every file says which script wrote it: an XML comment in the SVG files, a comment line in the
# sprite files, a text chunk in the PNG.
MARKER = "Written by tools/make_art.py: edit the script and run it again, not this file."


def sprite_atlas(texture, names, pixel):
    out = {f"resources/{texture}": atlas(names, pixel)}
    for i, name in enumerate(names):
        out[f"resources/Sprites/{name}.json"] = (
            '{"sprite": {"texture": "%s", "rect": [%d, 0, %d, %d]}}\n' % (texture, i * SIDE_CELL, SIDE_CELL, SIDE_CELL))
    return out


def side_sprites():
    return {**sprite_atlas("textures/bus_side.png", SIDE_SPRITES, side_pixel),
            **sprite_atlas("textures/knobs.png", KNOB_SPRITES, knob_pixel)}


def files():
    out = {}
    for name, (w, l, scheme) in BUSES.items():
        out[f"vehicles/{name}.svg"] = bus(w, l, scheme)
    for name, (w, l, shape) in CARS.items():
        out[f"cars/{name}.svg"] = car(w, l, **shape)
    out["halt/Shelter.svg"] = halt_shelter()
    out["halt/FuelShed.svg"] = fuel_shed()
    for kind in ("Oak", "Pine", "Bush"):
        out[f"nature/{kind}.svg"] = tree(kind)
    out["street/Bench.svg"] = bench()
    for name, colour in (("Dinghy", "#c4452f"), ("Launch", "#2d5d8f"), ("Trawler", "#2f7a5c")):
        out[f"harbour/{name}.svg"] = boat(colour)
    out = {"art/" + rel: ("<!-- " + MARKER + " -->\n" + text).encode() for rel, text in out.items()}
    out.update({rel: ("// " + MARKER + "\n" + data).encode() if isinstance(data, str) else data
                for rel, data in side_sprites().items()})
    return out


def pixels_of(data):
    """A PNG's header and decompressed pixel rows: what it shows, whatever the compressor made of it."""
    pos, header, image = 8, b"", b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            image += body
        pos += 12 + length
    return header, zlib.decompress(image)


def check(root):
    """Whether the content holds exactly what this script writes (nothing more under art/)."""
    wanted = files()
    ok = True
    for rel, data in sorted(wanted.items()):
        p = os.path.join(root, rel)
        try:
            with open(p, "rb") as f:
                have = f.read()
        except OSError:
            print("missing:", rel)
            ok = False
            continue
        same = pixels_of(have) == pixels_of(data) if rel.endswith(".png") else have == data
        if not same:
            print("differs:", rel)
            ok = False
    for folder, _, names in os.walk(os.path.join(root, "art")):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if rel not in wanted:
                print("not written by tools/make_art.py:", rel)
                ok = False
    return ok


def main(argv):
    root = CONTENT
    if len(argv) >= 2 and argv[0] in ("--out", "--check"):
        root = argv[1]
    if argv and argv[0] == "--check":
        sys.exit(0 if check(root) else 1)
    for rel, data in sorted(files().items()):
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as out:
            out.write(data)
        print("wrote", os.path.relpath(p))


if __name__ == "__main__":
    main(sys.argv[1:])
