#!/usr/bin/env python3
"""Writes the game's pictures as SVG under assets/Image/ and the block colours
to assets/Config/blockStyle.json. Standard library only; the same every run.

The game draws SVGs with SDL_image's reader, which knows shapes, paths,
transforms, opacity and linear/radial gradients, but no text, filters, clip
paths or masks. So soft glows are stacked translucent shapes, and every
gradient is given in user-space coordinates (bare fractions draw flat).

Why one long file: every picture is drawn from the same palette, the same
block faces and the same shape helpers at the top, and the block colours it
writes feed make_fx.py; split, the pieces would import each other's helpers
back and forth. It reads top to bottom by family: shape helpers, blocks and
their parts, the board and backgrounds, buttons, pop-ups, props, the daily
windows, effects, the menu.

Run: python3 tools/make_art.py
"""
import json
import math
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGE_DIR = os.path.join(ROOT, "assets", "Image")
CONFIG_DIR = os.path.join(ROOT, "assets", "Config")

# ---------------------------------------------------------------- palette
BG_TOP, BG_BOTTOM = "#151A33", "#262C57"
WELL, SLOT = "#0E1226", "#1B2145"
PANEL, PANEL_BORDER = "#2B3262", "#3E478A"
GOLD_FACE, GOLD_RIM = "#FFD166", "#F4A100"
PRIMARY, PRIMARY_EDGE = "#FFB830", "#C7861A"
SECONDARY, SECONDARY_EDGE = "#36D1F4", "#1E93B0"
VIDEO, VIDEO_EDGE = "#4CD964", "#2E9E45"
DANGER = "#FF4D6A"
TEXT_2, TEXT_OFF = "#A9B1D6", "#6B7299"
METAL, METAL_LINE = "#C9CEDF", "#8A90A8"
STAR_BLOCK = "#3A0CA3"
GAME_OVER = "#5A5F73"

BLOCK_COLOURS = {
    1: "#6FCF97", 2: "#56CCF2", 3: "#BB6BD9", 4: "#F2994A", 5: "#EB5757",
    6: "#2F80ED", 7: "#27AE60", 8: "#F2C94C", 9: "#9B51E0", 10: "#FF7EB6",
    11: "#00B8A9", 12: "#F8961E", 13: "#577590", 14: "#E76F51", 15: "#43AA8B",
    16: "#4361EE", 17: "#B5179E", 18: "#FF595E", 19: "#8338EC",
}

# Menu themes by mode; the first colour is the menu effect's tint.
THEMES = {
    "Normal_5": {"tint": "#00C9F3", "top": "#0F2238", "bottom": "#1C4A6E", "accent": "#36D1F4",
                 "edge": "#1E93B0", "deep": "#0B3350"},
    "Normal_10": {"tint": "#FF9EF4", "top": "#1E1236", "bottom": "#4A2466", "accent": "#FF7EB6",
                  "edge": "#C2457E", "deep": "#3A1450"},
    "Normal_15": {"tint": "#FFC0C2", "top": "#261432", "bottom": "#6A2E4A", "accent": "#FF8A7A",
                  "edge": "#C9544A", "deep": "#4A1E36"},
}


# ---------------------------------------------------------------- helpers
def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#" + "".join(f"{max(0, min(255, round(v))):02X}" for v in t)


def mix(c, other, share):
    a, b = rgb(c), rgb(other)
    return hexc(tuple(x * (1 - share) + y * share for x, y in zip(a, b)))


def lighter(c, share=0.25):
    return mix(c, "#FFFFFF", share)


def darker(c, share=0.30):
    return mix(c, "#000000", share)


def f(v):
    """Short number text."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.ids = 0

    def uid(self, stem):
        self.ids += 1
        return f"{stem}{self.ids}"

    def linear(self, x1, y1, x2, y2, stops):
        """stops: [(offset 0..1, colour, opacity)]; coordinates in user space."""
        gid = self.uid("g")
        s = "".join(f'<stop offset="{f(o * 100)}%" stop-color="{c}" stop-opacity="{f(a)}"/>'
                    for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" '
                         f'x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, cx, cy, r, stops, fx=None, fy=None):
        gid = self.uid("r")
        s = "".join(f'<stop offset="{f(o * 100)}%" stop-color="{c}" stop-opacity="{f(a)}"/>'
                    for o, c, a in stops)
        focus = f' fx="{f(fx)}" fy="{f(fy)}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" '
                         f'cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{focus}>{s}</radialGradient>')
        return f"url(#{gid})"

    def add(self, element):
        self.body.append(element)

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return "\n".join([head, defs] + self.body + ["</svg>"]) + "\n"


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{v if isinstance(v, str) else f(v)}"')
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=r if r else None, ry=r if r else None, **kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, **kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)}/>'


def path(d, **kw):
    return f'<path {attrs(d=d, **kw)}/>'


def poly(points, **kw):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon {attrs(points=pts, **kw)}/>'


def top_rounded(x, y, w, h, r):
    """A rectangle with only its upper corners rounded."""
    return (f"M{f(x)},{f(y + h)} L{f(x)},{f(y + r)} A{f(r)},{f(r)} 0 0 1 {f(x + r)},{f(y)} "
            f"L{f(x + w - r)},{f(y)} A{f(r)},{f(r)} 0 0 1 {f(x + w)},{f(y + r)} L{f(x + w)},{f(y + h)} Z")


def band_path(x, y, w, h, r, sag):
    """Upper part of a rounded square whose lower edge bows down by `sag`."""
    return (f"M{f(x)},{f(y + h)} L{f(x)},{f(y + r)} A{f(r)},{f(r)} 0 0 1 {f(x + r)},{f(y)} "
            f"L{f(x + w - r)},{f(y)} A{f(r)},{f(r)} 0 0 1 {f(x + w)},{f(y + r)} L{f(x + w)},{f(y + h)} "
            f"Q{f(x + w / 2)},{f(y + h + sag)} {f(x)},{f(y + h)} Z")


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(turn + i * 180 / n)
        rr = outer if i % 2 == 0 else inner
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def arc_segment(cx, cy, r_in, r_out, a0, a1):
    """Ring piece between angles a0..a1 (degrees clockwise from 12 o'clock)."""
    def pt(rr, a):
        t = math.radians(a - 90)
        return cx + rr * math.cos(t), cy + rr * math.sin(t)
    large = 1 if a1 - a0 > 180 else 0
    x0, y0 = pt(r_out, a0)
    x1, y1 = pt(r_out, a1)
    x2, y2 = pt(r_in, a1)
    x3, y3 = pt(r_in, a0)
    return (f"M{f(x0)},{f(y0)} A{f(r_out)},{f(r_out)} 0 {large} 1 {f(x1)},{f(y1)} "
            f"L{f(x2)},{f(y2)} A{f(r_in)},{f(r_in)} 0 {large} 0 {f(x3)},{f(y3)} Z")


WRITTEN = []


def save(name, svg):
    target = os.path.join(IMAGE_DIR, name + ".svg")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w") as out:
        out.write(svg.text())
    WRITTEN.append(name)


# ---------------------------------------------------------------- shared pieces
def candy_body(s, x, y, w, h, r, face, edge_px=6, band=True, band_colour=None, gloss=True):
    """The house block/button: darker lower edge, face, lighter upper band, gloss."""
    edge = darker(face)
    s.add(rect(x, y, w, h, r, fill=edge))
    s.add(rect(x, y, w, h - edge_px, r, fill=face))
    if band:
        light = band_colour or lighter(face)
        s.add(path(band_path(x, y, w, (h - edge_px) / 3, r, (h - edge_px) * 0.04), fill=light))
    if gloss:
        s.add(rect(x + r * 0.7, y + h * 0.07, w * 0.28, h * 0.07, h * 0.035, fill="#FFFFFF",
                   fill_opacity=0.45))
        s.add(circle(x + r * 0.7 + w * 0.28 + h * 0.07, y + h * 0.07 + h * 0.035, h * 0.035,
                     fill="#FFFFFF", fill_opacity=0.45))


def coin(s, cx, cy, r):
    """Gold coin: rim, face, inner ring, embossed star and a shine."""
    s.add(circle(cx, cy + r * 0.08, r, fill=darker(GOLD_RIM, 0.2)))
    s.add(circle(cx, cy, r, fill=GOLD_RIM))
    face = s.linear(cx, cy - r, cx, cy + r, [(0, "#FFE39A", 1), (1, GOLD_FACE, 1)])
    s.add(circle(cx, cy - r * 0.04, r * 0.8, fill=face))
    s.add(circle(cx, cy - r * 0.04, r * 0.58, fill="none", stroke=GOLD_RIM, stroke_width=max(1, r * 0.1),
                 stroke_opacity=0.7))
    s.add(poly(star_points(cx, cy - r * 0.04, r * 0.38, r * 0.16), fill=GOLD_RIM))
    s.add(path(f"M{f(cx - r * 0.62)},{f(cy - r * 0.1)} A{f(r * 0.64)},{f(r * 0.64)} 0 0 1 "
               f"{f(cx - r * 0.1)},{f(cy - r * 0.64)}", fill="none", stroke="#FFFFFF",
               stroke_width=max(1, r * 0.12), stroke_linecap="round", stroke_opacity=0.85))


def gold_star(s, cx, cy, outer, inner_share=0.46, rim=True):
    pts = star_points(cx, cy, outer, outer * inner_share)
    if rim:
        s.add(poly([(x, y + outer * 0.07) for x, y in pts], fill=darker(GOLD_RIM, 0.25),
                   stroke=darker(GOLD_RIM, 0.25), stroke_width=outer * 0.12, stroke_linejoin="round"))
        s.add(poly(pts, fill=GOLD_RIM, stroke=GOLD_RIM, stroke_width=outer * 0.12, stroke_linejoin="round"))
    grad = s.linear(cx, cy - outer, cx, cy + outer, [(0, "#FFF1B8", 1), (0.5, GOLD_FACE, 1), (1, "#FFB52E", 1)])
    s.add(poly(star_points(cx, cy, outer * 0.9, outer * 0.9 * inner_share), fill=grad))
    # facet: the upper-left half of each point a touch lighter
    s.add(poly([(cx, cy)] + star_points(cx, cy, outer * 0.9, outer * 0.9 * inner_share)[7:10] +
               [star_points(cx, cy, outer * 0.9, outer * 0.9 * inner_share)[0]],
               fill="#FFFFFF", fill_opacity=0.28))


def glow_ring(s, cx, cy, size, colour, r, steps, crisp=4):
    """Soft glow around a rounded square: stacked strokes of falling opacity."""
    s.add(rect(cx - size / 2, cy - size / 2, size, size, r, fill="none", stroke=colour,
               stroke_width=crisp, stroke_opacity=0.95))
    for i, op in enumerate(steps):
        grow = (i + 1) * 5
        sz = size + grow * 2
        s.add(rect(cx - sz / 2, cy - sz / 2, sz, sz, r + grow, fill="none", stroke=colour,
                   stroke_width=5.5, stroke_opacity=op))


# ---------------------------------------------------------------- blocks
def block_style():
    style = {}
    for n, c in BLOCK_COLOURS.items():
        style[str(n)] = {"face": c, "edge": darker(c)}
    style["20"] = {"face": GOLD_FACE, "edge": darker(GOLD_RIM)}
    style["100"] = {"face": STAR_BLOCK, "edge": darker(STAR_BLOCK)}
    style["-1"] = {"face": GAME_OVER, "edge": darker(GAME_OVER)}
    return style


def make_blocks():
    for n, c in BLOCK_COLOURS.items():
        s = Svg(100, 100)
        candy_body(s, 0, 0, 100, 100, 18, c)
        save(f"block/{n}", s)

    # 20: gold gradient, diagonal shine, small crown over the number
    s = Svg(100, 100)
    edge = darker(GOLD_RIM)
    s.add(rect(0, 0, 100, 100, 18, fill=edge))
    face = s.linear(0, 0, 0, 94, [(0, "#FFE08A", 1), (0.45, GOLD_FACE, 1), (1, GOLD_RIM, 1)])
    s.add(rect(0, 0, 100, 94, 18, fill=face))
    s.add(path(band_path(0, 0, 100, 31, 18, 4), fill="#FFFFFF", fill_opacity=0.28))
    s.add(poly([(58, 0), (80, 0), (28, 94), (6, 94)], fill="#FFFFFF", fill_opacity=0.22))
    s.add(poly([(86, 0), (93, 0), (41, 94), (34, 94)], fill="#FFFFFF", fill_opacity=0.16))
    s.add(rect(3, 3, 94, 88, 15, fill="none", stroke="#FFF6D6", stroke_width=2.5, stroke_opacity=0.8))
    crown = [(38, 17), (36.5, 7.5), (43.5, 11.5), (50, 4), (56.5, 11.5), (63.5, 7.5), (62, 17)]
    s.add(poly(crown, fill="#FFFFFF", stroke=edge, stroke_width=2, stroke_linejoin="round"))
    s.add(rect(38, 15, 24, 3.8, 1.4, fill="#FFFFFF", stroke=edge, stroke_width=1.8))
    for x, y in ((36.5, 7.5), (50, 4), (63.5, 7.5)):
        s.add(circle(x, y, 2.2, fill=DANGER, stroke=edge, stroke_width=1))
    s.add(rect(14, 6, 22, 6, 3, fill="#FFFFFF", fill_opacity=0.6))
    save("block/20", s)

    # 100: star block
    s = Svg(100, 100)
    candy_body(s, 0, 0, 100, 100, 18, STAR_BLOCK, band_colour=lighter(STAR_BLOCK, 0.18))
    glow = s.radial(50, 48, 44, [(0, "#B388FF", 0.55), (1, "#B388FF", 0)])
    s.add(circle(50, 48, 44, fill=glow))
    gold_star(s, 50, 50, 35)
    for x, y, r in ((17, 22, 2.2), (83, 76, 1.8), (80, 20, 1.4), (20, 78, 1.4)):
        s.add(circle(x, y, r, fill="#FFFFFF", fill_opacity=0.8))
    save("block/100", s)

    # -1: grey, flat: no band and no gloss, the same silhouette
    s = Svg(100, 100)
    candy_body(s, 0, 0, 100, 100, 18, GAME_OVER, band=False, gloss=False)
    save("block/-1", s)

    with open(os.path.join(CONFIG_DIR, "blockStyle.json"), "w") as out:
        out.write("{\n" + ",\n".join(
            f'  "{k}": {{"face": "{v["face"]}", "edge": "{v["edge"]}"}}' for k, v in block_style().items())
            + "\n}\n")


def make_block_parts():
    # gold mark: 30 px coin
    s = Svg(30, 30)
    coin(s, 15, 14.4, 14)
    save("game/goldMark", s)

    # gift mark: ribbon across the top-left corner of a block, bow with a white knot
    s = Svg(56, 56)
    red, dark = DANGER, darker(DANGER, 0.3)
    s.add(poly([(0, 30), (30, 0), (48, 0), (0, 48)], fill=dark))
    s.add(poly([(0, 28), (28, 0), (45, 0), (0, 45)], fill=red))
    s.add(poly([(0, 30.5), (30.5, 0), (34, 0), (0, 34)], fill="#FFFFFF", fill_opacity=0.4))
    # the bow is drawn for a level ribbon and turned onto the diagonal
    light = lighter(red, 0.2)
    bow = []
    for sx in (1, -1):
        bow.append(path(f"M{f(sx * 2)},3 L{f(sx * 8)},13 L{f(sx * 5)},11.5 L{f(sx * 3)},14.5 L{f(-sx * 2)},4 Z",
                        fill=dark, stroke=dark, stroke_width=1.2, stroke_linejoin="round"))
    for sx in (1, -1):
        bow.append(path(f"M{f(sx * 3)},0 C{f(sx * 11)},-15 {f(sx * 25)},-13 {f(sx * 23)},-3 "
                        f"C{f(sx * 22)},6 {f(sx * 11)},8 {f(sx * 3)},0 Z",
                        fill=light, stroke=dark, stroke_width=2.2, stroke_linejoin="round"))
        bow.append(path(f"M{f(sx * 5)},0 C{f(sx * 10)},-7 {f(sx * 17)},-6 {f(sx * 16)},-2 "
                        f"C{f(sx * 14)},2 {f(sx * 9)},2 {f(sx * 5)},0 Z", fill=dark, fill_opacity=0.5))
    bow.append(circle(0, 0, 5.8, fill="#FFFFFF", stroke=dark, stroke_width=1.8))
    s.add('<g transform="translate(19.5 19.5) rotate(-45)">' + "".join(bow) + "</g>")
    save("game/giftMark", s)

    # link: a short metal bar over the seam of two blocks; turned 90 degrees for a column.
    # It reaches 15 units into each block, clear of the numbers.
    s = Svg(44, 26)
    s.add(rect(1.5, 3, 41, 22, 9, fill="#000000", fill_opacity=0.3))
    body = s.linear(0, 1.5, 0, 23, [(0, "#F2F4FA", 1), (0.45, METAL, 1), (1, "#A4AAC0", 1)])
    s.add(rect(1.5, 1.5, 41, 21, 9, fill=body, stroke=METAL_LINE, stroke_width=3))
    s.add(rect(11, 5, 22, 3, 1.5, fill="#FFFFFF", fill_opacity=0.75))
    for x in (10.5, 33.5):
        s.add(circle(x, 12.5, 4.2, fill=METAL_LINE))
        s.add(circle(x - 0.8, 11.7, 1.9, fill="#E6E9F2"))
    save("game/link", s)

    # highest block: soft gold glow ring around a block
    s = Svg(150, 150)
    inner = s.radial(75, 75, 75, [(0.6, GOLD_FACE, 0), (0.7, GOLD_FACE, 0.35), (1, GOLD_FACE, 0)])
    s.add(circle(75, 75, 75, fill=inner))
    glow_ring(s, 75, 75, 106, GOLD_FACE, 21, [0.5, 0.3, 0.17, 0.08])
    s.add(rect(75 - 53, 75 - 53, 106, 106, 21, fill="none", stroke="#FFFFFF", stroke_width=1.6,
               stroke_opacity=0.9))
    save("game/highest", s)


# ---------------------------------------------------------------- game screen
def sky(s, w, h, top, bottom, seed, tints, glow=None):
    g = s.linear(0, 0, 0, h, [(0, top, 1), (1, bottom, 1)])
    s.add(rect(0, 0, w, h, fill=g))
    if glow:
        gx, gy, gr, gc, ga = glow
        rg = s.radial(gx, gy, gr, [(0, gc, ga), (1, gc, 0)])
        s.add(circle(gx, gy, gr, fill=rg))
    rng = random.Random(seed)
    cell = 120
    for row in range(h // cell + 1):
        for col in range(w // cell + 1):
            if rng.random() < 0.5:
                continue
            size = rng.uniform(30, 84)
            cx = col * cell + cell / 2 + rng.uniform(-30, 30) + (cell / 2 if row % 2 else 0)
            cy = row * cell + cell / 2 + rng.uniform(-30, 30)
            angle = rng.uniform(-18, 18)
            x, y = cx - size / 2, cy - size / 2
            tf = f"rotate({f(angle)} {f(cx)} {f(cy)})"
            kind = rng.random()
            if kind < 0.18:
                s.add(rect(x, y, size, size, size * 0.18, transform=tf, fill=rng.choice(tints),
                           fill_opacity=rng.uniform(0.05, 0.08)))
            elif kind < 0.55:
                s.add(rect(x, y, size, size, size * 0.18, transform=tf, fill="none", stroke="#FFFFFF",
                           stroke_width=3, stroke_opacity=rng.uniform(0.03, 0.05)))
            else:
                s.add(rect(x, y, size, size, size * 0.18, transform=tf, fill="#FFFFFF",
                           fill_opacity=rng.uniform(0.015, 0.035)))
    # a few far stars, mostly in the upper half
    for _ in range(46):
        x, y = rng.uniform(8, w - 8), 8 + (h - 16) * rng.random() ** 2
        s.add(circle(x, y, rng.uniform(0.8, 2.1), fill="#FFFFFF", fill_opacity=rng.uniform(0.18, 0.5)))


# board geometry in the design space: cell (r, c) centre = (-270.5 + 109c, -402.5 + 109r)
CELL, BLOCK = 109, 100
WELL_LEFT, WELL_RIGHT, WELL_BOTTOM, WELL_TOP = -330, 334, -462, 420
WELL_W, WELL_H = WELL_RIGHT - WELL_LEFT, WELL_TOP - WELL_BOTTOM


def make_board():
    s = Svg(WELL_W, WELL_H)
    s.add(rect(0, 0, WELL_W, WELL_H, 28, fill=WELL, fill_opacity=0.88))
    s.add(rect(1.5, 1.5, WELL_W - 3, WELL_H - 3, 26.5, fill="none", stroke=PANEL_BORDER, stroke_width=3,
               stroke_opacity=0.55))
    save("game/well", s)

    s = Svg(WELL_W, WELL_H)
    s.add(rect(0, 0, WELL_W, WELL_H, 28, fill=WELL, fill_opacity=0.88))
    s.add(rect(1.5, 1.5, WELL_W - 3, WELL_H - 3, 26.5, fill="none", stroke=PANEL_BORDER, stroke_width=3,
               stroke_opacity=0.55))
    for r in range(8):
        for c in range(6):
            x = -270.5 + CELL * c - WELL_LEFT
            y = WELL_TOP - (-402.5 + CELL * r)
            s.add(rect(x - 50, y - 50, 100, 100, 16, fill=SLOT))
            s.add(path(top_rounded(x - 50, y - 50, 100, 6, 6), fill="#000000", fill_opacity=0.18))
    save("game/board", s)

    s = Svg(100, 100)
    s.add(rect(0, 0, 100, 100, 16, fill=SLOT))
    s.add(path(top_rounded(0, 0, 100, 6, 6), fill="#000000", fill_opacity=0.18))
    save("game/cell", s)

    # danger alarm: red glow hanging from the well's top edge
    s = Svg(WELL_W, 130)
    g = s.linear(0, 0, 0, 130, [(0, DANGER, 0.7), (0.12, DANGER, 0.3), (0.5, DANGER, 0.1), (1, DANGER, 0)])
    s.add(path(top_rounded(0, 0, WELL_W, 130, 28), fill=g))
    s.add(path(f"M0,34 L0,28 A28,28 0 0 1 28,0 L{WELL_W - 28},0 A28,28 0 0 1 {WELL_W},28 L{WELL_W},34",
               fill="none", stroke="#FF8A9C", stroke_width=5, stroke_opacity=0.95))
    save("game/alarm", s)

    # row highlights: bomb (red) and relive (cyan); sized by the game to the rows
    for name, c in (("game/boomSelect", DANGER), ("game/reliveSelect", SECONDARY)):
        s = Svg(680, 327)
        s.add(rect(3, 3, 674, 321, 22, fill=c, fill_opacity=0.13, stroke=c, stroke_width=6))
        s.add(rect(10, 10, 660, 307, 16, fill="none", stroke="#FFFFFF", stroke_width=2, stroke_opacity=0.5))
        save(name, s)


def make_backgrounds():
    s = Svg(720, 1600)
    sky(s, 720, 1600, BG_TOP, BG_BOTTOM, 7, ["#6FCF97", "#56CCF2", "#BB6BD9", "#F2994A", "#F2C94C"],
        glow=(360, 820, 560, "#3E478A", 0.35))
    save("game/bg", s)


def pill(s, x, y, w, h, fill, opacity=1.0, stroke=None, sw=0):
    s.add(rect(x, y, w, h, h / 2, fill=fill, fill_opacity=opacity if opacity < 1 else None,
               stroke=stroke, stroke_width=sw if stroke else None))


def make_time_bar():
    s = Svg(622, 28)
    pill(s, 1, 1, 620, 26, WELL, 0.92, PANEL_BORDER, 2)
    save("game/timeBack", s)

    for name, c0, c1 in (("game/timeFill", "#4CD964", "#B4EC51"), ("game/timePlus", SECONDARY, "#8BE8FF")):
        s = Svg(610, 18)
        g = s.linear(0, 0, 610, 0, [(0, c0, 1), (1, c1, 1)])
        pill(s, 0, 0, 610, 18, g)
        s.add(rect(8, 3, 594, 4, 2, fill="#FFFFFF", fill_opacity=0.5))
        s.add(rect(0, 13, 610, 5, 2.5, fill="#000000", fill_opacity=0.12))
        save(name, s)

    # clock icon at the bar's left end
    s = Svg(56, 56)
    s.add(rect(22, 2, 12, 7, 2, fill=PRIMARY_EDGE))
    s.add(rect(8, 8, 12, 7, 3, fill=PRIMARY_EDGE, transform="rotate(-40 14 11)"))
    s.add(rect(36, 8, 12, 7, 3, fill=PRIMARY_EDGE, transform="rotate(40 42 11)"))
    s.add(circle(28, 32, 23, fill=PRIMARY_EDGE))
    s.add(circle(28, 30.5, 22, fill=PRIMARY))
    s.add(circle(28, 31, 16.5, fill="#FFFFFF"))
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 12.5 if i % 3 else 11
        s.add(f'<line {attrs(x1=28 + r0 * math.sin(a), y1=31 - r0 * math.cos(a), x2=28 + 14.5 * math.sin(a), y2=31 - 14.5 * math.cos(a), stroke=PANEL, stroke_width=1.8, stroke_linecap="round")}/>')
    s.add(f'<line {attrs(x1=28, y1=31, x2=28, y2=20, stroke=PANEL, stroke_width=3, stroke_linecap="round")}/>')
    s.add(f'<line {attrs(x1=28, y1=31, x2=36, y2=35, stroke=DANGER, stroke_width=3, stroke_linecap="round")}/>')
    s.add(circle(28, 31, 2.6, fill=PANEL))
    save("game/clock", s)


def round_button(s, cx, cy, r, face, edge=None):
    edge = edge or darker(face)
    s.add(circle(cx, cy + r * 0.08, r, fill=edge))
    s.add(circle(cx, cy, r, fill=face))
    band = s.linear(cx, cy - r, cx, cy, [(0, lighter(face, 0.3), 1), (1, face, 1)])
    s.add(path(f"M{f(cx - r * 0.92)},{f(cy - r * 0.38)} A{f(r)},{f(r)} 0 0 1 {f(cx + r * 0.92)},{f(cy - r * 0.38)} "
               f"Q{f(cx)},{f(cy - r * 0.22)} {f(cx - r * 0.92)},{f(cy - r * 0.38)} Z", fill=band))


def square_button(s, x, y, w, h, r, face, edge=None, border=None, edge_px=6):
    edge = edge or darker(face)
    s.add(rect(x, y, w, h, r, fill=edge))
    s.add(rect(x, y, w, h - edge_px, r, fill=face, stroke=border, stroke_width=4 if border else None))
    s.add(path(band_path(x + 2, y + 2, w - 4, (h - edge_px) / 3, r - 2, 3), fill=lighter(face, 0.12)))


def make_buttons():
    # pause (top left)
    s = Svg(84, 84)
    square_button(s, 2, 2, 80, 80, 24, "#343D7A", edge="#1E2452")
    s.add(rect(28, 22, 9, 32, 4, fill="#FFFFFF"))
    s.add(rect(47, 22, 9, 32, 4, fill="#FFFFFF"))
    save("game/pause", s)

    # prop slot (112 rounded)
    s = Svg(112, 112)
    square_button(s, 2, 2, 108, 108, 28, PANEL, edge="#1A1F45", border=PANEL_BORDER)
    save("game/propSlot", s)

    # padlock for a locked prop
    s = Svg(56, 64)
    s.add(path("M15,30 L15,20 A13,13 0 0 1 41,20 L41,30", fill="none", stroke=TEXT_OFF, stroke_width=7,
               stroke_linecap="round"))
    s.add(rect(6, 27, 44, 34, 9, fill="#4A5180"))
    s.add(rect(6, 27, 44, 30, 9, fill=TEXT_2))
    s.add(circle(28, 40, 5, fill=PANEL))
    s.add(rect(25.5, 41, 5, 10, 2.5, fill=PANEL))
    save("game/lock", s)

    # count badge
    s = Svg(44, 44)
    s.add(circle(22, 23, 19, fill=darker(DANGER)))
    s.add(circle(22, 21.5, 19, fill=DANGER, stroke="#FFFFFF", stroke_width=3))
    save("ui/badge", s)

    # gold pill behind the coin and amount
    s = Svg(200, 56)
    pill(s, 1, 1, 198, 54, WELL, 0.85, PANEL_BORDER, 2)
    save("ui/goldPill", s)

    s = Svg(60, 60)
    coin(s, 30, 28.5, 27)
    save("ui/coin", s)

    # a heap of coins for the gold-shortage offer: a soft glow, then back coins before front ones
    s = Svg(190, 150)
    s.add(circle(95, 80, 70, fill=GOLD_FACE, fill_opacity=0.18))
    for cx, cy, r in ((55, 62, 30), (135, 62, 30), (95, 48, 32), (40, 100, 30), (150, 100, 30),
                      (72, 96, 34), (118, 96, 34), (95, 112, 34)):
        coin(s, cx, cy, r)
    save("ui/coinHeap", s)

    # video-gold button: green round button, a coin and a play mark
    s = Svg(80, 80)
    round_button(s, 40, 38, 36, VIDEO, VIDEO_EDGE)
    coin(s, 37, 39, 21)
    s.add(circle(60, 58, 13, fill="#FFFFFF", stroke=VIDEO_EDGE, stroke_width=2.5))
    s.add(poly([(56, 51.5), (56, 64.5), (67, 58)], fill=VIDEO_EDGE))
    save("game/videoGold", s)

    # pop-up buttons: primary, secondary, video, danger
    for name, face, edge in (("ui/btnPrimary", PRIMARY, PRIMARY_EDGE), ("ui/btnSecondary", SECONDARY, SECONDARY_EDGE),
                             ("ui/btnVideo", VIDEO, VIDEO_EDGE), ("ui/btnDanger", DANGER, darker(DANGER))):
        s = Svg(300, 100)
        s.add(rect(0, 0, 300, 100, 30, fill=edge))
        s.add(rect(0, 0, 300, 94, 30, fill=face))
        s.add(path(band_path(0, 0, 300, 32, 30, 3), fill=lighter(face, 0.2)))
        s.add(rect(26, 9, 80, 8, 4, fill="#FFFFFF", fill_opacity=0.5))
        if name == "ui/btnVideo":
            s.add(circle(52, 47, 22, fill="#FFFFFF", fill_opacity=0.25))
            s.add(poly([(44, 34), (44, 60), (66, 47)], fill="#FFFFFF", stroke="#FFFFFF", stroke_width=3,
                       stroke_linejoin="round"))
        save(name, s)

    # close: danger round with a white cross
    s = Svg(80, 80)
    round_button(s, 40, 38, 36, DANGER)
    s.add(path("M27,25 L53,51 M53,25 L27,51", stroke="#FFFFFF", stroke_width=8, stroke_linecap="round",
               fill="none"))
    save("ui/close", s)

    # white play triangle
    s = Svg(40, 40)
    s.add(poly([(10, 6), (10, 34), (34, 20)], fill="#FFFFFF", stroke="#FFFFFF", stroke_width=4,
               stroke_linejoin="round"))
    save("ui/play", s)

    # pop-up panel, title ribbon, dim
    s = Svg(600, 600)
    s.add(rect(0, 8, 600, 592, 32, fill="#000000", fill_opacity=0.25))
    s.add(rect(2, 2, 596, 590, 30, fill=PANEL, stroke=PANEL_BORDER, stroke_width=4))
    s.add(rect(18, 18, 564, 40, 20, fill="#FFFFFF", fill_opacity=0.04))
    save("ui/panel", s)

    s = Svg(460, 100)
    tail = darker(PRIMARY, 0.22)
    s.add(poly([(0, 30), (70, 30), (70, 86), (0, 86), (20, 58)], fill=tail))
    s.add(poly([(460, 30), (390, 30), (390, 86), (460, 86), (440, 58)], fill=tail))
    s.add(poly([(52, 86), (70, 86), (70, 98)], fill=darker(PRIMARY, 0.45)))
    s.add(poly([(408, 86), (390, 86), (390, 98)], fill=darker(PRIMARY, 0.45)))
    s.add(rect(52, 6, 356, 80, 16, fill=PRIMARY_EDGE))
    s.add(rect(52, 6, 356, 74, 16, fill=PRIMARY))
    s.add(path(band_path(52, 6, 356, 25, 16, 2), fill=lighter(PRIMARY, 0.2)))
    save("ui/ribbon", s)

    s = Svg(72, 160)
    s.add(rect(0, 0, 72, 160, fill="#000000", fill_opacity=0.62))
    save("ui/dim", s)


def switch_icon(s, kind, colour):
    """The symbol of a pause-window switch, drawn around (55, 53) of a 110 box."""
    if kind == "bgm":  # two beamed notes
        s.add(path("M44,34 L72,28 L72,66", fill="none", stroke=colour, stroke_width=6, stroke_linejoin="round"))
        s.add(path("M44,34 L44,72", fill="none", stroke=colour, stroke_width=6))
        s.add(ellipse(38, 72, 9, 7, fill=colour))
        s.add(ellipse(66, 66, 9, 7, fill=colour))
    elif kind == "sfx":  # a speaker with two waves
        s.add(poly([(30, 45), (42, 45), (56, 33), (56, 73), (42, 61), (30, 61)], fill=colour,
                   stroke=colour, stroke_width=3, stroke_linejoin="round"))
        s.add(path("M64,44 Q70,53 64,62", fill="none", stroke=colour, stroke_width=5, stroke_linecap="round"))
        s.add(path("M71,37 Q82,53 71,69", fill="none", stroke=colour, stroke_width=5, stroke_linecap="round"))
    else:  # a phone with shaking marks
        s.add(rect(42, 30, 26, 46, 6, fill="none", stroke=colour, stroke_width=5))
        s.add(circle(55, 68, 3, fill=colour))
        for x, d in ((32, -1), (78, 1)):
            s.add(path(f"M{x},42 L{x + 4 * d},48 L{x},54 L{x + 4 * d},60", fill="none", stroke=colour,
                       stroke_width=4, stroke_linecap="round", stroke_linejoin="round"))


def make_popups():
    # pause switches: an off look under an "on" look that shows while the switch is on
    for kind in ("bgm", "sfx", "vib"):
        s = Svg(110, 110)
        round_button(s, 55, 53, 49, PANEL, "#1A1F45")
        s.add(circle(55, 53, 49, fill="none", stroke=PANEL_BORDER, stroke_width=4))
        switch_icon(s, kind, TEXT_OFF)
        s.add(path("M30,28 L80,78", stroke=DANGER, stroke_width=7, stroke_linecap="round", fill="none"))
        save(f"popup/{kind}", s)
        s = Svg(110, 110)
        round_button(s, 55, 53, 49, SECONDARY, SECONDARY_EDGE)
        switch_icon(s, kind, "#FFFFFF")
        save(f"popup/{kind}On", s)

    # relive countdown: a dark track and a gold ring that the window drains clockwise
    for name, lit in (("popup/ringBack", False), ("popup/ring", True)):
        s = Svg(220, 220)
        if lit:
            g = s.linear(0, 0, 0, 220, [(0, "#FFE39A", 1), (1, GOLD_RIM, 1)])
            s.add(circle(110, 110, 96, fill="none", stroke=g, stroke_width=20))
        else:
            s.add(circle(110, 110, 96, fill="none", stroke=WELL, stroke_width=26))
            s.add(circle(110, 110, 80, fill=PANEL, stroke=PANEL_BORDER, stroke_width=3))
        save(name, s)


def make_star_button():
    s = Svg(112, 112)
    round_button(s, 56, 54, 50, PANEL, "#1A1F45")
    s.add(circle(56, 54, 50, fill="none", stroke=PANEL_BORDER, stroke_width=4))
    save("game/starBtn", s)

    # ring meter: six segments from 12 o'clock, clockwise; the lit one is filled radially
    for name, lit in (("game/starRingBack", False), ("game/starRing", True)):
        s = Svg(136, 136)
        fill = s.linear(0, 0, 0, 136, [(0, "#FFE39A", 1), (1, GOLD_RIM, 1)]) if lit else WELL
        for i in range(6):
            d = arc_segment(68, 68, 55, 66, i * 60 + 3.5, (i + 1) * 60 - 3.5)
            if lit:
                s.add(path(d, fill=fill, stroke=darker(GOLD_RIM, 0.15), stroke_width=1.5))
            else:
                s.add(path(d, fill=fill, stroke=PANEL_BORDER, stroke_width=2))
        save(name, s)

    s = Svg(84, 84)
    gold_star(s, 42, 43, 36)
    save("game/star", s)

    s = Svg(84, 84)
    pts = star_points(42, 43, 34, 34 * 0.46)
    s.add(poly(pts, fill="#454C7E", stroke=TEXT_OFF, stroke_width=4, stroke_linejoin="round"))
    save("game/starGrey", s)

    s = Svg(112, 112)
    s.add(circle(56, 54, 50, fill=WELL, fill_opacity=0.45))
    save("game/starLock", s)

    s = Svg(160, 160)
    g = s.radial(80, 80, 80, [(0, GOLD_FACE, 0.7), (0.45, GOLD_FACE, 0.28), (1, GOLD_FACE, 0)])
    s.add(circle(80, 80, 80, fill=g))
    save("game/starGlow", s)


def make_props():
    # 0: extra time, stopwatch with a plus
    s = Svg(96, 96)
    s.add(rect(40, 4, 16, 10, 3, fill=SECONDARY_EDGE))
    s.add(rect(44, 10, 8, 8, fill=SECONDARY_EDGE))
    s.add(rect(70, 14, 10, 12, 3, fill=SECONDARY_EDGE, transform="rotate(45 75 20)"))
    s.add(circle(48, 54, 37, fill=SECONDARY_EDGE))
    s.add(circle(48, 52, 36, fill=SECONDARY))
    s.add(circle(48, 53, 28, fill="#FFFFFF"))
    s.add(path(f"M48,53 L48,25 A28,28 0 0 1 {f(48 + 28 * math.sin(math.radians(110)))},{f(53 - 28 * math.cos(math.radians(110)))} Z",
               fill="#BDF1FF"))
    for i in range(12):
        a = math.radians(i * 30)
        s.add(f'<line {attrs(x1=48 + 22 * math.sin(a), y1=53 - 22 * math.cos(a), x2=48 + 25.5 * math.sin(a), y2=53 - 25.5 * math.cos(a), stroke=PANEL, stroke_width=2.4, stroke_linecap="round")}/>')
    s.add(f'<line {attrs(x1=48, y1=53, x2=48, y2=33, stroke=PANEL, stroke_width=4, stroke_linecap="round")}/>')
    s.add(f'<line {attrs(x1=48, y1=53, x2=61, y2=60, stroke=PANEL, stroke_width=4, stroke_linecap="round")}/>')
    s.add(circle(48, 53, 4, fill=DANGER))
    s.add(circle(74, 76, 16, fill=VIDEO_EDGE))
    s.add(circle(74, 74.5, 15, fill=VIDEO, stroke="#FFFFFF", stroke_width=2.5))
    s.add(path("M74,66 L74,83 M65.5,74.5 L82.5,74.5", stroke="#FFFFFF", stroke_width=4.5, stroke_linecap="round"))
    save("prop/0", s)

    # 1: scissors
    s = Svg(96, 96)
    blade = s.linear(0, 0, 96, 0, [(0, "#F2F4FA", 1), (1, METAL, 1)])
    s.add(poly([(44, 54), (82, 8), (88, 12), (54, 60)], fill=blade, stroke=METAL_LINE, stroke_width=2.5,
               stroke_linejoin="round"))
    s.add(poly([(52, 54), (14, 8), (8, 12), (42, 60)], fill=blade, stroke=METAL_LINE, stroke_width=2.5,
               stroke_linejoin="round"))
    for cx, cy, rot in ((30, 72, -25), (66, 72, 25)):
        s.add(ellipse(cx, cy + 2, 17, 14, transform=f"rotate({rot} {cx} {cy})", fill=darker(DANGER)))
        s.add(ellipse(cx, cy, 17, 14, transform=f"rotate({rot} {cx} {cy})", fill=DANGER))
        s.add(ellipse(cx, cy, 9, 7, transform=f"rotate({rot} {cx} {cy})", fill=PANEL))
        s.add(ellipse(cx - 4, cy - 6, 5, 2.5, transform=f"rotate({rot} {cx} {cy})", fill="#FFFFFF",
                      fill_opacity=0.55))
    s.add(circle(48, 52, 5.5, fill=METAL_LINE, stroke="#FFFFFF", stroke_width=2))
    save("prop/1", s)

    # 2: bomb
    s = Svg(96, 96)
    s.add(path("M62,28 Q70,10 84,14", fill="none", stroke="#C9A36A", stroke_width=5, stroke_linecap="round"))
    s.add(rect(54, 22, 18, 14, 4, fill="#5A6080", transform="rotate(40 63 29)"))
    body = s.radial(38, 48, 44, [(0, "#5A6394", 1), (0.6, "#2B3055", 1), (1, "#181B36", 1)], fx=34, fy=44)
    s.add(circle(44, 58, 34, fill=body))
    s.add(ellipse(32, 46, 10, 6, transform="rotate(-40 32 46)", fill="#FFFFFF", fill_opacity=0.45))
    s.add(poly(star_points(85, 13, 11, 4.5, n=6), fill=GOLD_FACE))
    s.add(poly(star_points(85, 13, 6, 2.5, n=6), fill="#FFFFFF"))
    save("prop/2", s)

    # 3: gold reward, a stack of coins
    s = Svg(96, 96)
    for i, (x, y) in enumerate(((34, 74), (62, 74), (48, 60))):
        s.add(ellipse(x, y + 6, 20, 9, fill=darker(GOLD_RIM, 0.2)))
        s.add(rect(x - 20, y - 6, 40, 12, fill=darker(GOLD_RIM, 0.2)))
        s.add(ellipse(x, y - 6, 20, 9, fill=GOLD_RIM))
        s.add(ellipse(x, y - 6, 15, 6.2, fill=GOLD_FACE))
    coin(s, 50, 30, 22)
    save("prop/3", s)


def make_guide():
    # finger: a pointing hand, fingertip at the top left
    s = Svg(96, 120)
    hand = "#FFFFFF"
    line = PANEL
    s.add(path("M30,10 C30,2 44,2 44,10 L44,50 L50,47 C56,44 62,48 62,54 L66,51 C72,48 78,53 77,59 "
               "L80,57 C86,55 91,60 90,66 L88,88 C86,104 74,114 58,114 L48,114 C36,114 28,106 24,96 "
               "L12,70 C9,63 16,57 22,62 L30,72 Z",
               fill=hand, stroke=line, stroke_width=5, stroke_linejoin="round"))
    s.add(path("M44,50 L44,66 M62,54 L62,68 M77,59 L77,70", fill="none", stroke=line, stroke_width=3.5,
               stroke_linecap="round"))
    s.add(path("M33,12 L33,40", fill="none", stroke="#DDE2F2", stroke_width=4, stroke_linecap="round"))
    save("game/finger", s)

    s = Svg(124, 124)
    glow_ring(s, 62, 62, 106, "#FFFFFF", 20, [0.35, 0.15])
    save("game/guideFrame", s)


def make_banners():
    # tip pill
    s = Svg(560, 60)
    pill(s, 1, 1, 558, 58, WELL, 0.82, PANEL_BORDER, 2)
    save("game/tip", s)

    # combo banner: a burst behind the word and number
    s = Svg(560, 280)
    g = s.radial(280, 140, 200, [(0, GOLD_FACE, 0.5), (0.5, PRIMARY, 0.18), (1, PRIMARY, 0)])
    for i in range(14):
        a0 = math.radians(i * 360 / 14)
        a1 = math.radians(i * 360 / 14 + 9)
        s.add(poly([(280, 140), (280 + 300 * math.cos(a0), 140 + 150 * math.sin(a0)),
                    (280 + 300 * math.cos(a1), 140 + 150 * math.sin(a1))], fill=GOLD_FACE, fill_opacity=0.1))
    s.add(ellipse(280, 140, 280, 140, fill=g))
    save("game/combo", s)


def make_common():
    # video mark
    s = Svg(60, 44)
    s.add(rect(1, 3, 58, 40, 12, fill=VIDEO_EDGE))
    s.add(rect(1, 1, 58, 38, 12, fill=VIDEO))
    s.add(path(band_path(3, 3, 54, 12, 10, 1), fill=lighter(VIDEO, 0.2)))
    s.add(poly([(24, 11), (24, 29), (39, 20)], fill="#FFFFFF", stroke="#FFFFFF", stroke_width=3,
               stroke_linejoin="round"))
    save("common/video", s)

    s = Svg(72, 72)
    pts = star_points(36, 38, 31, 31 * 0.47)
    s.add(poly(pts, fill="#3B4275", stroke=TEXT_OFF, stroke_width=4, stroke_linejoin="round"))
    save("common/star_0", s)

    s = Svg(72, 72)
    gold_star(s, 36, 37, 31, inner_share=0.47)
    save("common/star_1", s)

    for name, face, border, band_op in (("common/enable", "#3E478A", GOLD_FACE, 0.1),
                                        ("common/disable", "#262C57", "#3A4170", 0.04)):
        s = Svg(140, 160)
        s.add(rect(2, 6, 136, 152, 22, fill="#000000", fill_opacity=0.25))
        s.add(rect(2, 2, 136, 152, 22, fill=face, stroke=border, stroke_width=4))
        s.add(path(band_path(6, 6, 128, 46, 18, 3), fill="#FFFFFF", fill_opacity=band_op))
        save(name, s)

    # the floating message's pill: opaque and rimmed in gold, so it reads over any block
    s = Svg(560, 88)
    pill(s, 2, 6, 556, 80, "#000000", 0.35)
    pill(s, 2, 2, 556, 80, WELL, 1.0, GOLD_FACE, 3)
    save("common/floatMsgBg", s)


def make_daily():
    # sign-in day card: a raised panel tile; today's card glows gold
    for name, border, glow in (("sign/card", PANEL_BORDER, 0.0), ("sign/cardToday", GOLD_FACE, 0.12)):
        s = Svg(190, 330)
        s.add(rect(2, 8, 186, 320, 26, fill="#000000", fill_opacity=0.25))
        s.add(rect(2, 2, 186, 320, 26, fill="#323A70", stroke=border, stroke_width=4))
        s.add(rect(10, 166, 170, 146, 18, fill="#262C57"))
        s.add(path(band_path(6, 6, 178, 40, 22, 3), fill="#FFFFFF", fill_opacity=0.06 + glow))
        save(name, s)
    # the seventh day spans the panel
    s = Svg(600, 250)
    s.add(rect(2, 8, 596, 240, 30, fill="#000000", fill_opacity=0.25))
    s.add(rect(2, 2, 596, 240, 30, fill="#323A70", stroke=GOLD_FACE, stroke_width=4))
    s.add(rect(410, 14, 176, 220, 20, fill="#262C57"))
    s.add(path(band_path(6, 6, 588, 44, 26, 3), fill="#FFFFFF", fill_opacity=0.08))
    save("sign/cardWide", s)
    # taken: a round green badge with a white tick
    s = Svg(80, 80)
    s.add(circle(40, 43, 36, fill=VIDEO_EDGE))
    s.add(circle(40, 40, 36, fill=VIDEO))
    s.add(path("M22 41 L35 54 L59 28", fill="none", stroke="#FFFFFF", stroke_width=9,
               stroke_linecap="round", stroke_linejoin="round"))
    save("sign/signed", s)
    # challenge bar: a dark rounded track and its gold fill
    s = Svg(40, 760)
    s.add(rect(2, 2, 36, 756, 18, fill=WELL, fill_opacity=0.9, stroke=PANEL_BORDER, stroke_width=3))
    save("challenge/track", s)
    s = Svg(27, 740)
    g = s.linear(0, 0, 27, 0, [(0, GOLD_RIM, 1), (0.5, GOLD_FACE, 1), (1, GOLD_RIM, 1)])
    s.add(rect(0, 0, 27, 740, 13, fill=g))
    save("challenge/bar", s)


def four_point(c, reach, bulge):
    """A four-point star about (c, c): points `reach` out, sides bowed in to `bulge`."""
    a, b = c - reach, c + reach
    return (f"M{c},{a} Q{c + bulge},{c - bulge} {b},{c} Q{c + bulge},{c + bulge} {c},{b} "
            f"Q{c - bulge},{c + bulge} {a},{c} Q{c - bulge},{c - bulge} {c},{a} Z")


def soft_twinkle(size, reach, bulge, core_stops):
    """A white four-point star over a soft round core."""
    s = Svg(size, size)
    c = size // 2
    s.add(circle(c, c, c, fill=s.radial(c, c, c, core_stops)))
    s.add(path(four_point(c, reach, bulge), fill="#FFFFFF"))
    return s


def make_fx():
    # sparkles are white so that a tint colours them
    s = soft_twinkle(120, 56, 4, [(0, "#FFFFFF", 0.9), (0.35, "#FFFFFF", 0.3), (1, "#FFFFFF", 0)])
    save("fx/sparkle_0", s)

    s = Svg(120, 120)
    g = s.radial(60, 60, 46, [(0, "#FFFFFF", 0.8), (0.4, "#FFFFFF", 0.25), (1, "#FFFFFF", 0)])
    s.add(circle(60, 60, 46, fill=g))
    s.add(path(four_point(60, 46, 3), fill="#FFFFFF",
               transform="rotate(45 60 60)"))
    for a in range(0, 360, 90):
        t = math.radians(a)
        s.add(circle(60 + 44 * math.cos(t), 60 + 44 * math.sin(t), 4, fill="#FFFFFF"))
    save("fx/sparkle_1", s)

    # Effect pieces, white so a part's tint gives them the block's colour.
    s = Svg(96, 32)  # a streak pointing right, thrown along its length
    g = s.linear(0, 16, 96, 16, [(0, "#FFFFFF", 0), (0.55, "#FFFFFF", 0.85), (1, "#FFFFFF", 1)])
    s.add(path("M0,16 Q60,9 96,16 Q60,23 0,16 Z", fill=g))
    s.add(ellipse(78, 16, 14, 5, fill="#FFFFFF"))
    save("fx/spark", s)

    s = soft_twinkle(64, 30, 3, [(0, "#FFFFFF", 0.9), (0.4, "#FFFFFF", 0.25), (1, "#FFFFFF", 0)])
    save("fx/twinkle", s)

    s = Svg(32, 32)
    g = s.radial(16, 16, 16, [(0, "#FFFFFF", 1), (0.55, "#FFFFFF", 0.9), (1, "#FFFFFF", 0)])
    s.add(circle(16, 16, 16, fill=g))
    save("fx/dot", s)

    s = Svg(200, 200)  # a crisp ring with a soft halo either side
    for width, op in ((26, 0.12), (18, 0.22), (10, 0.5)):
        s.add(circle(100, 100, 84, fill="none", stroke="#FFFFFF", stroke_width=width, stroke_opacity=op))
    s.add(circle(100, 100, 84, fill="none", stroke="#FFFFFF", stroke_width=5))
    save("fx/ring", s)

    s = Svg(200, 200)
    g = s.radial(100, 100, 100, [(0, "#FFFFFF", 1), (0.25, "#FFFFFF", 0.75), (0.6, "#FFFFFF", 0.22),
                                 (1, "#FFFFFF", 0)])
    s.add(circle(100, 100, 100, fill=g))
    save("fx/glow", s)

    s = Svg(240, 240)  # rays of alternating length, fading outward
    g = s.radial(120, 120, 120, [(0, "#FFFFFF", 1), (0.45, "#FFFFFF", 0.6), (1, "#FFFFFF", 0)])
    for i in range(16):
        a = math.radians(i * 360 / 16)
        reach = 118 if i % 2 == 0 else 80
        half = math.radians(4.5 if i % 2 == 0 else 3.5)
        s.add(poly([(120 + 10 * math.cos(a + math.pi / 2), 120 + 10 * math.sin(a + math.pi / 2)),
                    (120 + reach * math.cos(a - half), 120 + reach * math.sin(a - half)),
                    (120 + reach * math.cos(a + half), 120 + reach * math.sin(a + half)),
                    (120 + 10 * math.cos(a - math.pi / 2), 120 + 10 * math.sin(a - math.pi / 2))], fill=g))
    save("fx/starburst", s)

    s = Svg(120, 120)  # a gold star that needs no tint
    gold_star(s, 60, 62, 54, inner_share=0.47)
    save("fx/star", s)


def make_skill_fx():
    """Pieces of the star beam, the cut and the in-round gift."""
    s = Svg(64, 320)  # a tapering trail, head at the top, fading to nothing at the tail
    g = s.linear(32, 0, 32, 320, [(0, "#FFFFFF", 1), (0.25, "#FFFFFF", 0.75), (0.7, "#FFFFFF", 0.2),
                                  (1, "#FFFFFF", 0)])
    s.add(path("M32,2 C52,2 60,22 56,44 L35,318 L29,318 L8,44 C4,22 12,2 32,2 Z", fill=g))
    save("fx/trail", s)

    s = Svg(24, 24)  # a chip of the broken link
    s.add(poly([(3, 6), (18, 2), (22, 15), (9, 22)], fill="#FFFFFF", stroke="#FFFFFF", stroke_width=2,
               stroke_linejoin="round"))
    save("fx/shard", s)

    # Scissor halves turning about the picture's centre: blade below, finger ring above.
    # The two are mirror images so the closed pair shows one blade edge on either side.
    for name, side in (("fx/bladeL", -1), ("fx/bladeR", 1)):
        s = Svg(80, 200)
        steel = s.linear(40 - 14 * side, 0, 40 + 14 * side, 0, [(0, "#FFFFFF", 1), (1, METAL, 1)])
        s.add(path(f"M{40 - 9 * side},96 L{40 + 8 * side},96 L{40 + 2 * side},196 Q{40},199 {40 - 2 * side},192 Z",
                   fill=steel, stroke=METAL_LINE, stroke_width=2.5, stroke_linejoin="round"))
        s.add(rect(35, 54, 10, 46, 4, fill=darker(DANGER)))
        s.add(ellipse(40, 34, 24, 26, fill=darker(DANGER)))
        s.add(ellipse(40, 32, 24, 26, fill=DANGER))
        s.add(ellipse(40, 32, 13, 15, fill=PANEL))
        s.add(ellipse(40 - 9 * side, 18, 6, 3, transform=f"rotate({-30 * side} {40 - 9 * side} 18)",
                      fill="#FFFFFF", fill_opacity=0.55))
        s.add(circle(40, 100, 6, fill=METAL_LINE, stroke="#FFFFFF", stroke_width=2))
        save(name, s)

    # The gift box in two pieces, so the lid can fly off: a cyan box with the red ribbon of the gift mark.
    box, ribbon = SECONDARY, DANGER
    s = Svg(120, 100)
    candy_body(s, 4, 0, 112, 98, 14, box, edge_px=8, band=False)
    s.add(rect(4, 0, 112, 14, 0, fill="#000000", fill_opacity=0.18))
    s.add(rect(50, 0, 20, 90, 0, fill=ribbon))
    s.add(rect(50, 90, 20, 8, 0, fill=darker(ribbon)))
    s.add(rect(54, 0, 5, 90, 0, fill="#FFFFFF", fill_opacity=0.3))
    save("fx/giftBox", s)

    s = Svg(140, 96)
    for cx, rot in ((48, -28), (92, 28)):  # bow loops
        s.add(ellipse(cx, 26, 24, 15, transform=f"rotate({rot} {cx} 26)", fill=darker(ribbon)))
        s.add(ellipse(cx, 24, 24, 15, transform=f"rotate({rot} {cx} 24)", fill=ribbon))
        s.add(ellipse(cx, 24, 11, 6, transform=f"rotate({rot} {cx} 24)", fill=darker(ribbon, 0.45)))
    s.add(circle(70, 34, 10, fill="#FFFFFF"))
    candy_body(s, 0, 40, 140, 54, 14, box, edge_px=8)
    s.add(rect(60, 40, 20, 46, 0, fill=ribbon))
    s.add(rect(60, 86, 20, 8, 0, fill=darker(ribbon)))
    s.add(rect(64, 40, 5, 46, 0, fill="#FFFFFF", fill_opacity=0.3))
    save("fx/giftLid", s)


def make_menu_pictures():
    for mode, t in THEMES.items():
        s = Svg(720, 1600)
        sky(s, 720, 1600, t["top"], t["bottom"], 11, ["#FFFFFF", t["accent"], t["tint"]],
            glow=(360, 560, 520, t["accent"], 0.22))
        save(f"diffPic/menuBg_{mode}", s)

        s = Svg(600, 200)
        s.add(rect(0, 8, 600, 192, 36, fill="#000000", fill_opacity=0.25))
        g = s.linear(0, 0, 600, 200, [(0, t["deep"], 1), (1, t["bottom"], 1)])
        s.add(rect(2, 2, 596, 190, 34, fill=g, stroke=t["accent"], stroke_width=4))
        for i, (x, y, sz, rot) in enumerate(((470, 40, 70, 12), (532, 110, 56, -10), (420, 120, 46, 20))):
            s.add(rect(x, y, sz, sz, sz * 0.18, transform=f"rotate({rot} {x + sz / 2} {y + sz / 2})",
                       fill=t["accent"], fill_opacity=0.25 + 0.1 * i))
        s.add(rect(20, 16, 300, 22, 11, fill="#FFFFFF", fill_opacity=0.07))
        save(f"diffPic/itemBg_{mode}", s)

        s = Svg(96, 96)
        round_button(s, 48, 46, 42, t["accent"], t["edge"])
        for i in range(8):
            s.add(rect(43.5, 19, 9, 12, 2.5, fill="#FFFFFF", transform=f"rotate({i * 45} 48 46)"))
        s.add(circle(48, 46, 17, fill="#FFFFFF"))
        s.add(circle(48, 46, 7, fill=t["accent"]))
        save(f"diffPic/settingBtn_{mode}", s)

        s = Svg(420, 140)
        s.add(rect(0, 0, 420, 140, 44, fill=t["edge"]))
        s.add(rect(0, 0, 420, 130, 44, fill=t["accent"]))
        s.add(path(band_path(0, 0, 420, 44, 44, 4), fill=lighter(t["accent"], 0.25)))
        s.add(rect(40, 12, 120, 10, 5, fill="#FFFFFF", fill_opacity=0.55))
        s.add(rect(6, 6, 408, 118, 38, fill="none", stroke="#FFFFFF", stroke_width=3, stroke_opacity=0.35))
        save(f"diffPic/startBtn_{mode}", s)

        # starBg1: a strip behind the mode's stars; starBg2: a glow behind a star
        s = Svg(240, 80)
        pill(s, 2, 2, 236, 76, t["deep"], 0.9, t["accent"], 3)
        save(f"diffPic/starBg1_{mode}", s)

        s = Svg(240, 240)
        g = s.radial(120, 120, 120, [(0, t["tint"], 0.6), (0.5, t["accent"], 0.2), (1, t["accent"], 0)])
        s.add(circle(120, 120, 120, fill=g))
        for i in range(12):
            a0 = math.radians(i * 30)
            a1 = math.radians(i * 30 + 10)
            s.add(poly([(120, 120), (120 + 118 * math.cos(a0), 120 + 118 * math.sin(a0)),
                        (120 + 118 * math.cos(a1), 120 + 118 * math.sin(a1))], fill=t["tint"], fill_opacity=0.12))
        save(f"diffPic/starBg2_{mode}", s)

        s = Svg(84, 84)
        square_button(s, 2, 2, 80, 80, 24, t["accent"], edge=t["edge"])
        s.add(rect(28, 22, 9, 32, 4, fill="#FFFFFF"))
        s.add(rect(47, 22, 9, 32, 4, fill="#FFFFFF"))
        save(f"diffPic/pause_{mode}", s)


def make_menu_icons():
    """The four activity buttons, their red tip and the mode choosers: one shape each, house colours."""
    # challenge: a trophy on a secondary disc
    s = Svg(120, 120)
    round_button(s, 60, 58, 52, "#36D1F4", "#1E93B0")
    s.add(path("M38,34 H82 V50 Q82,72 60,76 Q38,72 38,50 Z", fill="#FFD166", stroke="#F4A100", stroke_width=3))
    s.add(path("M38,40 H28 Q28,58 42,60", fill="none", stroke="#F4A100", stroke_width=5))
    s.add(path("M82,40 H92 Q92,58 78,60", fill="none", stroke="#F4A100", stroke_width=5))
    s.add(rect(54, 76, 12, 10, 2, fill="#F4A100"))
    s.add(rect(44, 86, 32, 10, 4, fill="#FFD166", stroke="#F4A100", stroke_width=2))
    save("menu/challenge", s)

    # spin wheel: six coloured slices and a pointer
    s = Svg(120, 120)
    round_button(s, 60, 58, 52, "#FFB830", "#C7861A")
    slices = ["#FF4D6A", "#36D1F4", "#4CD964", "#BB6BD9", "#F2994A", "#56CCF2"]
    for i, colour in enumerate(slices):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        s.add(poly([(60, 58), (60 + 38 * math.cos(a0), 58 + 38 * math.sin(a0)),
                    (60 + 38 * math.cos((a0 + a1) / 2) * 1.03, 58 + 38 * math.sin((a0 + a1) / 2) * 1.03),
                    (60 + 38 * math.cos(a1), 58 + 38 * math.sin(a1))], fill=colour))
    s.add(circle(60, 58, 38, fill="none", stroke="#FFFFFF", stroke_width=4))
    s.add(circle(60, 58, 8, fill="#FFFFFF"))
    s.add(poly([(52, 12), (68, 12), (60, 28)], fill="#FFFFFF"))
    save("menu/draw", s)

    # sign-in: a calendar page with a tick
    s = Svg(120, 120)
    round_button(s, 60, 58, 52, "#4CD964", "#2E9E45")
    s.add(rect(32, 34, 56, 50, 8, fill="#FFFFFF"))
    s.add(rect(32, 34, 56, 14, 8, fill="#FF4D6A"))
    s.add(rect(42, 26, 6, 14, 3, fill="#2B3262"))
    s.add(rect(72, 26, 6, 14, 3, fill="#2B3262"))
    s.add(path("M44,66 L56,76 L78,54", fill="none", stroke="#2E9E45", stroke_width=7,
               stroke_linecap="round", stroke_linejoin="round"))
    save("menu/sign", s)

    # tasks: a clipboard with three lines
    s = Svg(120, 120)
    round_button(s, 60, 58, 52, "#BB6BD9", "#8A45A8")
    s.add(rect(36, 28, 48, 60, 8, fill="#FFFFFF"))
    s.add(rect(48, 22, 24, 12, 5, fill="#FFB830"))
    for i in range(3):
        s.add(circle(46, 46 + i * 14, 3.5, fill="#BB6BD9"))
        s.add(rect(54, 43 + i * 14, 22, 6, 3, fill="#A9B1D6"))
    save("menu/task", s)

    # the red tip: a danger dot with a white rim
    s = Svg(36, 36)
    s.add(circle(18, 18, 16, fill="#FFFFFF"))
    s.add(circle(18, 18, 12, fill="#FF4D6A"))
    s.add(ellipse(14, 13, 4, 2.5, fill="#FFFFFF", fill_opacity=0.6))
    save("menu/red", s)

    # mode chooser: a dark pill, and the ring that marks the chosen one
    s = Svg(150, 70)
    pill(s, 3, 3, 144, 64, "#1B2145", 0.85, "#3E478A", 3)
    save("menu/modeChip", s)
    s = Svg(150, 70)
    pill(s, 2, 2, 146, 66, "#FFB830", 0.25, "#FFB830", 4)
    save("menu/modeSelect", s)


# ---------------------------------------------------------------- prize wheels and task list
WHEEL_COLOURS = ("#36D1F4", "#FFB830", "#BB6BD9", "#4CD964", "#FF7EB6", "#F2994A")


def wheel_disc(slots, size=560):
    """A wheel of `slots` wedges, the first centred where the game puts slot 0,
    with a gold rim of bulbs and a hub; the prizes are drawn over it by the game."""
    s = Svg(size, size)
    c = size / 2
    s.add(circle(c, c + 6, c - 4, fill="#0B0F22", fill_opacity=0.55))
    s.add(circle(c, c, c - 6, fill=s.linear(0, 0, 0, size, [(0, "#FFE39A", 1), (1, GOLD_RIM, 1)])))
    s.add(circle(c, c, c - 30, fill="#1A1F45"))
    # slot 0 of the 12-wheel sits 15 degrees past 12 o'clock, that of the 6-wheel at it
    first = 15 if slots == 12 else 0
    span = 360 / slots
    for i in range(slots):
        a0 = first + i * span - span / 2
        face = WHEEL_COLOURS[i % len(WHEEL_COLOURS)] if slots == 6 else WHEEL_COLOURS[(i % 2) * 2 + (i // 6) % 2]
        s.add(path(arc_segment(c, c, 40, c - 36, a0, a0 + span), fill=face))
        s.add(path(arc_segment(c, c, c - 70, c - 36, a0, a0 + span), fill="#FFFFFF", fill_opacity=0.16))
        s.add(path(arc_segment(c, c, 40, c - 36, a0 + span - 0.8, a0 + span), fill="#FFFFFF", fill_opacity=0.7))
    bulbs = 24
    for i in range(bulbs):
        t = math.radians(i * 360 / bulbs - 90)
        x, y = c + (c - 18) * math.cos(t), c + (c - 18) * math.sin(t)
        s.add(circle(x, y, 7, fill="#FFFFFF" if i % 2 == 0 else "#FFF1C4"))
    s.add(circle(c, c, 46, fill=s.linear(0, c - 46, 0, c + 46, [(0, "#FFE39A", 1), (1, GOLD_RIM, 1)])))
    s.add(circle(c, c, 34, fill=PANEL, stroke=PANEL_BORDER, stroke_width=3))
    return s


def make_wheels():
    save("draw/wheel12", wheel_disc(12))
    save("draw/wheel6", wheel_disc(6))

    # the pointer at 12 o'clock: a gold drop pointing down into the wheel
    s = Svg(100, 130)
    s.add(path("M50,126 L16,52 A38,38 0 1 1 84,52 Z", fill="#0B0F22", fill_opacity=0.4, transform="translate(0,4)"))
    s.add(path("M50,122 L16,50 A38,38 0 1 1 84,50 Z",
               fill=s.linear(0, 0, 0, 122, [(0, "#FFE39A", 1), (1, GOLD_RIM, 1)]), stroke="#C7861A", stroke_width=3))
    s.add(circle(50, 42, 18, fill=DANGER))
    s.add(ellipse(44, 36, 6, 4, fill="#FFFFFF", fill_opacity=0.6))
    save("draw/arrow", s)

    # the wheel's lights: a soft gold halo behind the disc
    s = Svg(640, 640)
    for i, a in enumerate((0.05, 0.08, 0.12, 0.18)):
        s.add(circle(320, 320, 316 - i * 10, fill=GOLD_FACE, fill_opacity=a))
    save("draw/halo", s)

    # spins left: a dark pill with a ticket
    s = Svg(240, 64)
    pill(s, 2, 2, 236, 60, "#1B2145", 0.9, PANEL_BORDER, 3)
    save("draw/spinPill", s)


def make_task_list():
    # a listed task: a card a shade lighter than the panel
    s = Svg(560, 130)
    s.add(rect(2, 6, 556, 122, 22, fill="#1A1F45"))
    s.add(rect(2, 2, 556, 120, 22, fill="#343C74", stroke=PANEL_BORDER, stroke_width=3))
    save("task/item", s)

    # tabs: one shape, tinted by the window (white when chosen, grey when not)
    s = Svg(250, 84)
    s.add(path(top_rounded(2, 2, 246, 82, 24), fill=PRIMARY))
    s.add(path(top_rounded(2, 2, 246, 30, 24), fill="#FFFFFF", fill_opacity=0.25))
    save("task/tab", s)

    # the progress bar: a dark track and a green fill
    s = Svg(300, 26)
    pill(s, 0, 0, 300, 26, WELL, 1.0, PANEL_BORDER, 2)
    save("task/barBack", s)
    s = Svg(300, 26)
    pill(s, 2, 2, 296, 22, VIDEO)
    s.add(rect(12, 5, 276, 6, 3, fill="#FFFFFF", fill_opacity=0.35))
    save("task/barFill", s)

    # "not reached": a flat grey button
    s = Svg(170, 76)
    square_button(s, 2, 2, 166, 72, 20, TEXT_OFF, "#4A5075")
    save("task/btnOff", s)


def main():
    make_blocks()
    make_block_parts()
    make_board()
    make_backgrounds()
    make_time_bar()
    make_buttons()
    make_star_button()
    make_popups()
    make_props()
    make_guide()
    make_banners()
    make_common()
    make_daily()
    make_fx()
    make_skill_fx()
    make_menu_pictures()
    make_menu_icons()
    make_wheels()
    make_task_list()
    print(f"{len(WRITTEN)} pictures under assets/Image, block colours in assets/Config/blockStyle.json")


if __name__ == "__main__":
    main()
