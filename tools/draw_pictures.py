#!/usr/bin/env python3
"""Writes the chapters' drawings as SVG files under content/bundles/.

One flat style for every picture: a navy, ochre and paper palette with a few muted accents,
every shape outlined a few shades darker than its fill, no lettering (texts come from the
language tables). A drawing is authored in the units the template shows it at; its width
and height are twice that, the pixels the build renders.

    tools/draw_pictures.py            write every drawing
    tools/draw_pictures.py m1_study   write the drawings whose names are given
"""
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "bundles")

NAVY, OCHRE, PAPER = "#1f2433", "#d9a441", "#efe6d2"
TEAL, BRICK, SAGE, PLUM = "#4f7c82", "#a4553f", "#7d9a6b", "#6b4e71"
SLATE, WOOD, SAND, SKY = "#5a6378", "#8a5a3b", "#c9b48a", "#8fb3c4"
NIGHT, STONE, CREAM, ROSE = "#2c3550", "#8c8a84", "#f6f0e0", "#c98a7a"
LINE = 1.25  # outline width in template units: 2.5 pixels once rendered


def shade(color, f=0.68):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(v * f))) for v in (r, g, b))


def tint(color, f=0.35):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(int(v + (255 - v) * f) for v in (r, g, b))


def n(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


class Pic:
    """A drawing of w x h template units; y grows downwards as in SVG."""

    def __init__(self, w, h):
        self.w, self.h, self.parts = w, h, []

    def _style(self, fill, line, opacity):
        s = ' fill="%s"' % fill
        if line:
            s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (
                shade(fill) if line is True else line, n(LINE))
        if opacity < 1:
            s += ' opacity="%s"' % n(opacity)
        return s

    def rect(self, x, y, w, h, fill, rx=0, line=True, opacity=1):
        r = ' rx="%s"' % n(rx) if rx else ""
        self.parts.append('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            n(x), n(y), n(w), n(h), r, self._style(fill, line, opacity)))
        return self

    def circle(self, cx, cy, r, fill, line=True, opacity=1):
        self.parts.append('<circle cx="%s" cy="%s" r="%s"%s/>' % (n(cx), n(cy), n(r), self._style(fill, line, opacity)))
        return self

    def ellipse(self, cx, cy, rx, ry, fill, line=True, opacity=1):
        self.parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
            n(cx), n(cy), n(rx), n(ry), self._style(fill, line, opacity)))
        return self

    def poly(self, pts, fill, line=True, opacity=1):
        p = " ".join("%s,%s" % (n(x), n(y)) for x, y in pts)
        self.parts.append('<polygon points="%s"%s/>' % (p, self._style(fill, line, opacity)))
        return self

    def path(self, d, fill, line=True, opacity=1):
        self.parts.append('<path d="%s"%s/>' % (d, self._style(fill, line, opacity)))
        return self

    def stroke(self, d, color, width=LINE * 2, opacity=1, cap="round"):
        o = ' opacity="%s"' % n(opacity) if opacity < 1 else ""
        self.parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                          'stroke-linejoin="round"%s/>' % (d, color, n(width), cap, o))
        return self

    def line(self, x1, y1, x2, y2, color, width=LINE * 2, opacity=1):
        return self.stroke("M%s %sL%s %s" % (n(x1), n(y1), n(x2), n(y2)), color, width, opacity)

    def embed(self, fn, w, h, x, y, scale):
        """Draws another drawing of w x h units here, its top left at (x, y), scaled."""
        inner = Pic(w, h)
        fn(inner)
        self.parts.append('<g transform="translate(%s %s) scale(%s)">%s</g>' % (
            n(x), n(y), ("%.3f" % scale).rstrip("0").rstrip("."), "".join(inner.parts)))
        return self

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %s %s">\n%s\n</svg>\n'
                % (self.w * 2, self.h * 2, n(self.w), n(self.h), "\n".join(self.parts)))


DRAWINGS = {}


def drawing(path, w, h):
    """Registers a drawing of w x h units written to content/bundles/<path>.svg."""
    def wrap(fn):
        DRAWINGS[os.path.basename(path)] = (path, w, h, fn)
        return fn
    return wrap


def part(name, w, h):
    """Registers a drawing that other drawings embed; it is not written on its own."""
    def wrap(fn):
        DRAWINGS[name] = (None, w, h, fn)
        return fn
    return wrap


# ---- shared pieces -------------------------------------------------------------------------

W, H = 640, 1136  # a panel: the reference screen


def room(p, wall, floor, ceiling=None, horizon=800, trim=None):
    """A room seen from its door: back wall, a floor in perspective, skirting."""
    ceiling = ceiling or shade(wall, 0.8)
    p.rect(0, 0, W, H, wall, line=False)
    p.rect(0, 0, W, 110, ceiling, line=False)
    p.line(0, 110, W, 110, shade(ceiling), 3)
    p.rect(0, horizon, W, H - horizon, floor, line=False)
    for i in range(-4, 5):
        p.line(320 + i * 40, horizon, 320 + i * 260, H, shade(floor, 0.85), 2)
    p.rect(0, horizon - 22, W, 22, trim or shade(wall, 0.75), line=False)
    p.line(0, horizon, W, horizon, shade(floor, 0.7), 3)


def window(p, x, y, w, h, sky=SKY, frame=PAPER, night=False):
    p.rect(x - 10, y - 10, w + 20, h + 20, frame, rx=4)
    p.rect(x, y, w, h, NIGHT if night else sky)
    if night:
        p.circle(x + w * 0.72, y + h * 0.3, min(w, h) * 0.12, CREAM, line=False)
    else:
        p.ellipse(x + w * 0.3, y + h * 0.35, w * 0.22, h * 0.08, tint(sky, 0.6), line=False)
    p.line(x + w / 2, y, x + w / 2, y + h, frame, 8)
    p.line(x, y + h / 2, x + w, y + h / 2, frame, 8)
    p.rect(x - 18, y + h + 6, w + 36, 14, frame, rx=3)


def door(p, x, y, w, h, fill=WOOD, knob=OCHRE):
    p.rect(x - 8, y - 8, w + 16, h + 8, shade(fill, 0.8))
    p.rect(x, y, w, h, fill)
    p.rect(x + w * 0.15, y + h * 0.08, w * 0.7, h * 0.36, tint(fill, 0.1), rx=3)
    p.rect(x + w * 0.15, y + h * 0.52, w * 0.7, h * 0.4, tint(fill, 0.1), rx=3)
    p.circle(x + w * 0.85, y + h * 0.5, 7, knob)


def shelf(p, x, y, w, h, rows=4, seed=1):
    p.rect(x, y, w, h, WOOD)
    colors = [BRICK, TEAL, OCHRE, SAGE, PLUM, SLATE, PAPER]
    rh = h / rows
    k = seed
    for r in range(rows):
        top = y + r * rh
        p.rect(x + 6, top + 6, w - 12, rh - 12, shade(WOOD, 0.6), line=False)
        bx = x + 10
        while bx < x + w - 24:
            k = (k * 37 + 11) % 101
            bw = 10 + k % 14
            bh = rh - 20 - (k % 4) * 6
            if bx + bw > x + w - 10:
                break
            p.rect(bx, top + rh - 8 - bh, bw, bh, colors[k % len(colors)], line=True)
            bx += bw + 2
        p.rect(x, top + rh - 8, w, 8, shade(WOOD, 0.85), line=False)


def lamp_glow(p, cx, cy, r, color=OCHRE, strength=0.25):
    for i, f in enumerate((1.0, 0.7, 0.45)):
        p.circle(cx, cy, r * f, color, line=False, opacity=strength * (0.5 + i * 0.25))


def outdoor(p, sky, ground, horizon=760, night=False):
    p.rect(0, 0, W, horizon, sky, line=False)
    for i in range(4):
        p.rect(0, horizon - 140 + i * 35, W, 35, tint(sky, 0.08 * (i + 1)), line=False)
    if night:
        for i in range(18):
            p.circle((i * 97) % 620 + 10, (i * 61) % 300 + 40, 2 + i % 2, CREAM, line=False, opacity=0.8)
    p.rect(0, horizon, W, H - horizon, ground, line=False)
    p.line(0, horizon, W, horizon, shade(ground, 0.7), 3)


def tree(p, x, y, s=1.0, leaf=SAGE):
    p.rect(x - 10 * s, y - 120 * s, 20 * s, 120 * s, WOOD)
    p.circle(x, y - 170 * s, 70 * s, leaf)
    p.circle(x - 50 * s, y - 130 * s, 45 * s, shade(leaf, 0.9))
    p.circle(x + 50 * s, y - 135 * s, 48 * s, tint(leaf, 0.1))


def tiles(p, x, y, w, h, fill, size=40):
    p.rect(x, y, w, h, fill, line=False)
    c = shade(fill, 0.85)
    i = x
    while i <= x + w:
        p.line(i, y, i, y + h, c, 2)
        i += size
    j = y
    while j <= y + h:
        p.line(x, j, x + w, j, c, 2)
        j += size


# ---- chapter 1: backgrounds ------------------------------------------------------------------

C1 = "chapter1_textures/sprites/"
C1I = "chapter1_textures/items/"
C2 = "chapter2_textures/sprites/"
C2I = "chapter2_textures/items/"
# Pictures whose pixels the game reads (the scratch pictures'): decoded whole as the chapter opens.
C1R = "chapter1_textures/readable/"
SH = "textures/sprites/"


@drawing(C1 + "m1_study", W, H)
def m1_study(p):
    room(p, "#6e5a4a", "#5a4232", horizon=820)
    p.rect(0, 300, W, 500, "#7a6452", line=False)  # wainscot band
    shelf(p, 20, 170, 190, 560, rows=5, seed=3)
    shelf(p, 430, 170, 190, 560, rows=5, seed=7)
    window(p, 250, 180, 140, 200, night=True)
    p.rect(238, 170, 24, 260, BRICK, line=True)
    p.rect(378, 170, 24, 260, BRICK, line=True)
    # the desk
    p.rect(150, 640, 340, 30, WOOD)
    p.rect(170, 670, 300, 150, shade(WOOD, 0.85))
    p.rect(180, 820, 18, 90, shade(WOOD, 0.7))
    p.rect(442, 820, 18, 90, shade(WOOD, 0.7))
    # a rug and a portrait frame
    p.ellipse(320, 1000, 250, 70, BRICK)
    p.ellipse(320, 1000, 190, 48, OCHRE, opacity=0.7)


@drawing(C1 + "m1_hall", W, H)
def m1_hall(p):
    room(p, "#5d6a72", "#6b4f3a", horizon=840)
    p.rect(0, 520, W, 300, "#4e5a61", line=False)
    for x in range(0, W, 64):
        p.line(x, 520, x, 818, shade("#4e5a61", 0.85), 2)
    door(p, 60, 330, 150, 490)
    door(p, 330, 330, 150, 490, fill=TEAL)  # clear of the bag column, as everything a person looks at
    # a staircase going down on the right edge of the floor
    for i in range(5):
        p.rect(250 + i * 12, 860 + i * 40, 140 - i * 24, 40, shade(STONE, 1 - i * 0.08))
    # coat stand and picture rail
    p.line(0, 300, W, 300, shade("#5d6a72", 0.7), 4)
    p.rect(250, 170, 140, 100, OCHRE, rx=4)
    p.rect(262, 182, 116, 76, TEAL, line=False)
    p.poly([(262, 258), (300, 210), (330, 238), (355, 214), (378, 258)], SAGE, line=False)
    lamp_glow(p, 320, 140, 110)


@drawing(C1 + "m1_cellar", W, H)
def m1_cellar(p):
    room(p, "#4a4540", "#3a342e", ceiling="#332e2a", horizon=860)
    for row in range(12):
        y = 130 + row * 60
        off = 40 if row % 2 else 0
        for x in range(-40 + off, W, 80):
            p.rect(x, y, 78, 58, shade("#4a4540", 0.95 if (x + row) % 3 else 1.08), line=shade("#4a4540", 0.7))
    # barrels (the rack of bottles is a picture of the scene, clear of the bag)
    for x in (110, 250):
        p.ellipse(x, 900, 70, 90, WOOD)
        p.line(x - 68, 880, x + 68, 880, shade(WOOD, 0.6), 6)
        p.line(x - 68, 930, x + 68, 930, shade(WOOD, 0.6), 6)
    p.rect(300, 110, 40, 30, STONE)
    lamp_glow(p, 320, 160, 80)


@drawing(C1 + "m1_garden", W, H)
def m1_garden(p):
    outdoor(p, "#3c4a66", "#4f6b48", horizon=700, night=True)
    p.rect(0, 600, W, 100, "#3d5640", line=False)
    for x in range(-20, W, 70):
        p.circle(x, 610, 50, shade(SAGE, 0.8))
    tree(p, 90, 700, 1.3)
    tree(p, 420, 690, 1.1, leaf=shade(SAGE, 0.9))
    # a gravel path and flower beds
    p.poly([(270, 700), (370, 700), (520, H), (120, H)], SAND)
    for x, y, c in ((60, 820, ROSE), (110, 900, OCHRE), (420, 830, PLUM), (460, 920, ROSE), (80, 1000, PLUM)):
        p.circle(x, y, 14, c)
        p.circle(x + 26, y + 10, 12, c)
    # garden wall and gate
    p.rect(0, 640, 180, 60, STONE)
    p.rect(460, 640, 180, 60, STONE)


@drawing(C1 + "m1_corridor", W, H)
def m1_corridor(p):
    room(p, "#5a5068", "#4a3e36", horizon=860)
    # the corridor runs away to a far door
    p.poly([(0, 110), (230, 380), (230, 700), (0, 860)], shade("#5a5068", 0.85))
    p.poly([(W, 110), (410, 380), (410, 700), (W, 860)], shade("#5a5068", 0.85))
    p.rect(230, 380, 180, 320, "#463e52")
    door(p, 280, 480, 80, 220, fill=BRICK)
    for y in (520, 620):
        p.line(0, y + 60, 230, y - 60, shade("#5a5068", 0.7), 3)
    p.rect(40, 360, 110, 150, OCHRE, rx=3)
    p.rect(52, 372, 86, 126, PLUM, line=False)
    p.circle(95, 420, 22, ROSE, line=False)
    lamp_glow(p, 320, 300, 90)


@drawing(C1 + "m1_gazebo", W, H)
def m1_gazebo(p):
    outdoor(p, "#46597a", "#4f6b48", horizon=760, night=True)
    tree(p, 60, 760, 1.2)
    tree(p, 600, 760, 1.0)
    # the gazebo: roof, columns, floor
    p.poly([(120, 330), (320, 170), (520, 330)], BRICK)
    p.rect(110, 330, 420, 34, shade(BRICK, 0.85))
    for x in (140, 250, 390, 500):
        p.rect(x - 12, 364, 24, 430, PAPER)
    p.rect(90, 790, 460, 40, STONE)
    p.rect(70, 830, 500, 30, shade(STONE, 0.85))
    p.line(150, 600, 490, 600, PAPER, 8)
    p.circle(320, 300, 14, OCHRE)


@drawing(C1 + "m1_toilet", W, H)
def m1_toilet(p):
    p.rect(0, 0, W, H, "#7c8b94", line=False)
    tiles(p, 0, 110, W, 700, "#9aa8ae", 48)
    tiles(p, 0, 810, W, H - 810, "#6d7a80", 64)
    p.rect(0, 0, W, 110, "#6a7780", line=False)
    # its window is the scene's own button (m1_smallwindow), drawn over the tiles
    # a basin and a mirror
    p.rect(70, 380, 160, 200, "#b9c6cb", rx=6)
    p.rect(84, 394, 132, 172, "#cfe0e6", line=False)
    p.ellipse(150, 690, 100, 30, PAPER)
    p.rect(130, 700, 40, 120, PAPER)
    # cubicle doors, clear of the bag's column on the right
    for x in (270, 390):
        p.rect(x, 420, 110, 390, TEAL)
        p.circle(x + 90, 620, 6, OCHRE)


@drawing(C1 + "m1_compartment", W, H)
def m1_compartment(p):
    p.rect(0, 0, W, H, "#3a2f2f", line=False)
    p.rect(40, 80, 560, 980, "#4a3d3a")
    p.rect(80, 120, 480, 900, "#574743", line=False)
    for x in (160, 320, 480):
        p.line(x, 120, x, 1020, shade("#574743", 0.8), 3)
    p.ellipse(320, 960, 200, 60, "#2e2525")
    p.rect(280, 90, 80, 30, STONE)
    lamp_glow(p, 320, 120, 120, color=BRICK, strength=0.18)


@drawing(C1 + "m1_lab", W, H)
def m1_lab(p):
    room(p, "#4c5a62", "#3e4448", horizon=840)
    # a long bench with a sink, flasks on shelves
    p.rect(30, 180, 580, 14, PAPER)
    p.rect(30, 330, 580, 14, PAPER)
    for i, x in enumerate(range(60, 600, 70)):
        c = [TEAL, SAGE, PLUM, OCHRE, BRICK][i % 5]
        p.rect(x, 130, 26, 50, tint(c, 0.3), rx=4)
        p.poly([(x + 40, 330), (x + 52, 290), (x + 64, 330)], tint(c, 0.4))
    p.rect(20, 620, 600, 40, STONE)
    p.rect(40, 660, 560, 160, SLATE)
    for x in (60, 240, 420):
        p.rect(x, 680, 160, 120, shade(SLATE, 0.9), rx=4)
        p.circle(x + 140, 740, 6, OCHRE)
    p.rect(425, 560, 70, 60, CREAM, rx=4)  # a scale, clear of the bag column
    p.rect(60, 400, 220, 170, "#2f3a33", rx=4)  # the board
    p.rect(70, 410, 200, 150, "#3d4b42", line=False)


@drawing(C1 + "m1_artroom", W, H)
def m1_artroom(p):
    room(p, "#8a7560", "#6a5444", horizon=840)
    # easels and framed paintings
    for x, c in ((90, TEAL), (390, PLUM)):
        p.rect(x, 180, 110, 150, OCHRE, rx=3)
        p.rect(x + 12, 192, 86, 126, c, line=False)
        p.circle(x + 55, 240, 20, tint(c, 0.5), line=False)
    for x in (120, 430):
        p.line(x, 520, x - 50, 830, WOOD, 8)
        p.line(x, 520, x + 50, 830, WOOD, 8)
        p.rect(x - 70, 500, 140, 120, PAPER)
        p.circle(x, 560, 28, [SAGE, BRICK][x > 300], line=False)
    p.rect(230, 640, 180, 40, WOOD)
    for i, c in enumerate((BRICK, OCHRE, TEAL, SAGE)):
        p.circle(260 + i * 40, 630, 10, c)
    window(p, 260, 200, 120, 180)


@drawing(C1 + "m1_hiddenroom", W, H)
def m1_hiddenroom(p):
    room(p, "#3e3e4a", "#33302c", ceiling="#2e2e38", horizon=860)
    for row in range(10):
        for x in range(-20 + (row % 2) * 50, W, 100):
            p.rect(x, 130 + row * 70, 98, 68, "#474755", line="#34343f")
    # an old desk against the far wall, maps on the wall
    p.rect(40, 580, 460, 30, WOOD)
    p.rect(60, 610, 420, 200, shade(WOOD, 0.8))
    p.rect(360, 140, 140, 110, PAPER, rx=2)
    p.stroke("M372 175 Q408 158 440 190 T490 182", BRICK, 3)
    p.circle(416, 210, 5, BRICK)
    p.rect(60, 180, 120, 160, SAND, rx=2)
    p.stroke("M75 210 H165 M75 240 H150 M75 270 H160", shade(SAND, 0.6), 3)
    lamp_glow(p, 320, 140, 120, strength=0.2)


@drawing(C1 + "m1_toiletgate", W, H)
def m1_toiletgate(p):
    room(p, "#7a6e60", "#5e5248", horizon=860)
    tiles(p, 0, 560, W, 278, "#8e8272", 46)
    door(p, 230, 330, 180, 510, fill=TEAL)
    # a mirror over the basin's place, and a low cabinet the water dispenser stands on
    p.rect(60, 230, 120, 130, STONE, rx=6)
    p.rect(70, 240, 100, 110, tint(SKY, 0.25), rx=4)
    p.line(90, 260, 120, 290, CREAM, 3, opacity=0.6)
    p.rect(412, 730, 92, 110, WOOD, rx=4)
    p.rect(420, 742, 76, 40, shade(WOOD, 0.85), rx=3)
    p.circle(458, 808, 4, OCHRE)
    lamp_glow(p, 320, 200, 80)



def walker(color, step):
    """The crossing light's little figure, one of three poses."""
    def fn(p):
        p.circle(15, 15, 14, shade(color, 0.35))
        p.circle(15, 7, 3.2, color, line=False)
        legs = ((-3, 3), (-5, 5), (-1, 1))[step]
        p.line(15, 11, 15, 19, color, 3)
        p.line(15, 19, 15 + legs[0], 26, color, 3)
        p.line(15, 19, 15 + legs[1], 26, color, 3)
        p.line(15, 13, 15 + legs[1], 17, color, 2.5)
        p.line(15, 13, 15 + legs[0], 17, color, 2.5)
    return fn


def walker_dark(p):
    """A crossing light's lamp while the other one is lit: its glass dark, no figure."""
    p.circle(15, 15, 14, "#22252c")
    p.circle(15, 15, 9, "#2b2f38", line=False)


# One lamp lit at a time: the walking figure for two pictures, then the standing one.
for _i in range(3):
    drawing(C1 + "m1_walk_green%d" % _i, 30, 30)(walker("#7fe08a", _i) if _i < 2 else walker_dark)
    drawing(C1 + "m1_walk_red%d" % _i, 30, 30)(walker("#f07060", 2) if _i == 2 else walker_dark)


# ---- chapter 1: scene objects -----------------------------------------------------------------

@drawing(C1 + "m1_drawer", 200, 120)
def m1_drawer(p):
    p.rect(4, 6, 192, 108, WOOD, rx=6)
    p.rect(16, 18, 168, 84, tint(WOOD, 0.12), rx=4)
    p.rect(72, 52, 56, 16, OCHRE, rx=8)
    p.circle(100, 36, 5, NAVY)


# The drawer once it was pulled open: its front lower, the dark inside above it.
@drawing(C1 + "m1_drawer_opened", 200, 120)
def m1_drawer_opened(p):
    p.rect(4, 6, 192, 108, shade(WOOD, 0.6), rx=6)
    p.poly([(14, 14), (186, 14), (176, 48), (24, 48)], shade(WOOD, 0.4))
    p.rect(10, 48, 180, 66, WOOD, rx=5)
    p.rect(22, 58, 156, 48, tint(WOOD, 0.12), rx=4)
    p.rect(72, 74, 56, 16, OCHRE, rx=8)


# The grime patch of the study's floor; the print under it has the same outline.
GRIME = ("M24 60 Q20 22 64 18 Q100 6 140 20 Q186 26 182 70 Q196 110 178 146 Q170 188 120 184 "
         "Q84 196 52 180 Q12 168 16 126 Q6 92 24 60 Z")


@drawing(C1R + "m1_scratch_cover", 200, 200)
def m1_scratch_cover(p):
    # A patch of grime on the floorboards, asking to be wiped: ragged edges, dust specks and the
    # streaks of a finger that tried.
    p.path(GRIME, "#7b6f63", line="#5e544b")
    for i in range(14):
        x, y = 34 + (i * 53) % 132, 34 + (i * 37) % 132
        p.circle(x, y, 3 + i % 3, "#9a8e80", line=False, opacity=0.7)
    for i in range(5):
        x, y = 40 + (i * 61) % 120, 50 + (i * 43) % 110
        p.ellipse(x, y, 18, 10, "#6a5f55", line=False, opacity=0.6)
    p.stroke("M44 150 L116 92", "#a89c8e", 6, 0.6)
    p.stroke("M66 162 L138 104", "#a89c8e", 5, 0.45)


@drawing(C1 + "m1_lamp", 100, 100)
def m1_lamp(p):
    p.ellipse(50, 88, 34, 8, shade(OCHRE, 0.8))
    p.path("M30 86 Q26 60 50 56 Q74 60 70 86 Z", OCHRE)
    p.path("M36 56 L40 26 Q50 18 60 26 L64 56 Z", tint(SKY, 0.5), opacity=0.85)
    p.rect(44, 10, 12, 10, shade(OCHRE, 0.8))
    p.stroke("M70 70 Q90 66 84 50", shade(OCHRE, 0.6), 4)


@drawing(C1 + "m1_teatable", 120, 90)
def m1_teatable(p):
    p.ellipse(60, 30, 54, 16, WOOD)
    p.rect(52, 36, 16, 44, shade(WOOD, 0.8))
    p.ellipse(60, 82, 30, 6, shade(WOOD, 0.7))


# The cup standing on the tea table, its own picture so that taking the cup clears the table.
@drawing(C1 + "m1_teatable_cup", 120, 90)
def m1_teatable_cup(p):
    p.path("M44 26 Q44 10 58 10 Q72 10 72 26 Z", PAPER)
    p.ellipse(58, 26, 16, 4, PAPER)


@drawing(C1 + "m1_note", 160, 100)
def m1_note(p):
    p.poly([(10, 14), (148, 6), (152, 88), (14, 94)], PAPER)
    for y in (32, 48, 64):
        p.line(30, y, 130, y - 4, shade(PAPER, 0.6), 3)


@drawing(C1 + "m1_spare_key", 120, 80)
def m1_spare_key(p):
    p.circle(30, 40, 20, OCHRE)
    p.circle(30, 40, 8, NAVY)
    p.rect(48, 34, 60, 12, OCHRE)
    p.rect(88, 46, 8, 14, OCHRE, line=False)
    p.rect(100, 46, 8, 18, OCHRE, line=False)


@drawing(C1 + "m1_teacup", 160, 120)
def m1_teacup(p):
    p.ellipse(80, 98, 64, 14, PAPER)
    p.path("M36 40 Q36 96 80 96 Q124 96 124 40 Z", PAPER)
    p.ellipse(80, 40, 44, 10, "#9a6a3e")
    p.stroke("M124 52 Q148 56 140 74 Q134 84 118 80", shade(PAPER, 0.7), 5)
    p.stroke("M50 64 Q80 74 110 64", TEAL, 4)


@drawing(C1 + "m1_phonestart", 200, 120)
def m1_phonestart(p):
    p.rect(6, 60, 188, 52, WOOD, rx=6)
    p.rect(30, 10, 140, 72, NAVY, rx=10)
    p.rect(40, 18, 120, 44, "#2b3550", rx=4)
    p.circle(100, 72, 5, SLATE)


@drawing(C1 + "m1_bell", 80, 80)
def m1_bell(p):
    p.path("M14 56 Q14 18 40 16 Q66 18 66 56 Z", OCHRE)
    p.rect(8, 54, 64, 10, shade(OCHRE, 0.85), rx=4)
    p.circle(40, 12, 6, SLATE)
    p.circle(40, 70, 6, SLATE)
    p.stroke("M24 40 Q28 26 38 22", tint(OCHRE, 0.5), 3)


@drawing(C1 + "m1_glass", 160, 220)
def m1_glass(p):
    p.rect(4, 4, 152, 212, PAPER, rx=4)
    p.rect(16, 16, 128, 188, tint(SKY, 0.35))
    p.stroke("M30 60 L70 30 M40 120 L110 50 M60 180 L130 110", CREAM, 4, 0.7)
    p.rect(16, 16, 128, 188, STONE, line=False, opacity=0.35)  # misted


@drawing(C1 + "m1_glass_clear", 160, 220)
def m1_glass_clear(p):
    p.rect(4, 4, 152, 212, PAPER, rx=4)
    p.rect(16, 16, 128, 188, tint(SKY, 0.35))
    # the wiped mark: a footprint drawn in the mist
    p.ellipse(80, 90, 22, 34, shade(SKY, 0.8), line=False)
    p.ellipse(80, 150, 18, 20, shade(SKY, 0.8), line=False)
    p.stroke("M30 60 L70 30 M60 190 L130 120", CREAM, 4, 0.7)


@drawing(C1 + "m1_codebox", 120, 90)
def m1_codebox(p):
    p.rect(6, 20, 108, 64, SLATE, rx=6)
    p.rect(6, 10, 108, 20, shade(SLATE, 0.85), rx=6)
    p.rect(44, 40, 32, 26, OCHRE, rx=4)
    p.circle(60, 50, 5, NAVY)
    p.rect(58, 52, 4, 10, NAVY, line=False)


@drawing(C1 + "m1_codebox_open", 120, 90)
def m1_codebox_open(p):
    p.rect(6, 40, 108, 44, SLATE, rx=6)
    p.poly([(6, 40), (20, 2), (100, 2), (114, 40)], shade(SLATE, 0.85))
    p.rect(16, 44, 88, 30, NAVY, line=False)
    p.rect(30, 50, 60, 14, OCHRE, rx=3)  # a card inside


@drawing(C1 + "m1_doorplate", 120, 50)
def m1_doorplate(p):
    p.rect(4, 4, 112, 42, OCHRE, rx=8)
    p.rect(14, 12, 92, 26, tint(OCHRE, 0.25), rx=5)
    p.circle(12, 25, 3, shade(OCHRE, 0.6))
    p.circle(108, 25, 3, shade(OCHRE, 0.6))


@drawing(C1 + "m1_doorplate_lit", 120, 50)
def m1_doorplate_lit(p):
    p.rect(4, 4, 112, 42, OCHRE, rx=8)
    p.rect(14, 12, 92, 26, SAGE, rx=5)
    p.stroke("M44 25 L56 34 L78 16", CREAM, 5)



@drawing(C1 + "m1_scratch_hidden", 200, 200)
def m1_scratch_hidden(p):
    p.path(GRIME, "#5a4232", line=False)
    # a muddy boot print under the grime
    p.ellipse(90, 80, 30, 44, "#3a2a20", line=False)
    p.ellipse(112, 150, 24, 26, "#3a2a20", line=False)
    for i in range(4):
        p.circle(72 + i * 12, 44 - (i % 2) * 4, 5, "#3a2a20", line=False)


@drawing(C1 + "m1_drawer_open", 500, 500)
def m1_drawer_open(p):
    p.rect(6, 6, 488, 488, WOOD, rx=16)
    p.poly([(40, 60), (460, 60), (420, 440), (80, 440)], shade(WOOD, 0.55))
    p.poly([(80, 440), (420, 440), (460, 480), (40, 480)], tint(WOOD, 0.15))
    p.rect(200, 452, 100, 18, OCHRE, rx=9)
    # the grain of the drawer's floor: nothing in it but what the player can take
    for i, y in enumerate((120, 200, 290, 380)):
        p.stroke("M%d %d Q250 %d %d %d" % (70 + i * 4, y, y - 14 + i * 6, 430 - i * 4, y + 6),
                 shade(WOOD, 0.45), 3, 0.5)


# The little bottle of lamp oil lying in the study's drawer: the bag's oil icon, with its shadow.
@drawing(C1 + "m1_oil_bottle", 120, 120)
def m1_oil_bottle(p):
    p.ellipse(60, 108, 42, 8, shade(WOOD, 0.35), line=False, opacity=0.6)
    p.embed(DRAWINGS["m1_oil"][3], 100, 100, 10, 14, 1)


@drawing(C1 + "m1_tabletop", 500, 500)
def m1_tabletop(p):
    p.rect(6, 6, 488, 488, shade(WOOD, 0.7), rx=16)
    p.ellipse(250, 250, 230, 210, WOOD)
    p.ellipse(250, 250, 190, 170, tint(WOOD, 0.1), line=False)
    p.stroke("M110 200 Q250 160 390 210 M120 300 Q250 340 380 290", shade(WOOD, 0.8), 3, 0.6)


@drawing(C1 + "m1_trafficlight", 60, 160)
def m1_trafficlight(p):
    p.rect(8, 4, 44, 152, NAVY, rx=10)
    for y in (40, 80, 120):
        p.circle(30, y, 13, shade(NAVY, 0.6))


@drawing(C1 + "m1_uvlamp", 80, 80)
def m1_uvlamp(p):
    p.rect(30, 50, 20, 26, SLATE)
    p.path("M10 52 Q10 14 40 12 Q70 14 70 52 Z", PLUM)
    p.ellipse(40, 50, 26, 8, tint(PLUM, 0.5))


@drawing(C1 + "m1_rope", 20, 300)
def m1_rope(p):
    p.rect(5, 0, 10, 300, BRICK, rx=5)
    for y in range(10, 300, 22):
        p.line(6, y, 14, y + 10, shade(BRICK, 0.6), 2)


@drawing(C1 + "m1_telescope", 160, 160)
def m1_telescope(p):
    p.circle(80, 80, 74, NAVY)
    p.circle(80, 80, 62, "#3c4a66")
    p.circle(58, 60, 8, CREAM, line=False)
    p.poly([(22, 110), (60, 80), (90, 100), (120, 76), (142, 110)], shade(SAGE, 0.8), line=False)
    p.circle(80, 80, 62, CREAM, line=False, opacity=0.12)
    p.line(80, 26, 80, 44, CREAM, 2)
    p.line(80, 116, 80, 134, CREAM, 2)
    p.line(26, 80, 44, 80, CREAM, 2)
    p.line(116, 80, 134, 80, CREAM, 2)


@drawing(C1 + "m1_lockbox_small", 220, 80)
def m1_lockbox_small(p):
    p.rect(20, 24, 180, 50, STONE, rx=6)
    p.rect(20, 24, 180, 14, shade(STONE, 0.85), rx=6)
    p.path("M96 26 V12 Q110 0 124 12 V26", "none", line=shade(SLATE, 0.7))
    p.stroke("M96 26 V12 Q110 0 124 12 V26", SLATE, 6)
    p.rect(94, 36, 32, 28, OCHRE, rx=4)
    p.circle(110, 48, 4, NAVY)


# The garden's chest once its lock is solved: the shackle out of its lock, the lid raised on the
# dark inside.
@drawing(C1 + "m1_lockbox_small_open", 220, 80)
def m1_lockbox_small_open(p):
    p.poly([(26, 30), (194, 30), (186, 4), (34, 4)], shade(STONE, 0.75))
    p.rect(20, 30, 180, 44, shade(STONE, 0.45), rx=6)
    p.rect(20, 42, 180, 32, STONE, rx=6)
    p.path("M96 44 V20 Q110 8 124 20 V30", "none", line=shade(SLATE, 0.7))
    p.stroke("M96 44 V20 Q110 8 124 20 V30", SLATE, 6)
    p.rect(94, 44, 32, 26, OCHRE, rx=4)
    p.circle(110, 56, 4, NAVY)


@drawing(C1 + "m1_tag", 120, 60)
def m1_tag(p):
    p.poly([(4, 30), (24, 6), (116, 6), (116, 54), (24, 54)], PAPER)
    p.circle(20, 30, 5, shade(PAPER, 0.6))


def turn_arrow(p, cx, top, color=OCHRE, w=40):
    """An arrow pointing up over a wheel that rolls its next digit up when tapped."""
    p.poly([(cx - w / 2, top + w * 0.55), (cx, top), (cx + w / 2, top + w * 0.55), (cx + w * 0.22, top + w * 0.55),
            (cx + w * 0.22, top + w * 0.9), (cx - w * 0.22, top + w * 0.9), (cx - w * 0.22, top + w * 0.55)], color)


@drawing(C1 + "m1_lockbox", 600, 800)
def m1_lockbox(p):
    # The garden's padlock: two number wheels (pictures of their own) in their windows on the
    # lock's face, an arrow over each showing that a tap rolls the next digit up.
    p.rect(6, 6, 588, 788, shade(STONE, 0.6), rx=24)
    p.rect(60, 220, 480, 420, STONE, rx=30)
    p.rect(90, 250, 420, 360, tint(STONE, 0.15), rx=22, line=False)
    p.rect(130, 270, 340, 230, shade(STONE, 0.8), rx=14)
    for cx in (220, 380):
        p.rect(cx - 58, 342, 116, 116, shade(STONE, 0.55), rx=10)
        turn_arrow(p, cx, 284, OCHRE, 44)
    p.circle(300, 560, 18, NAVY)
    p.rect(294, 560, 12, 34, NAVY, line=False)


@drawing(C1 + "m1_shackle", 200, 80)
def m1_shackle(p):
    p.stroke("M40 80 V40 Q100 -10 160 40 V80", shade(STONE, 0.7), 26, cap="butt")
    p.stroke("M40 80 V40 Q100 -10 160 40 V80", tint(STONE, 0.3), 16, cap="butt")


@drawing(C1 + "m1_dial", 100, 100)
def m1_dial(p):
    # A number wheel seen edge on: a paper drum, shaded where it curves away top and bottom,
    # the digit (a text) on its middle.
    p.rect(6, 4, 88, 92, PAPER, rx=8)
    p.rect(6, 4, 88, 16, shade(PAPER, 0.8), rx=8, line=False)
    p.rect(6, 80, 88, 16, shade(PAPER, 0.8), rx=8, line=False)
    p.rect(6, 18, 88, 8, shade(PAPER, 0.9), line=False)
    p.rect(6, 74, 88, 8, shade(PAPER, 0.9), line=False)
    for y in (10, 90):
        p.line(14, y, 86, y, shade(PAPER, 0.65), 1.5)


@drawing(C1 + "m1_lockbox_open", 600, 800)
def m1_lockbox_open(p):
    p.rect(6, 6, 588, 788, shade(STONE, 0.6), rx=24)
    p.stroke("M200 230 V110 Q300 0 400 110 V150", shade(STONE, 0.7), 40, cap="butt")
    p.stroke("M200 230 V110 Q300 0 400 110 V150", tint(STONE, 0.3), 26, cap="butt")
    p.rect(60, 220, 480, 420, STONE, rx=30)
    p.rect(90, 250, 420, 360, tint(STONE, 0.15), rx=22, line=False)
    p.circle(300, 430, 70, SAGE)
    p.stroke("M262 430 L292 462 L342 398", CREAM, 16)


@drawing(C1 + "m1_photo", 120, 120)
def m1_photo(p):
    p.rect(6, 6, 108, 108, OCHRE, rx=4)
    p.rect(18, 18, 84, 84, SKY)
    p.circle(60, 52, 16, SAND)
    p.path("M30 102 Q60 62 90 102 Z", NAVY)


@drawing(C1 + "m1_noticeboard", 160, 100)
def m1_noticeboard(p):
    p.rect(4, 4, 152, 92, WOOD, rx=4)
    p.rect(14, 14, 132, 72, SAND, line=False)
    for x, y, c in ((22, 20, PAPER), (70, 26, CREAM), (110, 18, ROSE), (40, 54, TEAL)):
        p.rect(x, y, 34, 26, c)
        p.circle(x + 17, y + 3, 3, BRICK, line=False)


@drawing(C1 + "m1_painting", 160, 100)
def m1_painting(p):
    p.rect(4, 4, 152, 92, OCHRE, rx=3)
    p.rect(16, 16, 128, 68, "#3c4a66")
    p.circle(112, 34, 10, CREAM, line=False)
    p.poly([(16, 84), (60, 40), (90, 66), (110, 52), (144, 84)], SAGE, line=False)


@drawing(C1 + "m1_artgate", 140, 200)
def m1_artgate(p):
    door(p, 14, 18, 112, 182, fill=PLUM)
    p.rect(44, 4, 52, 14, PAPER, rx=3)


@drawing(C1 + "m1_bird", 120, 120)
def m1_bird(p):
    p.ellipse(60, 70, 36, 28, SKY)
    p.circle(86, 48, 16, SKY)
    p.poly([(100, 46), (116, 50), (100, 54)], OCHRE)
    p.circle(90, 44, 3, NAVY, line=False)
    p.path("M44 62 Q30 40 56 50 Z", shade(SKY, 0.8))
    p.poly([(26, 72), (4, 64), (8, 84)], shade(SKY, 0.85))
    p.line(54, 96, 50, 110, OCHRE, 3)
    p.line(68, 96, 72, 110, OCHRE, 3)


@drawing(C1 + "m1_smallwindow", 160, 100)
def m1_smallwindow(p):
    window(p, 20, 14, 120, 66, night=True, frame=STONE)


@drawing(C1 + "m1_curtain", 260, 300)
def m1_curtain(p):
    p.rect(4, 4, 252, 18, WOOD, rx=6)
    for i in range(6):
        x = 10 + i * 40
        p.path("M%d 20 Q%d 160 %d 296 H%d Q%d 160 %d 20 Z" % (x, x - 8, x, x + 40, x + 48, x + 40),
               BRICK if i % 2 else shade(BRICK, 0.85))
    p.rect(110, 120, 40, 60, OCHRE, rx=8)


@drawing(C1 + "m1_curtain_alcove", 260, 300)
def m1_curtain_alcove(p):
    # Behind the curtain: a dark alcove where the professor's will lay hidden, its rail left bare.
    p.rect(4, 4, 252, 18, WOOD, rx=6)
    p.rect(16, 22, 228, 274, shade(STONE, 0.45), rx=6)
    p.rect(30, 36, 200, 246, shade(STONE, 0.3), rx=4, line=False)
    p.rect(70, 150, 120, 12, WOOD, rx=3)
    p.poly([(96, 150), (104, 96), (162, 100), (156, 150)], PAPER)
    for y in (112, 124, 136):
        p.line(110, y, 150, y + 1, shade(PAPER, 0.6), 2)
    p.circle(146, 138, 6, BRICK)
    p.ellipse(130, 260, 80, 14, shade(STONE, 0.2), line=False, opacity=0.6)


@drawing(C1 + "m1_compartment_close", 440, 440)
def m1_compartment_close(p):
    # The camera's zoom on the curtain: its hem close, and under it, where it does not reach
    # the sill, the corner of a sheet of paper hidden in the alcove behind.
    p.rect(0, 0, 440, 440, "#574743", line=False)
    p.rect(0, 336, 440, 104, "#3a2f2f", line=False)
    p.rect(0, 326, 440, 14, shade("#574743", 0.7), line=False)
    p.poly([(236, 340), (330, 318), (350, 352), (252, 366)], PAPER)
    for k in range(3):
        p.line(258 + k * 4, 346 + k * 6, 326, 330 + k * 6, shade(PAPER, 0.6), 2)
    p.embed(DRAWINGS["m1_curtain"][3], 260, 300, 12, -150, 1.6)
    p.ellipse(220, 380, 180, 16, shade("#3a2f2f", 0.8), line=False, opacity=0.7)
    rim = shade(WOOD, 0.75)
    p.parts.append('<path d="M0 0 H440 V440 H0 Z M18 30 Q18 18 30 18 H410 Q422 18 422 30 V410 Q422 422 410 422 '
                   'H30 Q18 422 18 410 Z" fill="%s" fill-rule="evenodd" stroke="%s" stroke-width="%s"/>' % (
                       rim, shade(rim), n(LINE)))
    for x, y in ((18, 18), (422, 18), (18, 422), (422, 422)):
        p.circle(x, y, 7, OCHRE)


@drawing(C1 + "m1_magic_circle", 200, 200)
def m1_magic_circle(p):
    p.rect(0, 0, 200, 200, "#574743", line=False)
    p.circle(100, 100, 84, "none", line=OCHRE)
    p.stroke("M100 20 L170 140 L30 140 Z M100 180 L30 60 L170 60 Z", OCHRE, 4)
    p.circle(100, 100, 60, "none", line=OCHRE)
    p.circle(100, 100, 10, OCHRE)


@drawing(C1R + "m1_soot", 200, 200)
def m1_soot(p):
    p.rect(2, 2, 196, 196, "#2e2525", rx=20)
    for i in range(7):
        p.circle(30 + (i * 47) % 140, 30 + (i * 71) % 140, 26, "#3a302e", line=False)


@drawing(C1 + "m1_burner", 140, 140)
def m1_burner(p):
    p.rect(30, 110, 80, 22, SLATE, rx=6)
    p.path("M44 110 L52 60 H88 L96 110 Z", tint(SKY, 0.4))
    p.rect(62, 40, 16, 22, STONE)
    p.rect(66, 30, 8, 12, shade(STONE, 0.8))


@drawing(C1 + "m1_flame", 140, 140)
def m1_flame(p):
    lamp_glow(p, 70, 20, 20, strength=0.35)
    p.path("M70 2 Q88 20 78 32 Q70 37 62 32 Q52 20 70 2 Z", OCHRE)
    p.path("M70 14 Q78 24 74 30 Q70 33 66 30 Q62 24 70 14 Z", CREAM, line=False)


@drawing(C1 + "m1_spark", 140, 140)
def m1_spark(p):
    # A shower of sparks over the burner's nozzle: a tap that does not yet light it.
    for a, r in ((-100, 26), (-70, 34), (-40, 28), (-125, 22), (-55, 18), (-85, 40)):
        x = 70 + r * math.cos(math.radians(a))
        y = 34 + r * math.sin(math.radians(a))
        p.line(70 + 8 * math.cos(math.radians(a)), 34 + 8 * math.sin(math.radians(a)), x, y, OCHRE, 3)
        p.circle(x, y, 3.5, CREAM, line=False)
    p.circle(70, 32, 6, tint(OCHRE, 0.4), line=False)


@drawing(C1 + "m1_screw", 100, 100)
def m1_screw(p):
    p.circle(50, 50, 40, STONE)
    p.circle(50, 50, 30, tint(STONE, 0.3), line=False)
    p.line(28, 50, 72, 50, shade(STONE, 0.5), 8)
    p.line(50, 28, 50, 72, shade(STONE, 0.5), 8)


@drawing(C1 + "m1_catpainting", 160, 100)
def m1_catpainting(p):
    p.rect(4, 4, 152, 92, OCHRE, rx=3)
    p.rect(16, 16, 128, 68, SAND)
    p.poly([(56, 34), (62, 16), (72, 30), (88, 30), (98, 16), (104, 34)], NAVY)
    p.ellipse(80, 52, 26, 24, NAVY)
    p.ellipse(70, 48, 6, 8, OCHRE)
    p.ellipse(90, 48, 6, 8, OCHRE)


@drawing(C1 + "m1_paperslip", 160, 70)
def m1_paperslip(p):
    p.poly([(6, 10), (150, 4), (154, 62), (10, 66)], PAPER)


@drawing(C1 + "m1_box", 300, 120)
def m1_box(p):
    p.rect(6, 10, 288, 104, WOOD, rx=8)
    p.rect(20, 24, 260, 76, shade(WOOD, 0.8), rx=6)
    for x in (6, 282):
        p.rect(x, 10, 12, 104, OCHRE, rx=3)


@drawing(C1 + "m1_box_lid", 300, 20)
def m1_box_lid(p):
    p.rect(2, 2, 296, 16, shade(WOOD, 0.85), rx=6)
    p.rect(130, 4, 40, 12, OCHRE, rx=3)


@drawing(C1 + "m1_box_open", 300, 70)
def m1_box_open(p):
    # The lid thrown back: its lighter inside shows above the box, the latch hanging free.
    p.poly([(14, 66), (30, 6), (270, 6), (286, 66)], shade(WOOD, 0.9))
    p.poly([(28, 62), (40, 14), (260, 14), (272, 62)], tint(WOOD, 0.3), line=False)
    for x in (90, 150, 210):
        p.line(x, 16, x + (x - 150) * 0.1, 60, shade(tint(WOOD, 0.3), 0.8), 2)
    p.rect(136, 52, 28, 16, OCHRE, rx=3)


@drawing(C1 + "m1_wheel", 60, 80)
def m1_wheel(p):
    p.rect(6, 4, 48, 72, CREAM, rx=8)
    p.rect(6, 4, 48, 14, tint(STONE, 0.4), rx=8, line=False)
    p.rect(6, 62, 48, 14, tint(STONE, 0.4), rx=8, line=False)


@drawing(C1 + "m1_doc", 120, 90)
def m1_doc(p):
    p.rect(20, 8, 80, 76, SAND)
    p.rect(14, 4, 80, 76, PAPER)
    for y in (20, 32, 44, 56):
        p.line(24, y, 84, y, shade(PAPER, 0.6), 2)
    p.circle(78, 66, 8, BRICK)


@drawing(C1 + "m1_radio", 120, 90)
def m1_radio(p):
    p.rect(6, 18, 108, 66, WOOD, rx=10)
    p.circle(40, 52, 20, SAND)
    for r in (6, 12):
        p.circle(40, 52, r, "none", line=shade(SAND, 0.6))
    p.rect(70, 34, 34, 14, CREAM, rx=3)
    p.circle(80, 64, 6, OCHRE)
    p.circle(96, 64, 6, OCHRE)
    p.line(60, 18, 90, 2, SLATE, 3)


@drawing(C1 + "m1_speaker", 120, 70)
def m1_speaker(p):
    p.rect(10, 6, 100, 58, shade(WOOD, 0.85), rx=8)
    for x in (38, 82):
        p.circle(x, 35, 20, NAVY)
        p.circle(x, 35, 8, SLATE)


@drawing(C1 + "m1_phonograph", 120, 70)
def m1_phonograph(p):
    p.rect(20, 44, 70, 22, WOOD, rx=4)
    p.ellipse(55, 44, 34, 8, NAVY)
    p.path("M70 40 L90 20 Q104 2 116 10 Q112 28 94 28 Z", OCHRE)


@drawing(C1 + "m1_computer", 160, 100)
def m1_computer(p):
    p.rect(30, 4, 100, 70, SLATE, rx=6)
    p.rect(40, 12, 80, 52, TEAL, line=False)
    p.rect(70, 74, 20, 10, shade(SLATE, 0.8))
    p.rect(20, 84, 120, 12, PAPER, rx=3)


@drawing(C1 + "m1_faucet", 120, 120)
def m1_faucet(p):
    p.rect(20, 20, 80, 20, STONE, rx=8)
    p.rect(50, 8, 20, 14, tint(STONE, 0.3), rx=4)
    p.path("M86 30 Q110 30 110 56 V66 H96 V58 Q96 44 86 44 Z", STONE)


@drawing(C1 + "m1_water", 120, 120)
def m1_water(p):
    p.rect(98, 66, 10, 40, tint(SKY, 0.3), rx=5, opacity=0.9)
    p.ellipse(100, 104, 18, 6, tint(SKY, 0.6), line=False)


def dispenser(p, s, x0=0, y0=0):
    """The corridor's water dispenser: its bottle run dry, the tap tagged, the cord unplugged."""
    def P(v):
        return v * s
    p.rect(x0 + P(15), y0 + P(4), P(60), P(40), tint(SKY, 0.55), rx=P(10))
    p.rect(x0 + P(15), y0 + P(36), P(60), P(8), tint(SKY, 0.2), rx=P(3), line=False)
    p.rect(x0 + P(5), y0 + P(40), P(80), P(56), PAPER, rx=P(6))
    p.rect(x0 + P(35), y0 + P(56), P(20), P(10), BRICK, rx=P(2))
    p.rect(x0 + P(28), y0 + P(82), P(34), P(6), shade(PAPER, 0.7), rx=P(2))
    p.line(x0 + P(50), y0 + P(66), x0 + P(58), y0 + P(76), shade(BRICK, 0.7), P(1.2))
    p.poly([(x0 + P(54), y0 + P(74)), (x0 + P(66), y0 + P(72)), (x0 + P(68), y0 + P(84)), (x0 + P(56), y0 + P(86))],
           BRICK)
    p.stroke("M%s %s Q%s %s %s %s" % (n(x0 + P(84)), n(y0 + P(80)), n(x0 + P(92)), n(y0 + P(98)),
                                      n(x0 + P(80)), n(y0 + P(98))), NAVY, P(2))


@drawing(C1 + "m1_dispenser", 90, 100)
def m1_dispenser(p):
    dispenser(p, 1)


@drawing(C1 + "m1_dispenser_pop", 500, 500)
def m1_dispenser_pop(p):
    # The dispenser close: its bottle dry but for a film at the bottom, a red "out of order"
    # tag on the tap, the drip tray dry and its plug lying loose on the floor.
    p.rect(4, 4, 492, 492, shade(WOOD, 0.75), rx=18)
    p.rect(26, 26, 448, 448, "#5d6a70", rx=10)
    p.rect(26, 380, 448, 94, "#4a4f55", rx=10)
    dispenser(p, 3.6, 88, 40)
    p.stroke("M376 392 Q380 426 404 430", NAVY, 7)
    p.rect(402, 420, 30, 20, NAVY, rx=4)
    p.rect(432, 424, 12, 4, SLATE, line=False)
    p.rect(432, 432, 12, 4, SLATE, line=False)


@drawing(C1 + "m1_medicine_cabinet", 130, 170)
def m1_medicine_cabinet(p):
    p.rect(6, 4, 118, 162, WOOD, rx=6)
    p.rect(16, 14, 98, 142, tint(SKY, 0.55), rx=3, opacity=0.9)
    for y in (58, 104):
        p.rect(16, y, 98, 6, shade(WOOD, 0.85), line=False)
    for x, y, c in ((26, 26, PAPER), (52, 32, TEAL), (78, 22, BRICK), (30, 74, SAND), (62, 70, PAPER), (86, 78, SAGE)):
        p.rect(x, y, 18, (58 if y < 50 else 104) - y, c, rx=3)
    p.rect(40, 122, 24, 30, PAPER, rx=4)
    p.rect(40, 116, 24, 8, NAVY, rx=2)
    p.circle(112, 86, 4, OCHRE)


@drawing(C1 + "m1_socket", 70, 70)
def m1_socket(p):
    p.rect(6, 6, 58, 58, CREAM, rx=8)
    p.rect(16, 16, 38, 38, tint(STONE, 0.5), rx=6)
    p.rect(26, 28, 5, 14, NAVY, rx=2, line=False)
    p.rect(39, 28, 5, 14, NAVY, rx=2, line=False)


@drawing(C1 + "m1_plug", 40, 30)
def m1_plug(p):
    p.rect(2, 6, 24, 18, NAVY, rx=4)
    p.stroke("M26 15 Q34 15 38 26", NAVY, 4)


@drawing(C1 + "m1_chargephone", 150, 90)
def m1_chargephone(p):
    p.rect(6, 70, 138, 16, shade(WOOD, 0.9), rx=4)
    p.rect(40, 8, 70, 66, NIGHT, rx=10)
    p.rect(46, 16, 58, 48, "#232a3d", rx=4)
    p.circle(75, 69, 3, SLATE, line=False)
    p.stroke("M40 60 Q20 64 10 50", NAVY, 3)


@drawing(C1 + "m1_phone_glow", 150, 90)
def m1_phone_glow(p):
    p.rect(46, 16, 58, 48, tint(SKY, 0.45), rx=4)
    p.rect(52, 26, 46, 10, PAPER, rx=3, line=False)
    p.rect(52, 42, 34, 8, PAPER, rx=3, line=False)
    p.circle(75, 40, 40, tint(SKY, 0.6), line=False, opacity=0.25)


@drawing(C1 + "m1_gardener", 140, 200)
def m1_gardener(p):
    # The old gardener standing by the gazebo, head to boots, his shears in hand.
    p.ellipse(70, 194, 46, 6, shade(SAND, 0.6), line=False, opacity=0.5)
    for x in (52, 76):
        p.rect(x, 124, 14, 58, "#4b4f5e", rx=4)
        p.path("M%d 176 H%d Q%d 176 %d 184 V192 H%d Z" % (x - 2, x + 16, x + 24, x + 24, x - 2), shade(SAGE, 0.7))
    p.path("M40 60 Q44 52 70 50 Q96 52 100 60 L106 132 H34 Z", TEAL)
    p.poly([(62, 52), (70, 66), (78, 52)], PAPER)
    for y in (76, 96, 116):
        p.circle(70, y, 2.6, OCHRE, line=False)
    p.path("M40 62 Q28 84 30 110 L40 112 Q40 90 48 74 Z", shade(TEAL, 0.9))
    p.path("M100 62 Q114 80 114 100 L104 104 Q102 86 94 74 Z", shade(TEAL, 0.9))
    p.circle(35, 114, 6, SKIN2)
    p.circle(110, 104, 6, SKIN2)
    p.line(110, 104, 126, 82, STONE, 3)
    p.line(112, 106, 130, 92, STONE, 3)
    p.rect(104, 100, 10, 14, WOOD, rx=3)
    p.rect(64, 38, 12, 14, shade(SKIN2, 0.92), line=False)
    p.ellipse(70, 26, 17, 20, SKIN2)
    p.path("M53 22 Q52 12 58 10 Q56 20 57 30 Z M87 22 Q88 12 82 10 Q84 20 83 30 Z", "#dcdcdc")
    p.path("M57 32 Q70 50 83 32 Q78 40 70 40 Q62 40 57 32 Z", "#dcdcdc")
    p.circle(63, 24, 2, NAVY, line=False)
    p.circle(77, 24, 2, NAVY, line=False)


@drawing(C1 + "m1_boots", 110, 80)
def m1_boots(p):
    for x in (8, 56):
        p.path("M%d 8 H%d V52 Q%d 54 %d 62 V74 H%d V60 Q%d 52 %d 52 Z" % (x, x + 24, x + 30, x + 44, x, x, x),
               shade(SAGE, 0.75))
        p.ellipse(x + 22, 70, 20, 5, "#6a5034", line=False, opacity=0.9)
        p.ellipse(x + 12, 40, 8, 5, "#6a5034", line=False, opacity=0.8)


@drawing(C1 + "m1_chalk", 110, 80)
def m1_chalk(p):
    p.stroke("M6 74 H104 M6 68 V78 M104 68 V78", PAPER, 3)
    p.stroke("M50 74 v-4 M30 74 v-3 M70 74 v-3", PAPER, 2)


@drawing(C1 + "m1_basin", 150, 100)
def m1_basin(p):
    p.rect(10, 62, 130, 32, STONE, rx=6)
    p.path("M14 30 Q14 70 75 70 Q136 70 136 30 Z", CREAM)
    p.ellipse(75, 30, 61, 12, tint(STONE, 0.55))
    p.ellipse(75, 34, 8, 3, NAVY, line=False)


@drawing(C1 + "m1_basin_grains", 150, 100)
def m1_basin_grains(p):
    p.ellipse(75, 32, 50, 9, tint(SKY, 0.5), line=False, opacity=0.8)
    for i in range(11):
        p.circle(60 + (i * 7) % 30, 30 + (i * 5) % 8, 2, PAPER, line=False)


@drawing(C1 + "m1_easel", 150, 200)
def m1_easel(p):
    p.stroke("M40 196 L70 20 M110 196 L80 20 M75 120 V196", WOOD, 6)
    p.rect(24, 30, 102, 96, CREAM, rx=3)
    p.ellipse(75, 70, 22, 28, SKIN2, line=False)
    p.path("M46 126 Q50 96 75 96 Q100 96 104 126 Z", SLATE, line=False)
    p.path("M54 62 Q56 38 75 38 Q92 38 96 58 Q84 48 75 50 Q64 50 54 62 Z", "#dcdcdc", line=False)
    p.rect(20, 124, 110, 8, shade(WOOD, 0.85), rx=2)


@drawing(C1 + "m1_sketchbook", 120, 90)
def m1_sketchbook(p):
    p.poly([(8, 20), (112, 8), (114, 80), (10, 86)], PAPER)
    p.rect(26, 26, 34, 40, "none", line=shade(SLATE, 0.9))
    p.line(43, 26, 43, 66, SLATE, 1.5)
    p.line(26, 46, 60, 46, SLATE, 1.5)
    p.stroke("M30 30 L56 62 M56 30 L30 62", BRICK, 3)
    for y in (32, 46, 60):
        p.line(70, y, 102, y - 3, shade(PAPER, 0.6), 2)


def nav_plate(p, arrow):
    p.rect(6, 6, 208, 68, OCHRE, rx=34)
    p.rect(14, 12, 192, 56, tint(OCHRE, 0.15), rx=28, line=False)
    p.stroke(arrow, NAVY, 9)


@drawing(SH + "nav_next", 220, 80)
def nav_next(p):
    nav_plate(p, "M80 40 H140 M118 22 L140 40 L118 58")


@drawing(SH + "nav_back", 220, 80)
def nav_back(p):
    nav_plate(p, "M140 40 H80 M102 22 L80 40 L102 58")


@drawing(SH + "nav_down", 220, 80)
def nav_down(p):
    nav_plate(p, "M110 20 V58 M92 42 L110 60 L128 42")


@drawing(SH + "nav_up", 220, 80)
def nav_up(p):
    nav_plate(p, "M110 60 V22 M92 38 L110 20 L128 38")



@drawing(SH + "gold_coin", 30, 30)
def gold_coin(p):
    # The gold bar's coin, ringed in navy so that it shows on a gold button too.
    p.circle(15, 15, 14, NAVY, line=False)
    coin(p, 15, 15, 12)


@drawing(SH + "pop_frame", 500, 500)
def pop_frame(p):
    p.rect(4, 4, 492, 492, shade(WOOD, 0.75), rx=18)
    p.rect(26, 26, 448, 448, "#3d3430", rx=10)
    p.rect(40, 40, 420, 420, "#463c37", rx=6, line=False)
    for x, y in ((26, 26), (474, 26), (26, 474), (474, 474)):
        p.circle(x, y, 8, OCHRE)


# ---- chapter 1: the locks placed in the rooms, their clues and their solved looks ----

M1_JARS = (("red", BRICK), ("yellow", OCHRE), ("blue", "#41679a"), ("green", SAGE))


@drawing(C1 + "m1_schoolbag_small", 120, 100)
def m1_schoolbag_small(p):
    p.stroke("M38 30 Q60 6 82 30", shade(BRICK, 0.7), 7)
    p.rect(14, 26, 92, 70, BRICK, rx=14)
    p.rect(24, 14, 72, 30, shade(BRICK, 0.85), rx=10)
    for k, x in enumerate((34, 50, 66, 82)):
        p.circle(x, 70, 5, (OCHRE, TEAL, SAGE, PLUM)[k], line=False)


@drawing(C1 + "m1_musicbox_small", 120, 90)
def m1_musicbox_small(p):
    p.rect(12, 44, 96, 42, PLUM, rx=6)
    p.poly([(12, 44), (22, 14), (98, 14), (108, 44)], shade(PLUM, 0.85))
    p.rect(48, 56, 24, 10, OCHRE, rx=3)
    p.stroke("M88 10 q6 -8 12 0", CREAM, 3)


# The music box once it played its tune: the lid thrown back, the dancer up inside.
@drawing(C1 + "m1_musicbox_small_open", 120, 90)
def m1_musicbox_small_open(p):
    p.poly([(14, 44), (20, 6), (100, 6), (106, 44)], shade(PLUM, 0.85))
    p.poly([(20, 40), (25, 12), (95, 12), (100, 40)], SKY)
    p.rect(12, 44, 96, 42, PLUM, rx=6)
    p.rect(20, 44, 80, 8, NAVY, line=False)
    p.line(60, 44, 60, 26, OCHRE, 2)
    p.circle(60, 22, 5, ROSE)
    p.rect(48, 60, 24, 10, OCHRE, rx=3)


# The school bag once its lock is solved: the flap up, the books inside it.
@drawing(C1 + "m1_schoolbag_small_open", 120, 100)
def m1_schoolbag_small_open(p):
    p.stroke("M38 30 Q60 6 82 30", shade(BRICK, 0.7), 7)
    p.rect(14, 26, 92, 70, BRICK, rx=14)
    p.rect(24, 34, 72, 22, shade(BRICK, 0.45), rx=6)
    p.rect(34, 22, 22, 30, PAPER, rx=2)
    p.rect(60, 26, 22, 26, TEAL, rx=2)
    p.rect(24, 4, 72, 22, shade(BRICK, 0.85), rx=10)
    for k, x in enumerate((34, 50, 66, 82)):
        p.circle(x, 74, 5, (OCHRE, TEAL, SAGE, PLUM)[k], line=False)


def rose(p, x, y, r=14):
    p.line(x, y + r, x, y + r * 3.2, shade(SAGE, 0.8), 4)
    p.ellipse(x + 8, y + r * 2.2, 8, 4, SAGE)
    p.circle(x, y, r, ROSE)
    p.stroke("M%s %s q%s %s %s 0" % (n(x - r * 0.5), n(y), n(r * 0.5), n(-r * 0.6), n(r)), shade(ROSE, 0.6), 2.5)


@drawing(C1 + "m1_roses", 140, 100)
def m1_roses(p):
    p.rect(6, 64, 128, 32, shade(WOOD, 0.8), rx=8)
    for k, x in enumerate((24, 46, 70, 94, 116)):
        rose(p, x, 30 + (k % 2) * 8, 10)


@drawing(C1 + "m1_roses_pop", 500, 500)
def m1_roses_pop(p):
    p.rect(4, 4, 492, 492, "#3d4a36", rx=24)
    p.rect(30, 300, 440, 110, shade(WOOD, 0.8), rx=18)
    for k, x in enumerate((140, 205, 270, 335, 400)):
        rose(p, x, 150 + (k % 2) * 30, 26)
    # the stake: two notches for the lock's second wheel
    p.rect(40, 180, 44, 120, PAPER, rx=4)
    p.poly([(40, 300), (62, 330), (84, 300)], PAPER)
    p.circle(62, 210, 7, NAVY)
    p.circle(62, 240, 7, NAVY)
    # the paper sign its words are written on
    p.rect(52, 414, 356, 72, PAPER, rx=8)
    p.rect(60, 422, 340, 56, tint(PAPER, 0.35), rx=5, line=False)


@drawing(C1 + "m1_painting_bands", 320, 60)
def m1_painting_bands(p):
    p.rect(2, 2, 316, 56, OCHRE, rx=6)
    for k, (_, c) in enumerate((M1_JARS[2], M1_JARS[0], M1_JARS[3], M1_JARS[1])):
        p.rect(14 + k * 74, 12, 66, 36, c, rx=4)
        p.circle(47 + k * 74, 30, 4 + k * 2, CREAM, line=False, opacity=0.7)


def tile_grid(p, x, y, cell, lit):
    for k in range(9):
        r, c = divmod(k, 3)
        p.rect(x + c * cell, y + r * cell, cell - 6, cell - 6, OCHRE if k in lit else shade(STONE, 0.75), rx=4)


M1_TILES_LIT = (0, 1, 3, 5, 7, 8)


@drawing(C1 + "m1_tile", 100, 100)
def m1_tile(p):
    p.rect(4, 4, 92, 92, CREAM, rx=8)
    p.rect(14, 14, 72, 72, "none", line=tint(STONE, 0.4))


@drawing(C1 + "m1_tiles", 180, 100)
def m1_tiles(p):
    p.poly([(30, 10), (150, 10), (176, 94), (4, 94)], shade(STONE, 0.9))
    for k in range(3):
        p.line(30 + k * 40 + 20, 10, 18 + k * 58 + 29, 94, shade(STONE, 0.6), 3)
    p.line(18, 52, 162, 52, shade(STONE, 0.6), 3)


@drawing(C1 + "m1_tiles_pop", 600, 800)
def m1_tiles_pop(p):
    # The gazebo's floor close: the stone slabs round the sunken square the nine tiles (pictures
    # of their own) are set in, three rows of three on its backing.
    p.rect(6, 6, 588, 788, "#4a4a42", rx=24)
    for row, y in enumerate(range(30, 700, 92)):
        for x in range(20 - (row % 2) * 60, 580, 120):
            p.rect(max(x, 20), y, min(x + 114, 580) - max(x, 20), 84, tint("#4a4a42", 0.08 + 0.04 * ((x + y) % 3)),
                   rx=6, line=shade("#4a4a42", 0.8))
    p.rect(112, 282, 376, 376, shade(STONE, 0.6), rx=18)
    p.rect(124, 294, 352, 352, shade(STONE, 0.8), rx=12, line=False)


@drawing(C1 + "m1_tiles_solved", 200, 80)
def m1_tiles_solved(p):
    p.rect(4, 4, 192, 72, SAGE, rx=36)
    p.stroke("M76 40 L94 58 L128 22", CREAM, 9)


@drawing(C1 + "m1_lattice", 160, 90)
def m1_lattice(p):
    p.poly([(4, 86), (80, 4), (156, 86)], WOOD)
    tile_grid(p, 56, 38, 17, M1_TILES_LIT)


@drawing(C1 + "m1_lattice_pop", 500, 500)
def m1_lattice_pop(p):
    p.rect(4, 4, 492, 492, NIGHT, rx=24)
    p.poly([(40, 420), (250, 40), (460, 420)], WOOD)
    p.rect(130, 170, 240, 240, shade(WOOD, 0.6), rx=8)
    tile_grid(p, 146, 186, 72, M1_TILES_LIT)


def dial_face(p, cx, cy, r, step=None):
    p.circle(cx, cy, r, PAPER)
    p.circle(cx, cy, r * 0.8, CREAM, line=False)
    for k in range(8):
        a = math.radians(k * 45)
        p.circle(cx + r * 0.9 * math.sin(a), cy - r * 0.9 * math.cos(a), r * 0.06, NAVY if k == 0 else shade(PAPER, 0.6),
                 line=False)
    a = math.radians((step or 0) * 45)
    p.line(cx, cy, cx + r * 0.65 * math.sin(a), cy - r * 0.65 * math.cos(a), BRICK, r * 0.14)
    p.circle(cx, cy, r * 0.1, NAVY, line=False)


@drawing(C1 + "m1_cabinet_dial", 120, 120)
def m1_cabinet_dial(p):
    dial_face(p, 60, 60, 54)


@drawing(C1 + "m1_cabinet", 140, 150)
def m1_cabinet(p):
    p.rect(10, 6, 120, 140, TEAL, rx=6)
    p.rect(20, 16, 100, 56, tint(SKY, 0.4), rx=3)
    for x in (40, 70, 100):
        p.rect(x - 8, 30, 16, 40, (BRICK, OCHRE, SAGE)[(x // 30) % 3], rx=3)
    for x in (40, 70, 100):
        p.circle(x, 104, 11, PAPER)


def turn_ring(p, cx, cy, r, color=OCHRE):
    """A circular arrow round a dial that turns a step clockwise with each tap."""
    a0, a1 = math.radians(-60), math.radians(200)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    p.stroke("M%s %s A%s %s 0 1 1 %s %s" % (n(x0), n(y0), n(r), n(r), n(x1), n(y1)), color, 7)
    # the head at the arc's end, pointing on round the circle
    tx, ty = -math.sin(a1), math.cos(a1)
    ox, oy = math.cos(a1), math.sin(a1)
    p.poly([(x1 + tx * 20, y1 + ty * 20), (x1 + ox * 13, y1 + oy * 13), (x1 - ox * 13, y1 - oy * 13)], color)


@drawing(C1 + "m1_cabinet_pop", 600, 800)
def m1_cabinet_pop(p):
    # The lab's chemicals cabinet: its glass door above, and below it the brass plate the three
    # dials (pictures of their own) turn on, a ring arrow round each one.
    p.rect(6, 6, 588, 788, shade(TEAL, 0.6), rx=24)
    p.rect(50, 120, 500, 560, TEAL, rx=20)
    p.rect(80, 146, 440, 90, tint(SKY, 0.35), rx=10)
    for x in (130, 200, 270, 340, 410, 470):
        p.rect(x - 10, 166, 20, 60, (BRICK, OCHRE, SAGE, PLUM, PAPER, TEAL)[(x // 70) % 6], rx=4)
    p.rect(80, 244, 440, 150, shade(OCHRE, 0.75), rx=16)
    p.rect(90, 254, 420, 130, shade(OCHRE, 0.6), rx=12, line=False)
    for x in (150, 280, 410):
        p.circle(x, 320, 58, shade(OCHRE, 0.45))
        turn_ring(p, x, 320, 62, CREAM)
    for x, y in ((96, 260), (504, 260), (96, 378), (504, 378)):
        p.circle(x, y, 5, shade(OCHRE, 0.4), line=False)


@drawing(C1 + "m1_cabinet_open", 600, 800)
def m1_cabinet_open(p):
    p.rect(50, 470, 500, 210, shade(TEAL, 0.5), rx=20, opacity=0.95)
    for k, x in enumerate((140, 240, 360, 460)):
        p.rect(x - 24, 500, 48, 120, (BRICK, OCHRE, SAGE, PLUM)[k], rx=10)
        p.rect(x - 14, 480, 28, 24, PAPER, rx=4)
    p.circle(300, 650, 22, SAGE)
    p.stroke("M288 650 L298 660 L314 640", CREAM, 6)


@drawing(C1 + "m1_labnote", 120, 90)
def m1_labnote(p):
    p.rect(10, 8, 100, 76, PAPER, rx=4)
    p.line(60, 8, 60, 84, shade(PAPER, 0.7), 2)
    for y in (24, 38, 52, 66):
        p.line(18, y, 52, y, SLATE, 2)
    dial_face(p, 85, 45, 16, 2)


@drawing(C1 + "m1_labnote_pop", 500, 500)
def m1_labnote_pop(p):
    p.rect(4, 4, 492, 492, shade(WOOD, 0.6), rx=24)
    p.rect(30, 40, 440, 340, PAPER, rx=10)
    p.line(250, 40, 250, 380, shade(PAPER, 0.7), 3)
    for k, step in enumerate((2, 5, 7)):
        dial_face(p, 110 + k * 120, 200, 50, step)


@drawing(C1 + "m1_jar_marker", 100, 130)
def m1_jar_marker(p):
    # A picked jar: a bright ring round it and a tick on its foot (tinted red for a wrong order).
    p.rect(4, 4, 92, 122, "none", rx=18, line=CREAM)
    p.rect(7, 7, 86, 116, "none", rx=15, line=CREAM)
    p.circle(50, 112, 14, CREAM, line=NAVY)
    p.stroke("M42 112 L48 118 L59 104", NAVY, 4)


for name, colour in M1_JARS:
    def jar(p, colour=colour):
        p.rect(20, 4, 60, 18, shade(colour, 0.7), rx=4)
        p.rect(10, 20, 80, 104, tint(SKY, 0.55), rx=14)
        p.rect(16, 50, 68, 68, colour, rx=10, line=False)
        p.rect(26, 30, 12, 60, CREAM, rx=6, line=False, opacity=0.6)
    drawing(C1 + "m1_jar_" + name, 100, 130)(jar)


@drawing(C1 + "m1_paintjars", 180, 110)
def m1_paintjars(p):
    p.rect(4, 80, 172, 26, WOOD, rx=6)
    for k, (_, c) in enumerate(M1_JARS):
        p.rect(14 + k * 42, 30, 34, 52, tint(SKY, 0.55), rx=8)
        p.rect(17 + k * 42, 50, 28, 30, c, rx=5, line=False)


@drawing(C1 + "m1_paintjars_pop", 600, 800)
def m1_paintjars_pop(p):
    p.rect(6, 6, 588, 788, shade(PLUM, 0.6), rx=24)
    p.rect(40, 420, 520, 40, WOOD, rx=10)
    p.rect(60, 180, 480, 90, shade(PLUM, 0.8), rx=10)


@drawing(C1 + "m1_paintjars_solved", 300, 120)
def m1_paintjars_solved(p):
    # The order found: the painting's bands in a row and the lock sprung open beside them.
    p.rect(10, 10, 280, 100, PAPER, rx=10)
    for k, (_, c) in enumerate((M1_JARS[2], M1_JARS[0], M1_JARS[3], M1_JARS[1])):
        p.rect(24 + k * 46, 30, 38, 60, c, rx=6)
    p.stroke("M226 52 V36 Q226 20 242 20 Q258 20 258 36", SLATE, 7)
    p.rect(216, 52, 52, 44, OCHRE, rx=6)
    p.circle(242, 72, 6, shade(OCHRE, 0.5), line=False)
    p.circle(270, 30, 16, SAGE)
    p.stroke("M262 30 L268 36 L279 24", CREAM, 4)


@drawing(C1 + "m1_restart", 120, 60)
def m1_restart(p):
    p.rect(4, 4, 112, 52, SLATE, rx=26)
    p.stroke("M74 22 A14 14 0 1 0 76 38", CREAM, 5)
    p.poly([(68, 14), (82, 22), (68, 28)], CREAM, line=False)



# ---- chapter 2: backgrounds ------------------------------------------------------------------

def sea(p, top, bottom, color="#2f4a66"):
    p.rect(0, top, W, bottom - top, color, line=False)
    for i in range(8):
        y = top + 20 + i * (bottom - top - 30) / 8
        x0 = (i * 83) % 200
        p.stroke("M%d %d q20 -8 40 0 t40 0" % (x0, y), tint(color, 0.25), 3, 0.7)
        p.stroke("M%d %d q20 -8 40 0 t40 0" % (x0 + 320, y + 10), tint(color, 0.25), 3, 0.7)


def lighthouse_tower(p, x, base, h, s=1.0, lit=True):
    w0, w1 = 60 * s, 40 * s
    p.poly([(x - w0, base), (x - w1, base - h), (x + w1, base - h), (x + w0, base)], PAPER)
    for k in (0.25, 0.55):
        y = base - h * k
        p.poly([(x - w0 + (w0 - w1) * k - 1, y), (x + w0 - (w0 - w1) * k + 1, y),
                (x + w0 - (w0 - w1) * (k + 0.12), y - h * 0.12), (x - w0 + (w0 - w1) * (k + 0.12), y - h * 0.12)],
               BRICK, line=False)
    p.rect(x - w1 - 6 * s, base - h - 10 * s, (w1 + 6 * s) * 2, 10 * s, NAVY)
    # its lamp room: lit, or dark glass while the light is out
    p.rect(x - w1 * 0.7, base - h - 50 * s, w1 * 1.4, 40 * s, OCHRE if lit else "#3a4256")
    p.poly([(x - w1, base - h - 50 * s), (x, base - h - 80 * s), (x + w1, base - h - 50 * s)], NAVY)


@drawing(C1 + "card_chapter1", 240, 240)
def card_chapter1(p):
    # The first chapter's card: the study's door locked from inside, a spare key before it.
    p.circle(120, 120, 112, NIGHT, line=OCHRE)
    door(p, 80, 50, 80, 140)
    p.circle(140, 124, 6, OCHRE)
    p.rect(137, 128, 6, 12, NAVY, line=False)
    p.embed(DRAWINGS["m1_spare_key"][3], 120, 80, 86, 180, 0.6)


@drawing(C2 + "card_chapter2", 240, 240)
def card_chapter2(p):
    # The second chapter's card: the lighthouse gone dark above a stormy sea.
    p.circle(120, 120, 112, NIGHT, line=OCHRE)
    p.parts.append('<clipPath id="disc"><circle cx="120" cy="120" r="104"/></clipPath><g clip-path="url(#disc)">')
    p.rect(0, 170, 240, 70, "#2f4a66", line=False)
    for y in (182, 200, 218):
        p.stroke("M0 %d Q30 %d 60 %d T120 %d T180 %d T240 %d" % (y, y - 8, y, y, y, y), tint("#2f4a66", 0.3), 3)
    lighthouse_tower(p, 120, 176, 90, 0.6, lit=False)
    p.parts.append("</g>")


@drawing(C2 + "m2_clock_dial", 400, 400)
def m2_clock_dial(p):
    # The bookstore's stopped clock: a wooden rim, a paper face with a tick for every minute,
    # bold ones for the hours (its numerals are texts laid over it).
    p.circle(200, 200, 196, WOOD)
    p.circle(200, 200, 178, CREAM, line=shade(WOOD, 0.7))
    for i in range(60):
        a = math.radians(i * 6)
        hour = i % 5 == 0
        r0 = 150 if hour else 162
        p.line(200 + r0 * math.sin(a), 200 - r0 * math.cos(a), 200 + 172 * math.sin(a), 200 - 172 * math.cos(a),
               NAVY if hour else shade(CREAM, 0.55), 6 if hour else 2)
    p.circle(200, 200, 12, NAVY)
    p.circle(200, 200, 5, OCHRE, line=False)


@drawing(C2 + "m2_clock_hand", 16, 170)
def m2_clock_hand(p):
    # A clock hand, pointing up from its pivot at the foot.
    p.poly([(8, 2), (14, 40), (11, 168), (5, 168), (2, 40)], NAVY, line=False)


@drawing(C2 + "m2_pier", W, H)
def m2_pier(p):
    outdoor(p, "#34405e", "#2f4a66", horizon=560, night=True)
    sea(p, 560, H)
    # the lighthouse on its point to the left, clear of the bag column, its light out as the
    # chapter begins; the jetty narrow enough that the mate's boat lies in the water beside it
    lighthouse_tower(p, 110, 560, 220, 0.6, lit=False)
    p.poly([(210, 640), (430, 640), (480, H), (160, H)], WOOD)
    for i in range(9):
        y = 640 + i * 58
        t = (y - 640) / (H - 640)
        p.line(210 - 50 * t, y, 430 + 50 * t, y, shade(WOOD, 0.7), 3)
    for x, y in ((222, 660), (418, 660), (180, 960), (460, 960)):
        p.rect(x - 14, y - 50, 28, 56, shade(WOOD, 0.6), rx=8)
    p.path("M300 586 L390 586 L376 606 L314 606 Z", BRICK)
    p.line(345, 586, 345, 546, SLATE, 3)


@drawing(C2 + "m2_lighthouse", W, H)
def m2_lighthouse(p):
    p.rect(0, 0, W, H, "#6d6a66", line=False)
    for row in range(16):
        for x in range(-30 + (row % 2) * 45, W, 90):
            p.rect(x, row * 60, 88, 58, "#7a7671", line="#5c5955")
    p.rect(0, 860, W, H - 860, "#4f4b47", line=False)
    p.ellipse(320, 860, 330, 40, "#5a5652", line=False)
    # the spiral stair on the right (its treads end short of the bag column), shelves on the left
    for i in range(8):
        p.rect(380 + (i % 2) * 28, 820 - i * 90, 100, 22, WOOD)
    p.line(420, 0, 420, 860, SLATE, 6)
    p.rect(40, 380, 260, 16, WOOD)
    p.rect(40, 520, 260, 16, WOOD)
    window(p, 150, 150, 80, 120, night=True, frame=STONE)
    lamp_glow(p, 190, 210, 100, CREAM, 0.12)


@drawing(C2 + "m2_cliff", W, H)
def m2_cliff(p):
    outdoor(p, "#3a4766", "#2f4a66", horizon=520, night=True)
    sea(p, 520, H)
    p.poly([(0, 640), (180, 600), (300, 660), (360, 760), (300, 900), (340, H), (0, H)], "#5a5448")
    p.poly([(0, 640), (180, 600), (300, 660), (250, 700), (0, 690)], SAGE)
    for x, y, r in ((470, 720, 40), (540, 760, 30), (420, 780, 24)):
        p.circle(x, y, r, "#4a453c")
    p.circle(140, 160, 36, CREAM, line=False)


LENS = (290, 250)  # the great lamp's lens in the lamp room; its darkness circles it


def fresnel_lens(p, cx, cy, s=1.0, lit=False):
    """The lighthouse's great lamp: a beehive of glass rings on a brass drum."""
    glass = tint(OCHRE, 0.55) if lit else "#9fb3c0"
    ring = shade(OCHRE, 0.8) if lit else "#6f8494"
    p.rect(cx - 70 * s, cy + 70 * s, 140 * s, 22 * s, shade(OCHRE, 0.75), rx=4 * s)
    p.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        n(cx - 64 * s), n(cy + 72 * s), n(cx - 86 * s), n(cy - 40 * s), n(cx), n(cy - 92 * s),
        n(cx + 86 * s), n(cy - 40 * s), n(cx + 64 * s), n(cy + 72 * s)), glass)
    for k in range(1, 6):
        y = cy + 72 * s - k * 28 * s
        half = 64 * s + math.sin(k / 5 * math.pi) * 18 * s - k * 6 * s
        p.line(cx - half, y, cx + half, y, ring, 3 * s)
    p.line(cx, cy - 90 * s, cx, cy + 70 * s, ring, 3 * s)
    p.ellipse(cx, cy - 4 * s, 18 * s, 24 * s, CREAM if lit else "#c9d4da", line=ring)
    p.rect(cx - 8 * s, cy - 108 * s, 16 * s, 18 * s, shade(OCHRE, 0.75), rx=3 * s)
    if lit:
        lamp_glow(p, cx, cy - 4 * s, 150 * s, CREAM, 0.2)


@drawing(C2 + "m2_lamproom", W, H)
def m2_lamproom(p):
    # The lighthouse's lamp room: glass all round on the night sea, the great lamp on its iron
    # pedestal (where the control box hangs once it can be seen), the keeper's desk by the
    # rail and the hatch of the ladder in the floor.
    p.rect(0, 0, W, H, NIGHT, line=False)
    # the glazing: sky, the horizon and the sea through every pane
    p.rect(0, 130, W, 300, "#2f3a58", line=False)
    p.rect(0, 430, W, 230, "#2f4a66", line=False)
    for i in range(14):
        p.circle((i * 89) % 600 + 20, 150 + (i * 53) % 230, 2 + i % 2, CREAM, line=False, opacity=0.8)
    p.circle(520, 200, 26, CREAM, line=False)
    for i in range(6):
        y = 450 + i * 34
        p.stroke("M%d %d q20 -8 40 0 t40 0" % ((i * 97) % 260, y), tint("#2f4a66", 0.25), 3, 0.7)
        p.stroke("M%d %d q20 -8 40 0 t40 0" % ((i * 97) % 260 + 330, y + 12), tint("#2f4a66", 0.25), 3, 0.7)
    for x in range(0, W + 1, 128):
        p.rect(x - 7, 120, 14, 560, NAVY, line=False)
    p.rect(0, 392, W, 10, NAVY, line=False)
    # the domed roof and its vent
    p.path("M0 130 L0 60 Q320 -40 640 60 L640 130 Z", NAVY)
    p.rect(0, 118, W, 16, shade(NAVY, 0.8), line=False)
    # the parapet wall under the glass and the floor
    p.rect(0, 660, W, 70, SLATE, line=False)
    p.line(0, 660, W, 660, shade(SLATE, 0.7), 4)
    p.rect(0, 730, W, H - 730, "#3a3f4c", line=False)
    for i in range(-4, 5):
        p.line(320 + i * 40, 730, 320 + i * 150, H, shade("#3a3f4c", 0.85), 2)
    # the pedestal, the lens on it
    cx, cy = LENS
    p.rect(cx - 40, cy + 90, 80, 520, "#2a3040")
    p.rect(cx - 70, 800, 140, 24, shade("#2a3040", 0.8))
    fresnel_lens(p, cx, cy)
    # the keeper's desk by the rail, for the logbook
    p.rect(300, 846, 200, 18, WOOD)
    p.rect(310, 864, 14, 130, shade(WOOD, 0.8))
    p.rect(476, 864, 14, 130, shade(WOOD, 0.8))
    p.rect(324, 872, 152, 40, shade(WOOD, 0.9))
    p.rect(376, 884, 48, 8, OCHRE, rx=3)
    # the ladder's hatch and its rail
    p.poly([(40, 930), (210, 930), (230, 1010), (20, 1010)], "#1c202a")
    for y in (950, 975, 1000):
        p.line(70, y, 180, y, WOOD, 5)
    p.line(30, 930, 30, 860, STONE, 5)
    p.line(220, 930, 220, 860, STONE, 5)
    p.line(30, 864, 220, 864, STONE, 5)


DARK = "#07080c"


@drawing(C2 + "m2_darkness", 420, 420)
def m2_darkness(p):
    # The unlit lamp room: pitch dark, but for a faint circle about the great lamp, its glass
    # and brass just made out. Its edge is the darkness that the scene lays round it.
    def ring(r0, r1, o):
        d = "M0 0 H420 V420 H0 Z" if r1 is None else ("M210 %s a%s %s 0 1 0 0.01 0 Z" % (n(210 - r1), n(r1), n(r1)))
        p.parts.append('<path d="%s M210 %s a%s %s 0 1 1 -0.01 0 Z" fill="%s" fill-rule="evenodd" opacity="%s"/>' % (
            d, n(210 - r0), n(r0), n(r0), DARK, n(o)))
    ring(200, None, 1)
    for r0, r1, o in ((168, 200, 0.95), (134, 168, 0.9), (96, 134, 0.85)):
        ring(r0, r1, o)
    p.circle(210, 210, 96, DARK, line=False, opacity=0.8)


def house_row(p, top, colors, seed=0, lit=()):
    x = -20
    i = 0
    while x < W:
        w = 140 + ((i + seed) * 37) % 60
        h = 260 + ((i + seed) * 53) % 120
        c = colors[(i + seed) % len(colors)]
        p.rect(x, top - h, w, h + 200, c)
        p.poly([(x - 8, top - h), (x + w / 2, top - h - 60), (x + w + 8, top - h)], shade(c, 0.7))
        for wy in (top - h + 50, top - h + 150):
            for wx in (x + 24, x + w - 64):
                lit_one = (i * 3 + int(wx)) % 5 in lit
                p.rect(wx, wy, 40, 56, OCHRE if lit_one else NAVY, rx=2)
        x += w + 6
        i += 1


def street_lamp(p, x, base, h=380):
    p.rect(x - 6, base - h, 12, h, NAVY)
    p.rect(x - 20, base - h - 40, 40, 44, OCHRE, rx=6)
    lamp_glow(p, x, base - h - 18, 90, OCHRE, 0.22)


def street(p, seed, sky="#2f3a58", extra=None, gaps=()):
    """A night street; the centre line's dashes leave out the spans of x in `gaps`."""
    outdoor(p, sky, "#3a3c44", horizon=780, night=True)
    house_row(p, 780, [BRICK, TEAL, PLUM, SLATE, SAND], seed, lit=(1, 3))
    p.rect(0, 780, W, 70, STONE, line=False)
    p.line(0, 850, W, 850, shade(STONE, 0.7), 4)
    p.rect(0, 850, W, H - 850, "#33353d", line=False)
    for x in range(20, W, 120):
        if not any(a - 4 < x + 60 and x < b + 4 for a, b in gaps):
            p.rect(x, 990, 60, 10, PAPER, line=False, opacity=0.7)
    street_lamp(p, 60 + seed * 40 % 200, 800)
    if extra:
        extra(p)


@drawing(C2 + "m2_street1", W, H)
def m2_street1(p):
    street(p, 0)


@drawing(C2 + "m2_street2", W, H)
def m2_street2(p):
    # The zebra crossing runs from the near kerb across the road below the traffic light:
    # its stripes lie along the road, and the centre line stops short of it on both sides.
    left, right = 200, 440

    def crossing(p):
        p.rect(294, 640, 12, 172, NAVY)  # the light's pole, down to the pavement
        for y in range(864, H, 38):
            p.rect(left, y, right - left, 20, PAPER, line=False, opacity=0.8)
    street(p, 2, extra=crossing, gaps=((left, right),))


@drawing(C2 + "m2_street3", W, H)
def m2_street3(p):
    def kerb(p):
        p.rect(0, 840, W, 12, OCHRE, line=False)
    street(p, 4, sky="#2c3552", extra=kerb)


@drawing(C2 + "m2_street4", W, H)
def m2_street4(p):
    def shop(p):
        p.rect(270, 520, 230, 260, SAGE)
        p.rect(290, 600, 190, 150, tint(OCHRE, 0.3))
        for i in range(5):
            p.rect(270 + i * 46, 500, 46, 30, [BRICK, PAPER][i % 2])
    street(p, 6, extra=shop)


def park(p, seed, extra=None):
    outdoor(p, "#2f3d5a", "#3f5a40", horizon=720, night=True)
    for i in range(5):
        tree(p, -20 + i * 170 + (seed * 30) % 60, 730, 1.0 + (i + seed) % 3 * 0.15, leaf=[SAGE, shade(SAGE, 0.85)][i % 2])
    p.poly([(260, 720), (380, 720), (560, H), (80, H)], SAND)
    p.rect(40, 860, 140, 16, WOOD)
    p.rect(40, 830, 140, 12, WOOD)
    p.rect(50, 876, 10, 40, shade(WOOD, 0.7))
    p.rect(160, 876, 10, 40, shade(WOOD, 0.7))
    street_lamp(p, 450, 900, 300)
    if extra:
        extra(p)


@drawing(C2 + "m2_park1", W, H)
def m2_park1(p):
    park(p, 0)


@drawing(C2 + "m2_park2", W, H)
def m2_park2(p):
    def pond(p):
        # a small pond beside the path, clear of the bag column
        p.ellipse(452, 762, 54, 17, "#2f4a66")
        p.ellipse(440, 758, 18, 4, tint("#2f4a66", 0.3), line=False)
    park(p, 1, pond)


@drawing(C2 + "m2_park3", W, H)
def m2_park3(p):
    def fountain(p):
        p.ellipse(320, 880, 130, 36, STONE)
        p.rect(305, 800, 30, 80, STONE)
        p.ellipse(320, 800, 50, 14, tint(SKY, 0.3))
    park(p, 2, fountain)


@drawing(C2 + "m2_park4", W, H)
def m2_park4(p):
    # A cottage at the edge of the park: its door on the left with the bell (a picture of its
    # own) beside it, the front window (its own picture too) clear of the door on the right,
    # a porch lamp, a little window in the gable, the garden path running down from the door.
    outdoor(p, "#2f3d5a", "#3f5a40", horizon=760, night=True)
    tree(p, 590, 770, 1.2)
    p.rect(0, 380, 540, 400, SAND)
    p.rect(0, 380, 540, 14, shade(SAND, 0.85), line=False)
    p.poly([(-30, 390), (270, 190), (570, 390)], BRICK)
    p.rect(400, 210, 44, 110, shade(BRICK, 0.8))
    p.rect(392, 200, 60, 16, shade(BRICK, 0.7))
    window(p, 240, 280, 60, 60, night=False, sky=tint(OCHRE, 0.3), frame=PAPER)
    door(p, 30, 560, 80, 220, fill=TEAL)
    p.rect(14, 548, 112, 12, shade(SAND, 0.7))
    p.rect(58, 500, 24, 30, OCHRE, rx=6)
    lamp_glow(p, 70, 515, 60, OCHRE, 0.2)
    for i, x in enumerate(range(150, 540, 56)):
        p.circle(x, 752, 30 + (i % 2) * 6, [SAGE, shade(SAGE, 0.85)][i % 2])
    p.rect(0, 770, W, 30, STONE, line=False)
    p.poly([(20, 800), (120, 800), (260, H), (-60, H)], "#a89a7c")


def living(p, wall, variant):
    room(p, wall, "#6b4f3a", horizon=830)
    p.rect(0, 420, W, 6, shade(wall, 0.8), line=False)
    window(p, 60 + variant * 300, 190, 160, 180, night=True)
    p.rect(330 - variant * 260, 170, 150, 110, OCHRE, rx=3)
    p.rect(342 - variant * 260, 182, 126, 86, TEAL if variant else PLUM, line=False)
    # a sofa and a side lamp
    p.rect(120, 640, 400, 110, ROSE, rx=20)
    p.rect(120, 590, 400, 70, shade(ROSE, 0.9), rx=20)
    p.rect(100, 620, 50, 140, shade(ROSE, 0.85), rx=14)
    p.rect(490, 620, 50, 140, shade(ROSE, 0.85), rx=14)
    p.ellipse(320, 960, 240, 60, SAGE)


@drawing(C2 + "m2_livingroom1", W, H)
def m2_livingroom1(p):
    living(p, "#7c6a5c", 0)


@drawing(C2 + "m2_livingroom2", W, H)
def m2_livingroom2(p):
    living(p, "#6c6a70", 1)
    p.rect(230, 470, 180, 120, NAVY, rx=8)
    p.rect(244, 482, 152, 96, "#5b7a9a", line=False)


def storage(p, wall, seed):
    room(p, wall, "#4d4741", horizon=840)
    for i, (col, high) in enumerate(((0, 2), (1, 1), (4, 3), (3, 1))):
        for k in range(high):
            # the stacks stand clear of the bag column on the right
            x, y = 10 + ((col + seed) % 5) * 96, 840 - 100 - k * 100
            p.rect(x, y, 92, 100, [WOOD, shade(WOOD, 0.85), SAND][(i + k + seed) % 3])
            p.line(x, y, x + 92, y + 100, shade(WOOD, 0.6), 3)
            p.line(x + 92, y, x, y + 100, shade(WOOD, 0.6), 3)
    p.rect(40, 180, 560, 14, WOOD)
    for i in range(7):
        p.rect(60 + i * 76, 120, 50, 60, [STONE, SLATE, BRICK][i % 3], rx=4)


@drawing(C2 + "m2_storage1", W, H)
def m2_storage1(p):
    storage(p, "#5f5a52", 0)
    # the tool board by the door, its two pegs under where the crowbar rests
    p.rect(54, 316, 136, 106, shade(WOOD, 0.62), rx=4)
    p.rect(54, 316, 136, 8, shade(WOOD, 0.5), line=False)
    for x, y in ((60, 322), (184, 322), (60, 416), (184, 416)):
        p.circle(x, y, 2.5, shade(STONE, 0.6), line=False)
    for x, y in ((106, 388), (141, 355)):
        p.circle(x + 2, y + 3, 5, "#000000", line=False, opacity=0.35)
        p.circle(x, y, 5, STONE)


@drawing(C2 + "m2_storage2", W, H)
def m2_storage2(p):
    storage(p, "#57524c", 1)
    p.rect(200, 240, 240, 120, STONE)
    for y in range(256, 350, 18):
        p.line(214, y, 426, y, shade(STONE, 0.6), 4)


def stone_wall(p, top, bottom, color, course=44, block=96):
    """Courses of stone blocks over the back wall, their mortar a shade darker."""
    p.rect(0, top, W, bottom - top, color, line=False)
    mortar = shade(color, 0.8)
    for row, y in enumerate(range(top, bottom, course)):
        p.line(0, y, W, y, mortar, 2.5)
        for x in range(-(row % 2) * block // 2, W, block):
            p.line(x, y, x, min(y + course, bottom), mortar, 2.5)
        if row % 3 == 1:  # a few blocks a shade apart, so the wall is not a grid
            x = (row * 173) % (W - block)
            p.rect(x + 2, y + 2, block - 4, course - 4, tint(color, 0.06), line=False)


def basement(p, pipes):
    room(p, "#46433f", "#3a3733", ceiling="#35322f", horizon=860)
    stone_wall(p, 110, 838, "#4d4944")
    for i, y in enumerate((160, 200, 240)):
        p.rect(0, y, W, 16, [SLATE, BRICK, STONE][i], rx=8)
    for x in pipes:
        p.rect(x, 100, 16, 760, SLATE, rx=8)
        p.rect(x - 4, 836, 24, 12, shade(SLATE, 0.8), rx=3)
    # the bulb hangs low on its flex, clear of the room's name over the ceiling
    p.line(220, 100, 220, 290, shade(STONE, 0.5), 2)
    p.rect(212, 284, 16, 12, SLATE, rx=2)
    p.circle(220, 306, 14, OCHRE)
    lamp_glow(p, 220, 312, 120, OCHRE, 0.15)


@drawing(C2 + "m2_basement1", W, H)
def m2_basement1(p):
    # The first basement: the wall's hole (its own picture, over the middle of the wall), the
    # bricks fallen out of it on the floor below, an old crate in the corner.
    basement(p, (100, 500))
    for x, y, a in ((276, 872, 8), (318, 884, -12), (352, 868, 20), (300, 900, 0)):
        p.parts.append('<g transform="rotate(%d %d %d)">' % (a, x, y))
        p.rect(x - 16, y - 8, 32, 16, tint("#4d4944", 0.12), rx=2)
        p.parts.append("</g>")
    p.rect(20, 760, 120, 100, WOOD)
    p.line(20, 760, 140, 860, shade(WOOD, 0.6), 4)
    p.line(140, 760, 20, 860, shade(WOOD, 0.6), 4)


@drawing(C2 + "m2_basement2", W, H)
def m2_basement2(p):
    # The second basement: the generator on its steel stand against the wall, its exhaust run
    # up to the ceiling's pipes, and the bench its pull-start rod is bolted to.
    basement(p, (40, 480))
    # the exhaust and the fuel line
    p.rect(292, 230, 16, 140, STONE, rx=6)
    p.stroke("M420 420 Q460 430 470 470 L470 838", shade(SLATE, 0.9), 5)
    # the stand: a platform on four braced legs
    for x in (262, 426):
        p.rect(x, 446, 12, 414, SLATE)
    p.stroke("M274 520 L426 640 M426 520 L274 640 M274 660 L426 780 M426 660 L274 780", shade(SLATE, 0.8), 4)
    p.rect(250, 440, 200, 18, shade(SLATE, 0.85))
    # the bench under the pull-start, its cable to the generator
    p.rect(70, 612, 160, 18, WOOD)
    for x in (80, 208):
        p.rect(x, 630, 12, 230, shade(WOOD, 0.8))
    p.rect(92, 700, 116, 12, shade(WOOD, 0.85))
    p.stroke("M180 600 Q230 560 262 470", shade(STONE, 0.6), 3)


def bookstore(p, seed, window=True):
    room(p, "#6a5a6a", "#5a4638", horizon=850)
    shelf(p, 20, 160, 180, 660, rows=6, seed=seed)
    shelf(p, 440, 160, 180, 660, rows=6, seed=seed + 5)
    if window:
        p.rect(230, 160, 180, 120, PAPER, rx=4)
        p.rect(240, 170, 160, 100, SKY, line=False)


@drawing(C2 + "m2_bookstore1", W, H)
def m2_bookstore1(p):
    bookstore(p, 2)
    # the conduit from the breaker box (a picture of its own, on the wall under the window) down
    # to the light switch
    p.rect(316, 450, 8, 84, shade(STONE, 0.8), rx=3)
    p.rect(210, 660, 220, 170, WOOD)
    p.rect(200, 640, 240, 26, shade(WOOD, 0.85))


@drawing(C2 + "m2_bookstore2", W, H)
def m2_bookstore2(p):
    # no window here: the little hatch of the end sits on the wall above the back doorway
    bookstore(p, 9, window=False)
    p.rect(26, 496, 168, 96, shade(WOOD, 0.6), line=False)  # the row the books in reach stand in
    p.rect(236, 190, 168, 120, shade("#6a5a6a", 0.92), rx=4)
    p.rect(240, 330, 160, 500, "#4d3f4d")
    p.rect(260, 350, 120, 460, "#3d323d", line=False)


# ---- chapter 2: scene objects ------------------------------------------------------------------

@drawing(C2 + "m2_drawer", 200, 120)
def m2_drawer(p):
    p.rect(4, 6, 192, 108, shade(TEAL, 0.9), rx=6)
    p.rect(16, 18, 168, 84, TEAL, rx=4)
    p.rect(72, 52, 56, 16, PAPER, rx=8)


@drawing(C2 + "m2_drawer_open", 500, 500)
def m2_drawer_open(p):
    # The pier's drawer pulled open, seen from above: a coil of rope, a tin of lamp oil and an
    # oilcloth bundle round the place where the lantern (a picture of its own) lies.
    p.rect(6, 6, 488, 488, TEAL, rx=16)
    p.poly([(40, 60), (460, 60), (420, 440), (80, 440)], shade(TEAL, 0.5))
    p.poly([(80, 440), (420, 440), (460, 480), (40, 480)], tint(TEAL, 0.15))
    p.rect(200, 452, 100, 18, PAPER, rx=9)
    for i, r in enumerate((58, 44, 30)):
        p.circle(140, 150, r, "none", line=SAND)
        p.stroke("M%d 150 a%d %d 0 1 1 0 0.1" % (140 - r, r, r), SAND, 7)
    p.stroke("M198 150 Q230 170 226 210", SAND, 7)
    p.rect(330, 100, 70, 90, BRICK, rx=8)
    p.rect(344, 88, 24, 16, shade(BRICK, 0.8), rx=3)
    p.rect(338, 126, 54, 30, CREAM, rx=4, line=False, opacity=0.85)
    p.poly([(300, 330), (400, 310), (410, 390), (310, 404)], "#3d4a36")
    p.stroke("M310 350 L404 334 M314 376 L406 360", shade("#3d4a36", 0.7), 3)
    p.line(118, 360, 178, 392, STONE, 6)
    p.circle(112, 356, 9, "none", line=STONE)


@drawing(C2 + "m2_lantern", 120, 90)
def m2_lantern(p):
    p.stroke("M44 18 Q60 0 76 18", SLATE, 4)
    p.rect(40, 16, 40, 10, SLATE, rx=3)
    p.rect(42, 26, 36, 46, tint(OCHRE, 0.5), rx=6)
    p.rect(38, 72, 44, 12, SLATE, rx=3)


@drawing(C2 + "m2_wick", 120, 90)
def m2_wick(p):
    p.ellipse(60, 60, 40, 18, PAPER)
    p.ellipse(60, 54, 28, 12, shade(PAPER, 0.85))
    p.stroke("M60 52 Q70 30 58 14", PAPER, 6)


@drawing(C2 + "m2_matches", 120, 90)
def m2_matches(p):
    p.rect(20, 30, 80, 48, BRICK, rx=4)
    p.rect(30, 40, 60, 28, OCHRE, rx=3, line=False)
    for x in (44, 56, 68):
        p.line(x, 30, x + 6, 8, PAPER, 4)
        p.circle(x + 6, 8, 4, BRICK, line=False)


@drawing(C2 + "m2_wreck", 300, 120)
def m2_wreck(p):
    p.poly([(0, 120), (40, 80), (110, 96), (180, 70), (260, 92), (300, 120)], "#4a453c")
    p.poly([(60, 80), (250, 40), (240, 70), (70, 104)], BRICK)
    p.rect(140, 14, 60, 40, PAPER, line=True)
    p.line(120, 40, 110, 0, SLATE, 4)


@drawing(C2 + "m2_trafficlight", 100, 200)
def m2_trafficlight(p):
    p.rect(44, 110, 12, 90, NAVY)
    p.rect(22, 6, 56, 110, NAVY, rx=12)
    p.circle(50, 32, 13, BRICK)
    p.circle(50, 60, 13, shade(OCHRE, 0.7))
    p.circle(50, 88, 13, shade(SAGE, 0.7))


@drawing(C2 + "m2_traffic_pop", 520, 520)
def m2_traffic_pop(p):
    p.rect(4, 4, 512, 512, SLATE, rx=20)
    p.rect(40, 40, 440, 300, NAVY, rx=8)
    p.rect(56, 56, 408, 268, "#2f3d55", line=False)
    p.rect(120, 220, 160, 60, BRICK, rx=12)
    p.circle(150, 282, 14, NAVY)
    p.circle(250, 282, 14, NAVY)
    for i in range(4):
        p.circle(120 + i * 90, 420, 26, [BRICK, OCHRE, SAGE, STONE][i])


@drawing(C2 + "m2_record_card", 190, 90)
def m2_record_card(p):
    p.rect(4, 4, 182, 82, PAPER, rx=6)
    p.rect(4, 4, 182, 14, OCHRE, rx=6)


@drawing(C2 + "m2_car", 200, 100)
def m2_car(p):
    p.path("M10 70 Q12 40 40 38 L60 12 H140 L166 38 Q192 40 192 70 Z", BRICK)
    p.poly([(68, 18), (98, 18), (98, 38), (54, 38)], tint(SKY, 0.3))
    p.poly([(104, 18), (134, 18), (150, 38), (104, 38)], tint(SKY, 0.3))
    p.circle(52, 74, 18, NAVY)
    p.circle(150, 74, 18, NAVY)
    p.circle(52, 74, 7, STONE)
    p.circle(150, 74, 7, STONE)


@drawing(C2 + "m2_car_pop", 600, 800)
def m2_car_pop(p):
    # The mate's car seen from behind, at the kerb: its rear window, the boot lid, the lamps and
    # the filler flap on the left wing (the flap and the boot's catch are buttons laid over it).
    p.rect(4, 4, 592, 792, "#2c3552", rx=20)
    p.rect(4, 520, 592, 276, "#33353d", rx=20)
    p.rect(4, 500, 592, 28, STONE, line=False)
    p.ellipse(300, 630, 250, 26, "#232429", line=False)
    p.path("M70 600 V330 Q70 250 150 240 H450 Q530 250 530 330 V600 Z", BRICK)
    p.rect(130, 270, 340, 80, tint(SKY, 0.3), rx=12)
    p.rect(180, 372, 240, 120, shade(BRICK, 0.9), rx=10)
    p.rect(96, 380, 56, 30, OCHRE, rx=6)
    p.rect(448, 380, 56, 30, OCHRE, rx=6)
    p.rect(255, 506, 90, 26, PAPER, rx=4)
    p.rect(70, 560, 460, 40, NAVY, rx=10)
    for x in (120, 480):
        p.rect(x - 34, 598, 68, 40, "#2a2a2e", rx=8)


@drawing(C2 + "m2_fuelcap", 120, 80)
def m2_fuelcap(p):
    p.rect(10, 8, 100, 64, shade(BRICK, 0.85), rx=10)
    p.circle(60, 40, 24, STONE)
    p.circle(60, 40, 12, tint(STONE, 0.3))


@drawing(C2 + "m2_trunk", 120, 80)
def m2_trunk(p):
    p.rect(8, 8, 104, 64, shade(BRICK, 0.9), rx=10)
    p.rect(44, 30, 32, 14, STONE, rx=5)


@drawing(C2 + "m2_cat", 160, 100)
def m2_cat(p):
    # lying on the ground: its shadow under it
    p.ellipse(78, 93, 70, 6, "#000000", line=False, opacity=0.3)
    p.ellipse(70, 66, 50, 28, NAVY)
    p.circle(120, 46, 24, NAVY)
    p.poly([(104, 30), (108, 8), (120, 24)], NAVY)
    p.poly([(124, 24), (136, 8), (140, 32)], NAVY)
    p.ellipse(112, 44, 4, 6, OCHRE, line=False)
    p.ellipse(128, 44, 4, 6, OCHRE, line=False)
    p.stroke("M22 66 Q0 50 12 28", NAVY, 8)


@drawing(C2 + "m2_switchbox", 200, 80)
def m2_switchbox(p):
    p.rect(50, 4, 100, 72, SLATE, rx=8)
    p.rect(62, 14, 76, 52, shade(SLATE, 0.8), rx=4)
    p.rect(90, 22, 20, 36, OCHRE, rx=4)


@drawing(C2 + "m2_parklight_panel", 600, 800)
def m2_parklight_panel(p):
    p.rect(6, 6, 588, 788, "#2c3550", rx=24)
    p.rect(40, 40, 520, 400, "#34405e", rx=14)
    for x in (160, 300, 440):
        p.rect(x - 6, 260, 12, 180, NAVY)
    p.rect(60, 500, 480, 240, SLATE, rx=16)


@drawing(C2 + "m2_parklamp", 80, 120)
def m2_parklamp(p):
    p.rect(30, 4, 20, 12, "#dddddd")
    p.path("M10 110 Q6 30 40 16 Q74 30 70 110 Z", "#f4f4f4", line="#888888")
    p.rect(18, 104, 44, 12, "#bbbbbb", rx=3)


@drawing(C2 + "m2_switch", 110, 110)
def m2_switch(p):
    p.circle(55, 55, 50, OCHRE)
    p.circle(55, 55, 38, tint(OCHRE, 0.35), line=False)


@drawing(C2 + "m2_doorbell", 160, 100)
def m2_doorbell(p):
    p.rect(50, 10, 60, 80, OCHRE, rx=10)
    p.circle(80, 50, 18, PAPER)
    p.circle(80, 50, 8, BRICK)


@drawing(C2 + "m2_house_window", 160, 100)
def m2_house_window(p):
    window(p, 20, 14, 120, 66, night=False, sky=tint(OCHRE, 0.4), frame=PAPER)


@drawing(C2 + "m2_cat_small", 70, 50)
def m2_cat_small(p):
    p.ellipse(30, 36, 22, 12, NAVY)
    p.circle(52, 24, 12, NAVY)
    p.poly([(44, 16), (46, 4), (52, 14)], NAVY)
    p.poly([(54, 14), (60, 4), (62, 18)], NAVY)
    p.circle(50, 23, 2, OCHRE, line=False)
    p.circle(56, 23, 2, OCHRE, line=False)


@drawing(C2 + "m2_pawprints", 160, 100)
def m2_pawprints(p):
    for x, y in ((30, 70), (70, 50), (110, 66), (140, 38)):
        p.ellipse(x, y, 10, 8, shade(SAND, 0.6), line=False)
        for dx in (-8, 0, 8):
            p.circle(x + dx, y - 12, 3.5, shade(SAND, 0.6), line=False)


@drawing(C2 + "m2_desklamp", 160, 100)
def m2_desklamp(p):
    lamp_glow(p, 80, 40, 50, OCHRE, 0.3)
    p.path("M56 44 L70 10 H90 L104 44 Z", OCHRE)
    p.rect(76, 44, 8, 40, SLATE)
    p.rect(56, 84, 48, 10, SLATE, rx=3)


@drawing(C2 + "m2_witness_card", 160, 100)
def m2_witness_card(p):
    p.rect(6, 6, 148, 88, PAPER, rx=6)
    p.circle(36, 40, 16, SAND)
    p.rect(22, 58, 28, 24, TEAL, rx=6)


@drawing(C2 + "m2_oldman", 140, 200)
def m2_oldman(p):
    p.rect(10, 100, 120, 96, WOOD, rx=14)
    p.rect(34, 90, 72, 90, SLATE, rx=20)
    p.circle(70, 60, 30, SAND)
    p.path("M40 52 Q44 24 70 26 Q96 24 100 52 Q90 40 70 40 Q50 40 40 52 Z", PAPER)
    p.circle(60, 62, 3, NAVY, line=False)
    p.circle(80, 62, 3, NAVY, line=False)
    p.stroke("M60 76 Q70 82 80 76", shade(SAND, 0.6), 3)
    p.path("M52 74 Q70 100 88 74 Q70 86 52 74 Z", PAPER)


@part("news_broadcast", 392, 272)
def news_broadcast(p):
    # The harbour news: the newsreader at her desk, beside her the picture of the freighter
    # aground on the reef below the lighthouse, a headline band whose bars stand for its words.
    studio = "#27406a"
    p.rect(0, 0, 392, 272, studio, line=False)
    for i in range(6):  # the studio wall's light panels
        p.rect(8 + i * 30, 14, 24, 150, tint(studio, 0.1 + (i % 2) * 0.06), line=False)
    # the newsreader
    p.path("M34 214 Q40 150 74 142 L122 142 Q156 150 162 214 Z", TEAL)
    p.poly([(86, 142), (98, 168), (110, 142)], CREAM)
    p.rect(90, 118, 16, 28, shade(SKIN, 0.92))
    p.path("M62 100 Q60 54 98 52 Q136 54 134 100 L138 140 Q98 146 58 140 Z", "#3a2a20")
    p.ellipse(98, 94, 26, 32, SKIN)
    p.path("M72 90 Q74 58 98 58 Q122 58 124 90 Q108 70 72 90 Z", "#3a2a20")
    for ex in (88, 108):
        p.circle(ex, 94, 2.6, NAVY, line=False)
    p.stroke("M90 110 Q98 115 106 110", shade(SKIN, 0.5), 2.4)
    # her desk, and the sheet in her hands
    p.rect(20, 178, 160, 40, NAVY)
    p.rect(20, 178, 160, 8, tint(NAVY, 0.25), line=False)
    p.poly([(70, 172), (118, 168), (122, 180), (72, 184)], PAPER)
    # the picture from the harbour, framed beside her
    p.rect(192, 20, 188, 136, CREAM)
    p.rect(196, 24, 180, 128, "#3d5a80", line=False)
    p.rect(196, 108, 180, 44, "#2f4a66", line=False)
    for i in range(3):
        p.stroke("M%d %d q10 -4 20 0 t20 0" % (206 + i * 50, 124 + i * 8), tint("#2f4a66", 0.3), 2)
    # the cliff and the dark lighthouse on the left of it
    p.poly([(196, 116), (196, 80), (226, 74), (254, 94), (266, 116)], shade(STONE, 0.7))
    p.poly([(218, 76), (222, 40), (232, 40), (236, 76)], PAPER)
    p.rect(220, 30, 14, 10, "#3a4256")
    p.poly([(218, 30), (227, 23), (236, 30)], NAVY)
    # the freighter heeled over on the reef, the surf breaking on it
    p.poly([(280, 120), (296, 112), (326, 118), (308, 128)], shade(STONE, 0.55))
    p.parts.append('<g transform="rotate(-14 320 110)">')
    p.path("M284 100 L364 100 L354 118 L292 118 Z", BRICK)
    p.rect(332, 82, 22, 18, CREAM)
    p.rect(300, 88, 26, 12, OCHRE)
    p.rect(342, 68, 6, 14, NAVY)
    p.parts.append("</g>")
    p.stroke("M276 124 q30 -8 80 0", CREAM, 2.4, opacity=0.8)
    # the headline band, the ticker under it, the live mark
    p.rect(0, 222, 392, 32, PAPER, line=False)
    p.rect(0, 222, 70, 32, BRICK, line=False)
    p.circle(16, 238, 5, CREAM, line=False)
    for lx, lw in ((84, 120), (214, 70), (294, 84)):
        p.rect(lx, 234, lw, 8, shade(PAPER, 0.55), rx=3, line=False)
    p.rect(0, 254, 392, 18, NAVY, line=False)
    for lx in range(12, 392, 64):
        p.rect(lx, 260, 44, 6, tint(NAVY, 0.45), rx=2, line=False)
    p.circle(372, 14, 6, BRICK, line=False)


def screen_of(p, source, w, h, x, y, sw, sh):
    """Draws the part `source` (w x h units) stretched over the screen (x, y, sw, sh)."""
    inner = Pic(w, h)
    DRAWINGS[source][3](inner)
    p.parts.append('<g transform="translate(%s %s) scale(%s %s)">%s</g>' % (
        n(x), n(y), "%.4f" % (sw / w), "%.4f" % (sh / h), "".join(inner.parts)))


@drawing(C2 + "m2_tv", 200, 140)
def m2_tv(p):
    # The living room's television, on and showing the harbour news.
    p.rect(20, 10, 160, 100, NAVY, rx=10)
    screen_of(p, "news_broadcast", 392, 272, 32, 20, 136, 80)
    p.rect(60, 110, 80, 24, WOOD, rx=4)
    p.line(70, 10, 50, 0, SLATE, 3)
    p.line(130, 10, 150, 0, SLATE, 3)


@drawing(C2 + "m2_tv_pop", 520, 520)
def m2_tv_pop(p):
    # The television close: the harbour news playing; the knob below turns up its sound.
    p.rect(4, 4, 512, 512, "#3a3236", rx=20)
    p.rect(40, 60, 440, 320, NAVY, rx=24)
    screen_of(p, "news_broadcast", 392, 272, 64, 84, 392, 272)
    p.rect(64, 84, 392, 272, "none", line=shade(NAVY, 0.8))
    p.rect(180, 380, 160, 60, WOOD, rx=6)


@drawing(C2 + "m2_crate", 160, 100)
def m2_crate(p):
    p.rect(10, 10, 140, 84, WOOD)
    p.rect(10, 10, 140, 14, shade(WOOD, 0.8), line=False)
    p.line(10, 24, 150, 94, shade(WOOD, 0.6), 4)
    p.line(150, 24, 10, 94, shade(WOOD, 0.6), 4)


@drawing(C2 + "m2_crowbar", 120, 90)
def m2_crowbar(p):
    p.stroke("M20 80 L90 14 Q102 4 108 16", BRICK, 10)
    p.stroke("M20 80 L90 14 Q102 4 108 16", tint(BRICK, 0.2), 4)


@drawing(C2 + "m2_cargo", 200, 80)
def m2_cargo(p):
    p.rect(10, 10, 85, 66, SAND)
    p.rect(105, 20, 85, 56, WOOD)
    p.line(10, 43, 95, 43, shade(SAND, 0.6), 3)
    p.line(105, 48, 190, 48, shade(WOOD, 0.6), 3)


def duct_cover(p, x, y, w, h, screws=True, holes=False):
    """The storeroom's vent: a grille cover in its frame, screwed at the corners."""
    p.rect(x, y, w, h, STONE, rx=h * 0.09)
    step = h / 6
    for k in range(1, 6):
        p.line(x + w * 0.2, y + k * step, x + w * 0.8, y + k * step, shade(STONE, 0.55), h * 0.07)
    r = h * 0.06
    for cx, cy in ((x + r * 2, y + r * 2), (x + w - r * 2, y + r * 2), (x + r * 2, y + h - r * 2),
                   (x + w - r * 2, y + h - r * 2)):
        if screws:
            p.circle(cx, cy, r, tint(SLATE, 0.2))
            p.line(cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6, shade(SLATE, 0.6), r * 0.35)
        elif holes:
            p.circle(cx, cy, r * 0.55, "#1f1c1a", line=False)


def duct_open(p, x, y, w, h):
    """The vent with its cover off: the frame, its empty screw holes, the dark duct behind."""
    p.rect(x, y, w, h, shade(STONE, 0.85), rx=h * 0.09)
    m = h * 0.12
    p.rect(x + m, y + m, w - 2 * m, h - 2 * m, "#1f1c1a", line=False)
    p.poly([(x + m, y + m), (x + w / 2 - w * 0.18, y + h / 2 - h * 0.16), (x + w / 2 + w * 0.18, y + h / 2 - h * 0.16),
            (x + w - m, y + m)], "#2c2824", line=False)
    p.rect(x + w / 2 - w * 0.18, y + h / 2 - h * 0.16, w * 0.36, h * 0.32, "#141210", line=False)
    r = h * 0.06
    for cx, cy in ((x + r * 2, y + r * 2), (x + w - r * 2, y + r * 2), (x + r * 2, y + h - r * 2),
                   (x + w - r * 2, y + h - r * 2)):
        p.circle(cx, cy, r * 0.55, "#1f1c1a", line=False)


@drawing(C2 + "m2_duct", 200, 80)
def m2_duct(p):
    duct_cover(p, 20, 6, 160, 68)


@drawing(C2 + "m2_duct_unscrewed", 200, 80)
def m2_duct_unscrewed(p):
    # The vent once its screws are out: the same cover, four empty holes.
    duct_cover(p, 20, 6, 160, 68, screws=False, holes=True)


@drawing(C2 + "m2_duct_opened", 200, 80)
def m2_duct_opened(p):
    # The vent opened: its cover taken off, the duct dark behind the frame.
    duct_open(p, 20, 6, 160, 68)


@drawing(C2 + "m2_duct_pop", 520, 520)
def m2_duct_pop(p):
    # The vent close, on the storeroom's wall: the cover's screws are a picture of their own.
    p.rect(4, 4, 512, 512, "#57524c", rx=20)
    for y in range(60, 516, 90):
        p.line(4, y, 516, y, shade("#57524c", 0.85), 3)
    duct_cover(p, 60, 60, 400, 400, screws=False)


@drawing(C2 + "m2_screws", 400, 400)
def m2_screws(p):
    # The cover's four screws, at its corners.
    for cx, cy in ((48, 48), (352, 48), (48, 352), (352, 352)):
        p.circle(cx, cy, 22, tint(STONE, 0.2))
        p.line(cx - 13, cy - 13, cx + 13, cy + 13, shade(STONE, 0.5), 6)


@drawing(C2 + "m2_duct_open", 400, 400)
def m2_duct_open(p):
    # The vent with its cover off, seen close.
    duct_open(p, 0, 0, 400, 400)


def wall_hole(p, pts, rim, inside="#1a1816", wall="#4d4944"):
    """A ragged hole broken through a stone wall: the dark opening, its inner lip in a lighter
    dark, and the broken blocks' edges round it."""
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in pts) + " Z"
    p.path(d, shade(wall, 0.62), line=shade(wall, 0.5))
    inner = [(x + (cx - x) * rim, y + (cy - y) * rim) for (x, y), (cx, cy) in
             zip(pts, [(sum(q[0] for q in pts) / len(pts), sum(q[1] for q in pts) / len(pts))] * len(pts))]
    p.path("M" + " L".join("%s %s" % (n(x), n(y)) for x, y in inner) + " Z", inside, line=False)


def straw(p, x, y, w, s=1.0):
    for i in range(9):
        x0 = x + (i * 37 % 100) / 100 * w
        p.stroke("M%s %s q%s %s %s %s" % (n(x0), n(y), n(8 * s), n(-6 * s), n(18 * s * (1 if i % 2 else -1)), n(-3 * s)),
                 SAND if i % 3 else OCHRE, 2.5 * s)


def feather(p, x, y, a, s=1.0):
    p.parts.append('<g transform="rotate(%d %s %s)">' % (a, n(x), n(y)))
    p.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(x - 14 * s), n(y), n(x), n(y - 7 * s), n(x + 14 * s), n(y),
                                                  n(x), n(y + 7 * s), n(x - 14 * s), n(y)), CREAM)
    p.line(x - 18 * s, y, x + 12 * s, y, shade(CREAM, 0.7), 1.5 * s)
    p.parts.append("</g>")


@drawing(C2 + "m2_hole", 300, 120)
def m2_hole(p):
    # The hole in the basement wall where blocks have fallen out: the cat's den, a wisp of
    # straw on its lip and claw marks beside it.
    wall_hole(p, [(44, 40), (70, 18), (120, 12), (150, 22), (196, 10), (248, 24), (262, 58), (250, 96),
                  (204, 108), (150, 100), (96, 110), (52, 92), (36, 66)], 0.12)
    straw(p, 110, 100, 90, 0.8)
    feather(p, 214, 98, -20, 0.7)
    for x in (270, 280, 290):
        p.line(x, 30, x - 6, 60, shade("#4d4944", 0.6), 2)


@drawing(C2 + "m2_hole_pop", 520, 520)
def m2_hole_pop(p):
    # The hole close, the lantern's light not yet in it: the den at the back, a nest of straw
    # and feathers on its floor.
    p.rect(4, 4, 512, 512, "#4d4944", rx=20)
    mortar = shade("#4d4944", 0.8)
    for row, y in enumerate(range(4, 516, 70)):
        p.line(4, y, 516, y, mortar, 4)
        for x in range(-(row % 2) * 75, 516, 150):
            if x > 4:
                p.line(x, y, x, min(y + 70, 516), mortar, 4)
    wall_hole(p, [(80, 150), (130, 100), (210, 84), (270, 104), (340, 80), (420, 110), (452, 190), (440, 330),
                  (460, 400), (380, 440), (300, 424), (220, 446), (140, 424), (84, 380), (66, 270)], 0.1)
    p.ellipse(260, 250, 150, 110, "#221f1c", line=False)
    # the nest
    p.ellipse(260, 380, 150, 34, shade(SAND, 0.45), line=False)
    straw(p, 130, 384, 250, 1.6)
    straw(p, 150, 366, 210, 1.4)
    for x, y, a in ((160, 360, -30), (320, 372, 24), (370, 352, -10), (214, 390, 40)):
        feather(p, x, y, a, 1.4)


@drawing(C2 + "m2_generator", 160, 100)
def m2_generator(p):
    # The basement's generator on its skids: the engine with its cooling fins and the panel its
    # running light shows in, the fuel tank on top, the pull-start's wheel, the exhaust stub.
    p.rect(10, 30, 140, 62, BRICK, rx=8)
    p.rect(24, 42, 60, 38, shade(BRICK, 0.8), rx=4)
    for x in (92, 98):
        p.line(x, 40, x, 84, shade(BRICK, 0.7), 3)
    p.circle(118, 60, 18, STONE)
    p.circle(118, 60, 6, shade(STONE, 0.7), line=False)
    p.rect(70, 14, 72, 18, shade(BRICK, 0.9), rx=8)
    p.rect(124, 8, 12, 8, SLATE, rx=2)
    p.rect(20, 16, 40, 16, SLATE, rx=4)
    p.rect(10, 90, 140, 8, NAVY, line=False)
    for x in (16, 136):
        p.rect(x, 86, 8, 12, shade(NAVY, 0.8), line=False)


@drawing(C2 + "m2_generator_on", 160, 100)
def m2_generator_on(p):
    p.circle(118, 60, 10, OCHRE)
    p.rect(30, 48, 48, 26, OCHRE, rx=3, opacity=0.8)
    p.stroke("M140 22 l8 -8 M150 36 l10 -2 M126 14 l2 -10", OCHRE, 4)


@drawing(C2 + "m2_pullbase", 160, 100)
def m2_pullbase(p):
    p.rect(50, 70, 60, 26, SLATE, rx=6)
    p.circle(80, 70, 12, STONE)


@drawing(C2 + "m2_rod", 20, 120)
def m2_rod(p):
    p.rect(6, 10, 8, 110, STONE, rx=4)
    p.circle(10, 10, 8, BRICK)


@drawing(C2 + "m2_breaker", 120, 160)
def m2_breaker(p):
    p.rect(14, 11, 100, 148, "#000000", rx=8, line=False, opacity=0.3)  # its shadow on the wall
    p.rect(10, 6, 100, 148, SLATE, rx=8)
    for x, y in ((18, 14), (102, 14), (18, 146), (102, 146)):
        p.circle(x, y, 3, shade(STONE, 0.7), line=False)
    p.rect(26, 22, 68, 116, shade(SLATE, 0.8), rx=4)
    p.rect(48, 84, 24, 44, BRICK, rx=4)


@drawing(C2 + "m2_breaker_on", 120, 160)
def m2_breaker_on(p):
    p.rect(26, 22, 68, 116, shade(SLATE, 0.8), rx=4)
    p.rect(48, 32, 24, 44, SAGE, rx=4)


@drawing(C2 + "m2_lightswitch", 160, 100)
def m2_lightswitch(p):
    p.rect(50, 10, 60, 80, PAPER, rx=8)
    p.rect(68, 46, 24, 30, STONE, rx=4)


@drawing(C2 + "m2_lightswitch_on", 160, 100)
def m2_lightswitch_on(p):
    lamp_glow(p, 80, 50, 48, OCHRE, 0.3)
    p.rect(50, 10, 60, 80, PAPER, rx=8)
    p.rect(68, 22, 24, 30, OCHRE, rx=4)


@drawing(C2 + "m2_error", 60, 60)
def m2_error(p):
    p.circle(30, 30, 26, BRICK)
    p.stroke("M20 20 L40 40 M40 20 L20 40", CREAM, 6)


@drawing(C2 + "m2_bookshelf", 200, 80)
def m2_bookshelf(p):
    # The row of books that stands on the fourth board of the shop's left bookcase (the room's
    # picture leaves that row empty for it): old volumes upright and three lying in a pile.
    k = 4
    x = 18
    colors = [BRICK, TEAL, OCHRE, SAGE, PLUM, SLATE]
    while x < 110:
        k = (k * 37 + 11) % 101
        bw, bh = 12 + k % 10, 56 + k % 18
        p.rect(x, 80 - bh, bw, bh, colors[k % len(colors)])
        p.line(x + 3, 80 - bh + 8, x + bw - 3, 80 - bh + 8, tint(colors[k % len(colors)], 0.4), 2)
        x += bw + 1
    p.rect(132, 66, 50, 14, TEAL)
    p.rect(136, 52, 44, 14, PAPER)
    p.rect(134, 40, 40, 12, BRICK)


def captain_bust(p, x, y, s):
    """The bookstore's plaster bust of an old captain on his plinth; (x, y) the plinth's foot."""
    pale, mid = tint(STONE, 0.45), tint(STONE, 0.2)
    def P(px, py):
        return "%s %s" % (n(x + px * s), n(y + py * s))
    p.rect(x - 42 * s, y - 48 * s, 84 * s, 48 * s, mid)
    p.rect(x - 48 * s, y - 54 * s, 96 * s, 10 * s, pale)
    p.rect(x - 20 * s, y - 36 * s, 40 * s, 16 * s, OCHRE, rx=2 * s)
    p.path("M%s Q%s %s Q%s %s Z" % (P(-40, -54), P(-40, -100), P(0, -104), P(40, -100), P(40, -54)), pale)
    p.path("M%s L%s L%s Z" % (P(-10, -103), P(0, -84), P(10, -103)), mid)
    p.rect(x - 10 * s, y - 118 * s, 20 * s, 16 * s, mid, line=False)
    p.ellipse(x, y - 138 * s, 22 * s, 26 * s, pale)
    p.path("M%s Q%s %s Q%s %s Z" % (P(-24, -146), P(-22, -172), P(0, -172), P(22, -172), P(24, -146)), mid)
    p.rect(x - 28 * s, y - 150 * s, 56 * s, 7 * s, mid, rx=3 * s)
    p.path("M%s Q%s %s Q%s %s Q%s %s Z" % (P(-16, -128), P(-18, -106), P(0, -104), P(18, -106), P(16, -128),
                                                 P(0, -120), P(-16, -128)), mid)
    for dx in (-8, 8):
        p.circle(x + dx * s, y - 140 * s, 2 * s, shade(STONE, 0.7), line=False)


@drawing(C2 + "m2_statue", 120, 200)
def m2_statue(p):
    captain_bust(p, 60, 196, 1.0)


@drawing(C2 + "m2_statue_pop", 520, 520)
def m2_statue_pop(p):
    # The bust close: the plinth's brass plate is where the note was pushed in.
    p.rect(4, 4, 512, 512, "#4d3f4d", rx=20)
    p.rect(4, 390, 512, 126, shade(WOOD, 0.7), rx=20)
    captain_bust(p, 260, 400, 2.2)


@drawing(C2 + "m2_shelf", 300, 360)
def m2_shelf(p):
    shelf(p, 4, 4, 292, 352, rows=4, seed=6)
    p.rect(4, 4, 292, 352, NAVY, line=False, opacity=0.45)


@drawing(C2 + "m2_shelf_lit", 300, 360)
def m2_shelf_lit(p):
    shelf(p, 4, 4, 292, 352, rows=4, seed=6)
    p.rect(4, 4, 292, 352, OCHRE, line=False, opacity=0.12)


@drawing(C2 + "m2_note_small", 60, 60)
def m2_note_small(p):
    p.poly([(8, 10), (52, 6), (54, 52), (10, 54)], CREAM)
    p.line(16, 22, 44, 20, shade(PAPER, 0.6), 2)
    p.line(16, 34, 40, 32, shade(PAPER, 0.6), 2)


@drawing(C2 + "m2_hidden_door", 160, 100)
def m2_hidden_door(p):
    p.rect(30, 4, 100, 94, "#3d323d")
    p.rect(40, 12, 80, 86, shade("#3d323d", 0.7), line=False)
    p.circle(112, 56, 5, OCHRE)


@drawing(C2 + "m2_controlbox", 260, 200)
def m2_controlbox(p):
    p.rect(10, 10, 240, 180, SLATE, rx=10)
    p.rect(28, 28, 204, 100, shade(SLATE, 0.8), rx=6)
    for i, c in enumerate((BRICK, OCHRE, SAGE)):
        p.circle(70 + i * 60, 78, 18, c)
    p.rect(40, 146, 180, 24, NAVY, rx=6)


@drawing(C2 + "m2_parklight_solved", 120, 120)
def m2_parklight_solved(p):
    lamp_glow(p, 60, 60, 58, OCHRE, 0.3)
    p.circle(60, 60, 40, SAGE)
    p.stroke("M40 60 L54 74 L82 44", CREAM, 9)




def closeup(path, source, w, h, back="#463c37"):
    """A close-up pop-up: a scene drawing enlarged inside the pop-up frame."""
    def fn(p):
        p.rect(4, 4, 492, 492, shade(WOOD, 0.75), rx=18)
        p.rect(26, 26, 448, 448, back, rx=10)
        k = 380 / max(w, h)
        p.embed(DRAWINGS[source][3], w, h, 250 - w * k / 2, 250 - h * k / 2, k)
    drawing(path, 500, 500)(fn)


@drawing(C1 + "m1_noticeboard_pop", 500, 500)
def m1_noticeboard_pop(p):
    # The corridor's notice board close: the timetable and notices pinned round the middle,
    # where the student's photo with its caption (a picture of its own) hangs from a red pin.
    p.rect(4, 4, 492, 492, WOOD, rx=18)
    p.rect(24, 24, 452, 452, SAND, rx=8)
    for i in range(26):
        p.circle(36 + (i * 131) % 430, 36 + (i * 71) % 430, 2, shade(SAND, 0.8), line=False)
    # the timetable, top left: a grid of lessons
    p.rect(34, 40, 80, 110, PAPER)
    for k in range(1, 5):
        p.line(34, 40 + k * 22, 114, 40 + k * 22, shade(PAPER, 0.7), 1.5)
    p.line(60, 40, 60, 150, shade(PAPER, 0.7), 1.5)
    for x, y, c in ((66, 66, TEAL), (66, 110, BRICK), (88, 88, SAGE)):
        p.rect(x, y, 20, 14, c, line=False)
    # notices down the right, a flyer, a lost-and-found card
    p.rect(388, 44, 80, 100, CREAM)
    for y in (64, 80, 96, 112):
        p.line(398, y, 458, y, shade(CREAM, 0.6), 3)
    p.poly([(392, 174), (470, 166), (474, 262), (396, 268)], ROSE)
    p.circle(433, 210, 18, tint(ROSE, 0.4), line=False)
    p.rect(34, 190, 76, 96, tint(SKY, 0.4))
    p.rect(44, 202, 56, 40, SKY, line=False)
    for y in (254, 270):
        p.line(44, y, 100, y, shade(SKY, 0.55), 3)
    # along the bottom: the exam notice and two slips
    p.rect(34, 392, 150, 74, PAPER)
    p.rect(34, 392, 150, 14, BRICK, line=False)
    for y in (422, 438, 452):
        p.line(46, y, 172, y, shade(PAPER, 0.6), 3)
    for x, y, c in ((316, 396, CREAM), (400, 388, TEAL)):
        p.rect(x, y, 66, 60, c)
        p.line(x + 10, y + 22, x + 56, y + 22, shade(c, 0.6), 3)
    for x, y in ((74, 44), (428, 48), (432, 170), (72, 194), (108, 396), (349, 398), (433, 390)):
        p.circle(x, y, 5, BRICK, line=False)
    # the red pin the photo hangs from
    p.circle(250, 48, 8, BRICK)


closeup(C1 + "m1_painting_pop", "m1_painting", 160, 100)
closeup(C1 + "m1_artgate_pop", "m1_artgate", 140, 200)
closeup(C1 + "m1_smallwindow_pop", "m1_smallwindow", 160, 100)
closeup(C1 + "m1_catpainting_pop", "m1_catpainting", 160, 100)
closeup(C1 + "m1_radio_pop", "m1_radio", 120, 90)
closeup(C1 + "m1_phonograph_pop", "m1_phonograph", 120, 70)


@drawing(C1 + "m1_scare", 300, 300)
def m1_scare(p):
    # The painting's scare: a pale face with hollow eyes leaning out of the canvas, long dark
    # hair falling about it, two thin hands reaching for whoever looks.
    hair, face, hollow = "#1b1e2a", "#dfe4d4", "#141722"
    p.path("M150 14 Q60 16 52 120 Q44 210 20 286 L40 298 L60 276 L80 298 L100 276 L120 298 L140 276 L160 298 L180 276 L200 298 L220 276 L240 298 L260 276 Q256 210 248 120 Q240 16 150 14 Z", hair)
    p.ellipse(150, 132, 66, 86, face)
    p.path("M86 110 Q96 40 150 38 Q206 40 214 110 Q190 70 150 70 Q112 70 86 110 Z", hair)
    for x in (124, 176):
        p.ellipse(x, 124, 17, 22, hollow, line=False)
        p.circle(x + 2, 128, 3.5, CREAM, line=False)
    p.stroke("M104 106 L140 112 M196 106 L160 112", shade(face, 0.55), 4)
    p.ellipse(150, 184, 14, 22, hollow, line=False)
    p.stroke("M112 150 Q118 170 112 188 M188 150 Q182 170 188 188", shade(face, 0.8), 3)
    for x, s in ((62, 1), (238, -1)):
        p.path("M%d 296 Q%d 250 %d 236 L%d 206 L%d 232 L%d 200 L%d 230 L%d 204 L%d 234 L%d 216 L%d 244 Q%d 270 %d 296 Z" % (
            x - 30 * s, x - 28 * s, x - 16 * s, x - 26 * s, x - 12 * s, x - 4 * s, x + 4 * s, x + 14 * s,
            x + 14 * s, x + 28 * s, x + 20 * s, x + 26 * s, x + 30 * s), face)


@drawing(C1 + "m1_scare_light", 500, 500)
def m1_scare_light(p):
    # The cold light that bursts from the painting with its scare, fading out towards the
    # frame, rays thrown from the canvas's middle.
    pale = "#dfe8d6"
    for k in range(12):
        a = math.radians(k * 30 + 12)
        x1, y1 = 250 + 240 * math.cos(a), 250 + 240 * math.sin(a)
        x2, y2 = 250 + 240 * math.cos(a + 0.16), 250 + 240 * math.sin(a + 0.16)
        p.poly([(250, 250), (x1, y1), (x2, y2)], pale, line=False, opacity=0.12)
    for r, o in ((236, 0.1), (190, 0.14), (140, 0.18), (90, 0.22)):
        p.circle(250, 250, r, pale, line=False, opacity=o)


@drawing(C1 + "m1_schoolbag", 500, 500)
def m1_schoolbag(p):
    p.rect(4, 4, 492, 492, shade(WOOD, 0.6), rx=24)
    p.stroke("M150 120 Q250 20 350 120", shade(BRICK, 0.7), 26)
    p.rect(40, 110, 420, 360, BRICK, rx=40)
    p.rect(60, 40, 380, 110, shade(BRICK, 0.85), rx=30)
    p.rect(40, 260, 420, 16, shade(BRICK, 0.7), line=False)


@drawing(C1 + "m1_schoolbag_open", 500, 500)
def m1_schoolbag_open(p):
    p.rect(4, 4, 492, 492, shade(WOOD, 0.6), rx=24)
    p.rect(40, 110, 420, 360, BRICK, rx=40)
    p.rect(70, 130, 360, 120, shade(BRICK, 0.5), rx=20)
    p.rect(110, 100, 120, 150, PAPER, rx=4)
    p.rect(250, 120, 110, 130, TEAL, rx=4)
    p.circle(250, 370, 60, SAGE)
    p.stroke("M218 370 L242 394 L284 346", CREAM, 14)


def musicbox_body(p):
    """The music box on the study's shelf, its little bell's bracket above it (left of the strip
    where the bell's tune is written out)."""
    p.rect(4, 4, 592, 792, "#3d2f3d", rx=24)
    p.rect(60, 158, 150, 10, WOOD, rx=3)
    p.rect(126, 166, 18, 26, shade(WOOD, 0.8))
    p.rect(80, 400, 440, 220, PLUM, rx=16)


@drawing(C1 + "m1_musicbox", 600, 800)
def m1_musicbox(p):
    musicbox_body(p)
    p.poly([(80, 400), (120, 270), (480, 270), (520, 400)], shade(PLUM, 0.85))
    p.rect(250, 450, 100, 40, OCHRE, rx=8)
    for x in (110, 490):
        p.circle(x, 610, 14, OCHRE)


@drawing(C1 + "m1_musicbox_open", 600, 800)
def m1_musicbox_open(p):
    # The music box solved: its lid thrown back on the mirror inside it, the little dancer up
    # on her spindle, the pinned drum and its comb playing, notes rising.
    musicbox_body(p)
    p.poly([(80, 400), (110, 180), (490, 180), (520, 400)], shade(PLUM, 0.6))
    p.poly([(130, 370), (150, 210), (450, 210), (470, 370)], tint(SKY, 0.45))
    p.stroke("M170 240 L210 340 M380 230 L420 320", tint(SKY, 0.75), 6)
    p.rect(120, 410, 360, 80, NAVY, rx=8)
    p.rect(150, 424, 180, 40, shade(OCHRE, 0.9), rx=18)
    for x in range(162, 322, 16):
        p.circle(x, 444, 3, CREAM, line=False)
    for x in range(350, 462, 12):
        p.rect(x, 426, 7, 38, tint(STONE, 0.4), line=False)
    # the dancer on her spindle
    p.line(300, 410, 300, 350, OCHRE, 5)
    p.path("M276 352 Q300 320 324 352 Z", ROSE)
    p.rect(294, 300, 12, 28, SKIN, rx=5)
    p.circle(300, 290, 11, SKIN)
    p.stroke("M294 306 L270 284 M306 306 L330 284", SKIN, 4)
    for x, y in ((200, 300), (420, 280), (240, 250), (380, 330)):
        p.stroke("M%d %d v-26 q8 2 14 -6" % (x, y), CREAM, 4)
        p.ellipse(x - 6, y + 2, 8, 6, CREAM, line=False)


# ---- items, clues and cards ------------------------------------------------------------------

ICON = 200  # bag icons are shown up to 200 units wide (the item hint)


def icon(path, source, w, h):
    """A bag icon drawn from a scene drawing, centred and scaled to fit."""
    def fn(p):
        k = (ICON - 16) / max(w, h)
        p.embed(DRAWINGS[source][3], w, h, (ICON - w * k) / 2, (ICON - h * k) / 2, k)
    drawing(path, ICON, ICON)(fn)


@part("m1_oil", 100, 100)
def m1_oil(p):
    p.path("M30 30 H70 L80 90 H20 Z", SAGE)
    p.rect(40, 10, 20, 22, shade(SAGE, 0.8), rx=4)
    p.rect(34, 50, 32, 24, PAPER, rx=3)
    p.path("M50 54 Q58 64 50 70 Q42 64 50 54 Z", OCHRE, line=False)


@part("m1_litlamp", 100, 100)
def m1_litlamp(p):
    lamp_glow(p, 50, 40, 44, OCHRE, 0.35)
    m1_lamp(p)
    p.path("M50 28 Q58 40 50 50 Q42 40 50 28 Z", OCHRE)


@part("m1_oldbook", 100, 100)
def m1_oldbook(p):
    p.rect(18, 14, 66, 76, BRICK, rx=4)
    p.rect(26, 14, 6, 76, shade(BRICK, 0.8), line=False)
    p.rect(80, 18, 6, 68, PAPER, line=False)
    p.circle(56, 50, 12, OCHRE)


@part("m1_letter", 100, 100)
def m1_letter(p):
    p.poly([(14, 18), (86, 12), (90, 84), (60, 86), (52, 76), (44, 88), (16, 88)], PAPER)
    for y in (32, 44, 56):
        p.line(26, y, 76, y - 2, shade(PAPER, 0.6), 3)


def paper_sheet(p, w, h, lines=8, torn=False):
    pts = [(20, 20), (w - 20, 14), (w - 14, h - 30)]
    if torn:
        pts += [(w * 0.7, h - 16), (w * 0.55, h - 40), (w * 0.4, h - 12), (w * 0.25, h - 36)]
    pts += [(16, h - 20)]
    p.poly(pts, PAPER)
    for i in range(lines):
        y = 60 + i * (h - 140) / max(1, lines - 1)
        p.line(60, y, w - 60 - (i * 37) % 80, y - 3, shade(PAPER, 0.55), 6)


@drawing(C1I + "item1_letter_big", 480, 480)
def item1_letter_big(p):
    paper_sheet(p, 480, 480, 9, torn=True)
    p.circle(380, 90, 26, BRICK, opacity=0.8)


@drawing(C1I + "item1_note_big", 480, 480)
def item1_note_big(p):
    p.poly([(60, 40), (430, 30), (440, 440), (50, 450)], SAND)
    p.stroke("M120 140 L360 140 M120 220 L300 220", shade(SAND, 0.5), 8)
    for i, c in enumerate((BRICK, SAGE, TEAL, OCHRE)):
        p.circle(140 + i * 70, 330, 24, c)


@part("m2_chart", 100, 100)
def m2_chart(p):
    p.rect(10, 18, 80, 64, tint(SKY, 0.3))
    p.poly([(30, 40), (46, 30), (56, 44), (44, 56)], SAND, line=False)
    p.stroke("M20 70 Q50 50 80 62", BRICK, 3)
    p.circle(70, 36, 5, BRICK, line=False)


@drawing(C2I + "item2_chart_big", 480, 480)
def item2_chart_big(p):
    p.rect(30, 60, 420, 360, tint(SKY, 0.3), rx=6)
    p.poly([(90, 140), (180, 110), (230, 170), (170, 230), (110, 210)], SAND)
    p.poly([(300, 280), (380, 260), (400, 330), (320, 350)], SAND)
    p.stroke("M60 380 Q200 300 300 330 T440 240", BRICK, 6)
    for x, y in ((250, 250), (270, 262), (262, 240)):
        p.circle(x, y, 8, NAVY)
    p.stroke("M400 100 l20 -20 M400 100 l-20 -20 M400 100 v40", NAVY, 4)


@part("m2_photo", 100, 100)
def m2_photo(p):
    p.rect(14, 14, 72, 72, PAPER)
    p.rect(22, 22, 56, 48, SKY, line=False)
    p.circle(40, 42, 8, SAND, line=False)
    p.circle(60, 42, 8, SAND, line=False)
    p.rect(32, 50, 16, 20, NAVY, line=False)
    p.rect(52, 50, 16, 20, BRICK, line=False)


@drawing(C2I + "item2_photo_big", 480, 480)
def item2_photo_big(p):
    p.rect(40, 40, 400, 400, PAPER, rx=4)
    p.rect(70, 70, 340, 280, SKY)
    p.poly([(70, 300), (410, 280), (410, 350), (70, 350)], "#2f4a66", line=False)
    for x, c in ((180, NAVY), (300, BRICK)):
        p.circle(x, 180, 36, SAND)
        p.rect(x - 44, 216, 88, 110, c, rx=20)
    p.path("M150 160 Q180 120 210 160 Z", NAVY)
    p.rect(140, 132, 80, 16, NAVY, rx=4)


@part("m2_fuse", 100, 100)
def m2_fuse(p):
    p.rect(20, 38, 60, 24, tint(SKY, 0.4), rx=6)
    p.rect(10, 36, 14, 28, STONE, rx=3)
    p.rect(76, 36, 14, 28, STONE, rx=3)
    p.stroke("M24 50 Q40 40 50 52 T76 50", "#3a302e", 3)


@part("m2_logbook", 100, 100)
def m2_logbook(p):
    p.rect(18, 12, 66, 78, NAVY, rx=4)
    p.rect(26, 12, 6, 78, shade(NAVY, 0.7), line=False)
    # the ship's anchor on its cover, as the lamp room shows it
    p.circle(58, 26, 4, "none", line=OCHRE)
    p.stroke("M58 30 V62 M48 38 H68 M44 52 Q46 64 58 64 Q70 64 72 52", OCHRE, 3)


@part("m2_carkey", 100, 100)
def m2_carkey(p):
    p.rect(16, 30, 40, 40, NAVY, rx=12)
    p.circle(36, 50, 6, BRICK)
    p.rect(54, 44, 36, 12, STONE)
    p.rect(74, 56, 6, 8, STONE, line=False)


@part("m2_light", 120, 90)
def m2_light(p):
    lamp_glow(p, 60, 50, 40, OCHRE, 0.35)
    m2_lantern(p)
    p.path("M60 34 Q68 46 60 58 Q52 46 60 34 Z", OCHRE)


for _path, _src, _w, _h in (
        ("item1_sparekey", "m1_spare_key", 120, 80), ("item1_letter", "m1_letter", 100, 100),
        ("item1_note", "m1_note", 160, 100), ("item1_lamp", "m1_lamp", 100, 100), ("item1_oil", "m1_oil", 100, 100),
        ("item1_litlamp", "m1_litlamp", 100, 100), ("item1_oldbook", "m1_oldbook", 100, 100),
        ("item1_teacup", "m1_teacup", 160, 120)):
    icon(C1I + _path, _src, _w, _h)
for _path, _src, _w, _h in (
        ("item2_carkey", "m2_carkey", 100, 100), ("item2_chart", "m2_chart", 100, 100),
        ("item2_crowbar", "m2_crowbar", 120, 90), ("item2_fuse", "m2_fuse", 100, 100),
        ("item2_lantern", "m2_lantern", 120, 90), ("item2_light", "m2_light", 120, 90),
        ("item2_logbook", "m2_logbook", 100, 100), ("item2_matches", "m2_matches", 120, 90),
        ("item2_photo", "m2_photo", 100, 100), ("item2_wick", "m2_wick", 120, 90)):
    icon(C2I + _path, _src, _w, _h)

CARD = 400  # clue and inference pictures are shown 392 units wide


def card(path, sources, back=PAPER, ring=None):
    """A clue card: one or more scene drawings (name, w, h, x, y, scale) on a framed ground."""
    def fn(p):
        p.rect(4, 4, CARD - 8, CARD - 8, back, rx=18)
        p.rect(22, 22, CARD - 44, CARD - 44, tint(back, 0.4), rx=12, line=False)
        for name, w, h, x, y, k in sources:
            p.embed(DRAWINGS[name][3], w, h, x, y, k)
        if ring:
            p.circle(CARD - 70, 70, 40, ring, opacity=0.9)
            p.circle(CARD - 70, 70, 24, tint(ring, 0.5), line=False)
    drawing(path, CARD, CARD)(fn)


@part("m1_brokenglass", 200, 200)
def m1_brokenglass(p):
    window(p, 40, 30, 120, 110, night=True)
    p.poly([(100, 30), (120, 70), (100, 85), (130, 110)], CREAM, line=False, opacity=0.8)
    for x, y in ((60, 176), (96, 184), (140, 172), (120, 190)):
        p.poly([(x, y), (x + 14, y - 8), (x + 10, y + 6)], tint(SKY, 0.5))


@part("m1_footprints", 200, 200)
def m1_footprints(p):
    for i, (x, y) in enumerate(((50, 170), (90, 140), (70, 100), (112, 70), (92, 30))):
        p.ellipse(x, y, 14, 22, "#5a4232", line=False)
        p.ellipse(x + 2, y + 26, 10, 10, "#5a4232", line=False)


@part("m1_drops", 200, 200)
def m1_drops(p):
    for x, y in ((60, 60), (100, 40), (140, 70)):
        p.path("M%d %d Q%d %d %d %d Q%d %d %d %d Z" % (x, y - 20, x + 14, y + 4, x, y + 12, x - 14, y + 4, x, y - 20), SAGE)


card(C1 + "clue1_window", [("m1_brokenglass", 200, 200, 40, 40, 1.6)])
card(C1 + "clue1_footprints", [("m1_footprints", 200, 200, 40, 40, 1.6)], back=SAND)
card(C1 + "clue1_letter", [("m1_letter", 100, 100, 60, 60, 2.8)], back=TEAL)
card(C1 + "clue1_teacup", [("m1_teacup", 160, 120, 40, 90, 2.0)], back=ROSE)
card(C1 + "clue1_key", [("m1_gardener_coat", 140, 180, 81, 20, 1.7), ("m1_coat_key", 40, 60, 202, 166, 1.7)],
     back=SLATE)
card(C1 + "inf1_staged", [("m1_brokenglass", 200, 200, 30, 50, 1.3), ("m1_footprints", 200, 200, 200, 160, 0.9)],
     back=PLUM, ring=OCHRE)
card(C1 + "inf1_drugged", [("m1_teacup", 160, 120, 40, 160, 1.6), ("m1_drops", 200, 200, 100, 30, 1.0)],
     back=NAVY, ring=OCHRE)
card(C2 + "clue2_chart", [("m2_chart", 100, 100, 60, 60, 2.8)], back=SAND)
card(C2 + "clue2_fuse", [("m2_fuse", 100, 100, 60, 60, 2.8)], back=SLATE)
card(C2 + "clue2_insurance", [("m1_doc", 120, 90, 50, 80, 2.5)], back=TEAL)
card(C2 + "clue2_note", [("m2_note_small", 60, 60, 70, 70, 4.4)], back=PLUM)
card(C2 + "clue2_witness", [("m2_oldman", 140, 200, 90, 40, 1.6)], back=ROSE)
card(C2 + "inf2_dark", [("m2_lantern", 120, 90, 50, 100, 2.5)], back=NAVY, ring=OCHRE)
card(C2 + "inf2_reef", [("m2_wreck", 300, 120, 30, 130, 1.1)], back="#2f4a66", ring=OCHRE)


@drawing(C1I + "item1_letter_back", 440, 520)
def item1_letter_back(p):
    # The torn letter turned over, its pieces taped together: the front's lines show through
    # faintly, and in the middle a pencilled ring beside a small padlock, where the number
    # written on the back stands (the number is a text of the pop-up, laid over the ring).
    paper = tint(SAND, 0.45)
    p.poly([(18, 22), (420, 14), (426, 500), (300, 508), (236, 486), (168, 510), (98, 490), (14, 502)], paper)
    # the tears, each held by a strip of tape
    p.stroke("M18 150 L120 162 L196 140 L300 168 L424 148", shade(paper, 0.7), 2.5)
    p.stroke("M150 498 L170 420 L150 360 L176 330", shade(paper, 0.7), 2.5)
    for x, y, a in ((70, 156, -4), (250, 154, 8), (380, 150, -6), (162, 440, 78), (160, 366, 70)):
        p.parts.append('<g transform="rotate(%d %d %d)">' % (a, x, y))
        p.rect(x - 30, y - 11, 60, 22, CREAM, line=False, opacity=0.55)
        p.parts.append("</g>")
    # the front's writing, seen through the paper
    for i in range(9):
        y = 60 + i * 48
        if 190 < y < 330:
            continue
        p.line(380 - (i * 37) % 70, y, 60, y + 3, shade(paper, 0.82), 5)
    # the pencilled ring and the padlock beside it
    pencil = shade(paper, 0.42)
    p.stroke("M300 232 Q316 262 290 290 Q250 318 190 314 Q126 306 124 264 Q124 222 190 206 Q262 194 312 226", pencil, 3)
    p.rect(66, 254, 36, 30, "none", line=pencil, rx=4)
    p.stroke("M73 254 L73 244 Q84 226 95 244 L95 254", pencil, 3)
    p.circle(84, 267, 3.5, pencil, line=False)
    # the corner of a stamp and the ink blot of the front's seal
    p.circle(360, 440, 20, BRICK, line=False, opacity=0.35)


@drawing(C1 + "m1_letter_desk", 600, 800)
def m1_letter_desk(p):
    # The desk the torn letter is looked at on: dark boards under a reading lamp.
    p.rect(0, 0, 600, 800, shade(WOOD, 0.62), rx=20)
    for y in range(70, 800, 110):
        p.line(0, y, 600, y + 6, shade(WOOD, 0.5), 3, opacity=0.7)
    for x, y in ((120, 40), (460, 300), (200, 520), (420, 690)):
        p.stroke("M%d %d q40 -6 80 0" % (x, y), shade(WOOD, 0.55), 2, opacity=0.6)
    lamp_glow(p, 300, 380, 300, OCHRE, 0.08)


TIP = (500, 360)  # the hint book shows its picture 500 x 360 units


def tip(path, sources, back=SAND):
    def fn(p):
        p.rect(4, 4, TIP[0] - 8, TIP[1] - 8, back, rx=16)
        for name, w, h, x, y, k in sources:
            p.embed(DRAWINGS[name][3], w, h, x, y, k)
    drawing(path, *TIP)(fn)


@part("arrow_hint", 120, 60)
def arrow_hint(p):
    p.stroke("M10 30 H100 M78 10 L104 30 L78 50", BRICK, 12)


def tip_of(path, sources, back=SAND):
    """A hint page's picture from scene drawings given as (name, x, y, scale): each hint shows
    the one object it names (and where it helps, the thing that tells how)."""
    def fn(p):
        p.rect(4, 4, TIP[0] - 8, TIP[1] - 8, back, rx=16)
        for name, x, y, k in sources:
            _, w, h, draw = DRAWINGS[name]
            p.embed(draw, w, h, x, y, k)
    drawing(path, *TIP)(fn)


# Chapter 1, in the order of the hint book: each page the one object its text names.
tip_of(C1 + "tip1_11", [("m1_lamp", 120, 50, 2.6)], back=NIGHT)
tip_of(C1 + "tip1_1", [("m1_teatable", 30, 100, 2.6), ("m1_spare_key", 320, 40, 1.3)], back=NIGHT)
tip_of(C1 + "tip1_12", [("m1_teacup", 90, 60, 2.0)], back=NIGHT)
tip_of(C1 + "tip1_2", [("m1_hall_footprints", 42, 63, 2.6)])
tip_of(C1 + "tip1_13", [("m1_spare_key", 30, 120, 1.4), ("arrow_hint", 180, 160, 0.7),
                        ("m1_gardener_coat", 250, 27, 1.7)])
# The garden lock's two digits: the tag beside the lock, the roses by the stake.
tip(C1 + "tip1_3", [("m1_tag", 120, 60, 40, 60, 1.4), ("m1_lockbox_small", 220, 80, 20, 200, 1.0),
                    ("m1_roses", 140, 100, 290, 110, 1.4)])
tip_of(C1 + "tip1_4", [("m1_litlamp", 20, 105, 1.5), ("arrow_hint", 172, 165, 0.5), ("m1_burner", 236, 40, 1.8)],
       back=PLUM)
tip_of(C1 + "tip1_7", [("m1_phonestart", 20, 110, 1.2), ("arrow_hint", 262, 152, 0.5),
                       ("m1_schoolbag_small", 300, 100, 1.5)])
tip_of(C1 + "tip1_14", [("m1_bell", 40, 110, 1.8), ("arrow_hint", 205, 155, 0.6), ("m1_musicbox_small", 290, 110, 1.6)])
tip(C1 + "tip1_8", [("m1_lattice", 160, 90, 20, 110, 1.2), ("arrow_hint", 120, 60, 220, 150, 0.8),
                    ("m1_tiles", 180, 100, 310, 120, 1.0)])
tip(C1 + "tip1_9", [("m1_labnote", 120, 90, 30, 110, 1.4), ("arrow_hint", 120, 60, 220, 150, 0.8),
                    ("m1_cabinet", 140, 150, 330, 70, 1.2)])
tip(C1 + "tip1_10", [("m1_painting_bands", 320, 60, 90, 60, 1.0), ("m1_paintjars", 180, 110, 160, 170, 1.0)])
# Chapter 2, in the order of the hint book.
tip_of(C2 + "tip2_1", [("m2_drawer", 20, 150, 1.4), ("m2_lantern", 290, 60, 1.6)], back="#2f4a66")
tip_of(C2 + "tip2_11", [("m2_wick", 40, 110, 1.6), ("m2_matches", 270, 110, 1.6)], back="#2f4a66")
tip_of(C2 + "tip2_12", [("m2_lantern", 20, 40, 1.2), ("m2_wick", 30, 170, 0.9), ("m2_matches", 30, 260, 0.9),
                        ("arrow_hint", 190, 150, 0.8), ("m2_light", 280, 100, 1.8)], back="#2f4a66")
tip_of(C2 + "tip2_2", [("m2_controlbox", 55, 30, 1.5)], back=NAVY)
tip_of(C2 + "tip2_3", [("m2_wreck", 25, 90, 1.5)], back="#2f4a66")
tip_of(C2 + "tip2_4", [("m2_carkey", 20, 40, 1.2), ("m2_car", 140, 120, 1.7)])
tip_of(C2 + "tip2_13", [("m2_parklamp", 100, 20, 1.0), ("m2_parklamp", 210, 20, 1.0), ("m2_parklamp", 320, 20, 1.0),
                        ("m2_switchbox", 50, 170, 2.0)], back=NAVY)
tip_of(C2 + "tip2_5", [("m2_doorbell", 10, 90, 1.8), ("m2_cat", 290, 120, 1.2)])
tip_of(C2 + "tip2_14", [("m2_house_window", 42, 50, 2.6)], back=NAVY)
tip_of(C2 + "tip2_6", [("m2_crowbar", 10, 110, 1.6), ("arrow_hint", 196, 155, 0.7), ("m2_cargo", 275, 130, 1.0)])
tip_of(C2 + "tip2_7", [("m2_generator", 58, 60, 2.4)])
tip_of(C2 + "tip2_8", [("m2_breaker", 136, 28, 1.9)], back=NAVY)
tip_of(C2 + "tip2_15", [("m2_lightswitch", 58, 60, 2.4)], back=NAVY)
tip_of(C2 + "tip2_9", [("m2_shelf_lit", 115, 18, 0.9)], back=NAVY)
tip_of(C2 + "tip2_10", [("inf2_dark", 20, 70, 0.55), ("inf2_reef", 260, 70, 0.55)], back=PLUM)



# ---- films and maps --------------------------------------------------------------------------

@drawing(C1 + "m1_film_start", W, H)
def m1_film_start(p):
    outdoor(p, "#1c2236", "#263322", horizon=820, night=True)
    p.circle(470, 200, 50, CREAM, line=False, opacity=0.9)
    # the mansion on its hill
    p.rect(120, 560, 400, 260, "#3a3442")
    p.poly([(100, 570), (320, 430), (540, 570)], "#2c2633")
    p.rect(280, 380, 40, 100, "#2c2633")
    for x in (160, 240, 360, 440):
        p.rect(x, 610, 44, 60, NAVY, rx=2)
    p.rect(360, 610, 44, 60, OCHRE, rx=2)  # the study's lamp is still lit
    p.rect(290, 700, 60, 120, shade(WOOD, 0.6))
    p.rect(0, 0, W, 330, NAVY, line=False, opacity=0.3)
    p.rect(0, 900, W, 236, NAVY, line=False, opacity=0.5)


@drawing(C1 + "m1_film_end", W, H)
def m1_film_end(p):
    room(p, "#3a2f2a", "#2e2520", horizon=820)
    window(p, 250, 240, 140, 200, night=True)
    p.rect(150, 640, 340, 30, WOOD)
    p.rect(170, 670, 300, 150, shade(WOOD, 0.85))
    p.ellipse(320, 630, 40, 10, PAPER)
    lamp_glow(p, 320, 600, 140, OCHRE, 0.18)
    p.rect(0, 0, W, H, NAVY, line=False, opacity=0.35)


@drawing(C2 + "m2_film_start", W, H)
def m2_film_start(p):
    outdoor(p, "#1e2740", "#23384e", horizon=640, night=True)
    sea(p, 640, H, "#23384e")
    lighthouse_tower(p, 420, 640, 300, 0.9, lit=False)
    p.poly([(60, 700), (200, 690), (230, 730), (40, 740)], BRICK)
    p.rect(0, 0, W, 300, NAVY, line=False, opacity=0.3)


@drawing(C2 + "m2_film_end", W, H)
def m2_film_end(p):
    outdoor(p, "#3a4a6a", "#2f4a66", horizon=640)
    sea(p, 640, H)
    p.circle(320, 640, 120, OCHRE, line=False, opacity=0.8)
    sea(p, 640, H)
    lighthouse_tower(p, 160, 660, 260, 0.8)
    p.rect(0, 0, W, H, NAVY, line=False, opacity=0.25)


def plan(p, rooms, back="#33403a"):
    p.rect(4, 4, 492, 692, back, rx=20)
    p.rect(30, 30, 440, 640, tint(back, 0.1), rx=10, line=False)
    for x, y, w, h, c in rooms:
        p.rect(x, y, w, h, c, rx=6)
    for i in range(len(rooms) - 1):
        a, b = rooms[i], rooms[i + 1]
        p.line(a[0] + a[2] / 2, a[1] + a[3], b[0] + b[2] / 2, b[1], PAPER, 6)


@drawing(C1 + "m1_map", 500, 700)
def m1_map(p):
    plan(p, [(80, 150, 340, 100, "#7a6452"), (80, 300, 340, 100, "#5d6a72"), (80, 450, 340, 100, "#4f6b48")])


@drawing(C2 + "m2_map", 500, 700)
def m2_map(p):
    plan(p, [(80, 150, 340, 100, WOOD), (80, 300, 340, 100, "#6d6a66"), (80, 450, 340, 100, "#5a5448")],
         back="#2c3550")



LAMPS = ("#5fae62", "#4a6fd0", "#c8463c", "#e3c545", "#9a5cc0", "#45b5b5")  # the colour code's six lamps


def lamp_disc(color):
    def fn(p):
        p.circle(30, 30, 26, color)
        p.circle(30, 30, 18, tint(color, 0.25), line=False)
        p.ellipse(22, 20, 8, 5, CREAM, line=False, opacity=0.7)
    return fn


for _i, _c in enumerate(LAMPS):
    drawing(SH + "light_%d" % _i, 60, 60)(lamp_disc(_c))


@drawing(SH + "chat_photo1", 400, 200)
def chat_photo1(p):
    p.rect(4, 4, 392, 192, PAPER, rx=6)
    p.rect(18, 18, 364, 164, "#4f6b48")
    p.rect(18, 18, 364, 70, SKY, line=False)
    for x, coat, hair, bald in ((150, SAGE, "#e8e4dc", True), (250, BRICK, "#3a2a20", False)):
        p.circle(x, 80, 24, SKIN)
        if bald:
            p.path("M%d 78 Q%d 70 %d 62" % (x - 24, x - 26, x - 14), "none", line=hair)
        else:
            p.path("M%d 76 Q%d 50 %d 56 Q%d 50 %d 76 Q%d 64 %d 76 Z" % (x - 24, x - 20, x, x + 20, x + 24, x, x - 24), hair)
        p.rect(x - 32, 104, 64, 78, coat, rx=16)


@drawing(SH + "chat_photo2", 400, 200)
def chat_photo2(p):
    p.rect(4, 4, 392, 192, "#3a3f4c", rx=6)
    p.poly([(40, 30), (196, 40), (196, 180), (40, 170)], PAPER)
    p.poly([(204, 40), (360, 30), (360, 170), (204, 180)], PAPER)
    for y in range(60, 160, 20):
        p.line(60, y, 180, y + 3, shade(PAPER, 0.6), 3)
    p.stroke("M212 40 l10 12 l-8 12 l10 12 l-8 12 l10 12 l-8 12 l10 12 l-8 12 l10 12 l-8 12 l8 12", shade(PAPER, 0.5), 3)
    p.line(200, 36, 200, 184, NAVY, 4)



@drawing(SH + "result1", 300, 300)
def result1(p):
    p.rect(4, 4, 292, 292, PLUM, rx=16)
    p.embed(DRAWINGS["m1_brokenglass"][3], 200, 200, 10, 20, 0.9)
    p.embed(DRAWINGS["m1_teacup"][3], 160, 120, 150, 40, 0.8)
    p.embed(DRAWINGS["m1_spare_key"][3], 120, 80, 160, 150, 1.0)
    p.circle(150, 240, 34, OCHRE)
    p.stroke("M132 240 L146 254 L170 226", CREAM, 8)


@drawing(SH + "result2", 300, 300)
def result2(p):
    p.rect(4, 4, 292, 292, "#2f4a66", rx=16)
    p.embed(DRAWINGS["m2_wreck"][3], 300, 120, 10, 120, 0.95)
    p.embed(DRAWINGS["m2_lantern"][3], 120, 90, 20, 20, 0.9)
    p.embed(DRAWINGS["m2_fuse"][3], 100, 100, 180, 10, 0.9)
    p.circle(150, 250, 30, OCHRE)
    p.stroke("M134 250 L146 262 L168 238", CREAM, 7)


def review(source):
    def fn(p):
        k = 170 / W
        p.embed(DRAWINGS[source][3], W, H, 0, (220 - H * k) / 2, k)
        p.rect(1, 1, 168, 218, "none", line=OCHRE)
    return fn


drawing(SH + "Review_Pic1", 170, 220)(review("m1_film_start"))
drawing(SH + "Review_Pic2", 170, 220)(review("m2_film_start"))


@drawing(SH + "开关按钮On", 50, 50)
def sound_on(p):
    p.circle(25, 25, 21, OCHRE)
    p.circle(25, 25, 13, tint(OCHRE, 0.4), line=False)


@drawing(SH + "开关按钮Off", 50, 50)
def sound_off(p):
    p.circle(25, 25, 21, STONE)
    p.circle(25, 25, 13, shade(STONE, 0.8), line=False)


# ---- portraits -------------------------------------------------------------------------------

PW, PH = 360, 540  # the dialogue window shows a portrait 360 x 540 units
SKIN, SKIN2 = "#e2b99a", "#c99a78"
KEEPER = "#3e5a6e"  # the lighthouse keeper's coat and cap


def portrait(p, coat, hair, style, mood="", skin=SKIN, extra=()):
    cx = PW / 2
    # shoulders and coat
    p.path("M20 540 Q24 400 110 372 L250 372 Q336 400 340 540 Z", coat)
    p.poly([(150, 372), (180, 440), (210, 372)], PAPER if "tie" not in extra else CREAM)
    if "tie" in extra:
        p.poly([(172, 392), (188, 392), (194, 470), (180, 490), (166, 470)], BRICK)
    if "buttons" in extra:
        for y in (420, 470, 520):
            p.circle(cx - 40, y, 7, OCHRE)
            p.circle(cx + 40, y, 7, OCHRE)
    p.rect(cx - 26, 320, 52, 60, shade(skin, 0.92))
    # head
    if style == "long":
        p.path("M92 200 Q90 120 180 110 Q270 120 268 200 L280 400 Q180 420 80 400 Z", hair)
    p.ellipse(cx, 230, 82, 104, skin)
    p.ellipse(cx - 84, 236, 12, 20, skin)
    p.ellipse(cx + 84, 236, 12, 20, skin)
    # hair
    if style == "short":
        p.path("M98 212 Q92 122 180 118 Q268 122 262 212 Q250 160 180 156 Q110 160 98 212 Z", hair)
    elif style == "side":
        p.path("M98 220 Q90 118 190 116 Q272 126 262 206 Q230 150 150 168 Q120 180 98 220 Z", hair)
    elif style == "bald":
        p.path("M98 240 Q96 200 110 190 Q118 230 112 262 Z", hair)
        p.path("M262 240 Q264 200 250 190 Q242 230 248 262 Z", hair)
    elif style == "long":
        p.path("M98 214 Q96 130 180 124 Q264 130 262 214 Q240 150 180 150 Q130 150 98 214 Z", hair)
    elif style == "bun":
        p.circle(cx, 118, 34, hair)
        p.path("M98 214 Q96 134 180 130 Q264 134 262 214 Q236 160 180 160 Q124 160 98 214 Z", hair)
    # hats
    if "fedora" in extra:
        p.ellipse(cx, 158, 130, 24, NAVY)
        p.path("M110 158 Q112 86 180 84 Q248 86 250 158 Z", NAVY)
        p.rect(112, 136, 136, 16, OCHRE, line=False)
    if "cap" in extra:
        p.path("M100 160 Q104 100 180 96 Q256 100 260 160 Z", coat)
        p.rect(96, 150, 168, 18, shade(coat, 0.7), rx=6)
        p.circle(cx, 126, 12, OCHRE)
    if "captain" in extra:
        p.path("M100 160 Q100 104 180 100 Q260 104 260 160 Z", PAPER)
        p.rect(96, 150, 168, 20, NAVY, rx=6)
        p.circle(cx, 130, 12, OCHRE)
    # brows, eyes, mouth by mood
    brow = shade(hair, 0.9) if style != "bald" else "#bbbbbb"
    ey = 230
    if mood == "angry":
        p.line(128, 196, 164, 210, brow, 7); p.line(232, 196, 196, 210, brow, 7)
    elif mood in ("sad", "nervous"):
        p.line(128, 210, 164, 198, brow, 7); p.line(232, 210, 196, 198, brow, 7)
    elif mood == "doubt":
        p.line(128, 200, 164, 200, brow, 7); p.line(196, 192, 232, 184, brow, 7)
    elif mood == "serious":
        p.line(126, 204, 166, 204, brow, 8); p.line(194, 204, 234, 204, brow, 8)
    else:
        p.stroke("M128 204 Q146 194 164 202", brow, 7); p.stroke("M196 202 Q214 194 232 204", brow, 7)
    if mood == "smile":
        p.stroke("M132 %d Q146 %d 160 %d" % (ey + 4, ey - 8, ey + 4), NAVY, 6)
        p.stroke("M200 %d Q214 %d 228 %d" % (ey + 4, ey - 8, ey + 4), NAVY, 6)
    else:
        p.ellipse(146, ey, 9, 12, NAVY, line=False)
        p.ellipse(214, ey, 9, 12, NAVY, line=False)
    if "glasses" in extra:
        p.circle(146, ey, 24, "none", line=NAVY); p.circle(214, ey, 24, "none", line=NAVY)
        p.line(170, ey, 190, ey, NAVY, 3)
    p.stroke("M178 246 Q172 272 184 276", shade(skin, 0.7), 4)
    if mood == "smile":
        p.path("M146 298 Q180 330 214 298 Z", BRICK)
    elif mood in ("sad", "angry"):
        p.stroke("M152 312 Q180 294 208 312", shade(skin, 0.5), 6)
    elif mood == "nervous":
        p.stroke("M150 306 q10 -8 20 0 t20 0 t20 0", shade(skin, 0.5), 5)
        p.path("M250 190 Q262 212 250 222 Q238 212 250 190 Z", tint(SKY, 0.4))
    elif mood == "doubt":
        p.stroke("M156 304 L206 298", shade(skin, 0.5), 6)
    else:
        p.stroke("M154 302 Q180 316 206 302", shade(skin, 0.5), 6)
    if "moustache" in extra:
        p.path("M146 286 Q180 268 214 286 Q196 296 180 286 Q164 296 146 286 Z", hair)
    if "beard" in extra:
        p.path("M104 250 Q110 352 180 360 Q250 352 256 250 Q240 330 180 326 Q120 330 104 250 Z", hair)
        p.path("M150 290 Q180 278 210 290 Q180 300 150 290 Z", hair)


FACES = {
    "face_detective_": dict(coat=SAND, hair=NAVY, style="side", extra=("fedora", "tie")),
    "face_li_": dict(coat=SLATE, hair="#2a2a2a", style="short", extra=("cap", "moustache", "buttons")),
    "face_li_doubt": dict(coat=SLATE, hair="#2a2a2a", style="short", mood="doubt", extra=("cap", "moustache", "buttons")),
    "face_li_serious": dict(coat=SLATE, hair="#2a2a2a", style="short", mood="serious", extra=("cap", "moustache", "buttons")),
    "face_lin_": dict(coat=SAGE, hair="#e8e4dc", style="bald", extra=("glasses", "tie")),
    "face_lin_sad": dict(coat=SAGE, hair="#e8e4dc", style="bald", mood="sad", extra=("glasses", "tie")),
    "face_chen_": dict(coat=BRICK, hair="#3a2a20", style="side"),
    "face_chen_smile": dict(coat=BRICK, hair="#3a2a20", style="side", mood="smile"),
    "face_wang_": dict(coat=TEAL, hair="#dcdcdc", style="bald", skin=SKIN2, extra=("beard",)),
    "face_wang_nervous": dict(coat=TEAL, hair="#dcdcdc", style="bald", mood="nervous", skin=SKIN2, extra=("beard",)),
    "face_su_": dict(coat=PLUM, hair="#1f1a1a", style="long"),
    "face_su_sad": dict(coat=PLUM, hair="#1f1a1a", style="long", mood="sad"),
    "face_su_smile": dict(coat=PLUM, hair="#1f1a1a", style="long", mood="smile"),
    "face_gao_": dict(coat=NAVY, hair="#6a5a4a", style="short", skin=SKIN2, extra=("captain", "beard", "buttons")),
    "face_gao_angry": dict(coat=NAVY, hair="#6a5a4a", style="short", mood="angry", skin=SKIN2, extra=("captain", "beard", "buttons")),
    "face_zhou_": dict(coat=OCHRE, hair="#2a2a2a", style="bun", extra=("glasses",)),
    "face_butler_": dict(coat="#2a2d36", hair="#b8b4ac", style="side", extra=("tie", "buttons")),
    # Old Mr He of the old house across the park, as he sits on his sofa: white hair and beard.
    "face_he_": dict(coat=SLATE, hair="#e8e4dc", style="short", extra=("beard",)),
    # Old Su, the keeper: his cap and coat are those of the lighthouse, his face weathered.
    "face_keeper_": dict(coat=KEEPER, hair="#dedad2", style="short", skin=SKIN2, extra=("cap", "beard", "buttons")),
}
for _name, _kw in FACES.items():
    drawing(SH + _name, PW, PH)(lambda p, kw=_kw: portrait(p, **kw))
    if _name.endswith("_"):
        # the phone's contact head: the same face in a round frame, 64 units across
        def _head(p, kw=_kw):
            p.circle(40, 40, 38, kw["coat"])
            p.embed(lambda q: portrait(q, **kw), PW, PH, 40 - 180 * 0.3, 40 - 240 * 0.3, 0.3)
        _icon = "m" + _name[5:-1] + "icon"
        drawing(SH + _icon, 80, 80)(_head)
# ---- interface: shared sprites ---------------------------------------------------------------
# Tinted by the images that show them: white, so an image's colour is the colour seen.

@drawing(SH + "placeholder_square", 64, 64)
def placeholder_square(p):
    # Stretched to every size, so no outline: it would thicken with the stretch.
    p.rect(0, 0, 64, 64, "#ffffff", line=False)


@drawing(SH + "placeholder_circle", 128, 128)
def placeholder_circle(p):
    p.circle(64, 64, 62, "#ffffff", line="#b4b4b4")


drawing(SH + "face_detective_serious", PW, PH)(
    lambda p: portrait(p, **dict(FACES["face_detective_"], mood="serious")))


# ---- lock samples ------------------------------------------------------------------------------

def butterfly(p, angle, spread):
    """The wall lamps' butterfly, head towards `angle` degrees (0 up, clockwise); `spread`
    opens the wings from 0 (folded) to 1."""
    p.parts.append('<g transform="rotate(%s 60 60)">' % n(angle))
    for side in (-1, 1):
        wx = 60 + side * (10 + 20 * spread)
        p.ellipse(wx, 46, 8 + 14 * spread, 22, PLUM)
        p.ellipse(60 + side * (8 + 14 * spread), 78, 5 + 10 * spread, 15, tint(PLUM, 0.3))
        p.circle(wx, 43, 4 + 4 * spread, OCHRE, line=False)
    p.ellipse(60, 62, 6, 30, NAVY)
    p.stroke("M57 34 Q52 20 46 14 M63 34 Q68 20 74 14", NAVY, 3)
    p.parts.append("</g>")


# From the butterfly (0, 300) towards each lamp (x, 150) of the sample: its wings point there.
for _i, _x in enumerate((-250, -150, -50, 50)):
    _a = math.degrees(math.atan2(_x, 150))  # 0 up, clockwise; the lamps lie below
    drawing(SH + "wing_%d" % _i, 120, 120)(lambda p, a=180 - _a: butterfly(p, a, 0.8))
drawing(SH + "wing_rest0", 120, 120)(lambda p: butterfly(p, 0, 1.0))
drawing(SH + "wing_rest1", 120, 120)(lambda p: butterfly(p, 0, 0.35))

@drawing(SH + "wall_lamp", 90, 90)
def wall_lamp(p):
    # A wall lamp of the butterfly's lock: its glow (a child) lights when it is tapped.
    p.rect(38, 62, 14, 24, WOOD, rx=3)
    p.path("M20 60 L30 18 H60 L70 60 Z", tint(OCHRE, 0.45))
    p.rect(26, 56, 38, 8, shade(OCHRE, 0.85), rx=3)
    p.rect(38, 10, 14, 10, WOOD, rx=3)


PIPE = 100  # a pipe piece: one grid cell


def pipe_piece(opens, back=STONE, metal=SLATE):
    """A square tile with a pipe from its middle to each open side (0 left, 1 up, 2 right, 3 down)."""
    def fn(p):
        c = PIPE / 2
        p.rect(3, 3, PIPE - 6, PIPE - 6, back, rx=10)
        ends = {0: (0, c), 1: (c, 0), 2: (PIPE, c), 3: (c, PIPE)}
        for d in opens:
            x, y = ends[d]
            d_ = "M%s %sL%s %s" % (n(c), n(c), n(x), n(y))
            p.stroke(d_, shade(metal, 0.7), 34, cap="butt")
            p.stroke(d_, metal, 26, cap="butt")
            p.stroke(d_, tint(metal, 0.35), 8, cap="butt")
        if opens:
            p.circle(c, c, 17, metal)
            p.circle(c, c, 7, tint(metal, 0.35), line=False)
        for d in opens:  # the flange at each open side
            x, y = ends[d]
            if d in (0, 2):
                p.rect(x - 5, c - 19, 10, 38, OCHRE, rx=2)
            else:
                p.rect(c - 19, y - 5, 38, 10, OCHRE, rx=2)
    return fn


for _name, _opens in (("m1_pipe_cross", (0, 1, 2, 3)), ("m1_pipe_line", (0, 2)), ("m1_pipe_corner", (2, 3)),
                      ("m1_pipe2_end", (0,)), ("m1_pipe2_corner", (0, 1)), ("m1_pipe2_tee", (0, 1, 2)),
                      ("m1_pipe2_none", ())):
    drawing(C1 + _name, PIPE, PIPE)(pipe_piece(_opens))

ESC = 60  # a cell of the escape field


def escape_cell(color, lit, cross=False):
    def fn(p):
        p.rect(3, 3, ESC - 6, ESC - 6, tint(color, 0.35) if lit else shade(color, 0.85), rx=8)
        p.rect(10, 10, ESC - 20, ESC - 20, tint(color, 0.6) if lit else color, rx=5, line=False)
        if lit:
            p.ellipse(22, 18, 8, 4, CREAM, line=False, opacity=0.8)
        if cross:
            p.stroke("M16 16 L44 44 M44 16 L16 44", CREAM, 9)
    return fn


drawing(C1 + "楼梯口_0006_绿格子亮", ESC, ESC)(escape_cell(SAGE, True))
drawing(C1 + "楼梯口_0007_绿格子", ESC, ESC)(escape_cell(SAGE, False))
drawing(C1 + "楼梯口_0004_黄格子亮", ESC, ESC)(escape_cell(OCHRE, True))
drawing(C1 + "楼梯口_0005_黄格子", ESC, ESC)(escape_cell(OCHRE, False))
drawing(C1 + "楼梯口_0007_红叉", ESC, ESC)(escape_cell(BRICK, False, cross=True))


# ---- hint pages ----------------------------------------------------------------------------------

tip_of(C1 + "tip1_5", [("m1_paperslip", 154, 30, 1.2), ("m1_box", 55, 170, 1.3)], back=TEAL)
tip_of(C1 + "tip1_15", [("m1_letter", 120, 50, 2.6)], back=TEAL)
tip(C1 + "tip1_6", [("m1_brokenglass", 200, 200, 10, 20, 0.9), ("m1_footprints", 200, 200, 10, 180, 0.8),
                    ("arrow_hint", 120, 60, 200, 150, 0.8), ("m1_letter", 100, 100, 320, 20, 1.0),
                    ("m1_teacup", 160, 120, 320, 130, 0.8), ("m1_spare_key", 120, 80, 330, 240, 1.0)], back=PLUM)


# ---- interface: windows and the phone's tabs ---------------------------------------------------
# The windows' cards, buttons and marks. Their labels are texts of the windows, laid over them.

def card_panel(w, h, back=NAVY, frame=OCHRE):
    """A window's card: a ground framed twice, the corners cut by short strokes."""
    def fn(p):
        p.rect(3, 3, w - 6, h - 6, back, rx=16, line=shade(frame, 0.85))
        p.rect(14, 14, w - 28, h - 28, "none", rx=10, line=frame)
        p.stroke("M14 40 L40 14 M%d 14 L%d 40 M14 %d L40 %d M%d %d L%d %d" % (
            w - 40, w - 14, h - 40, h - 14, w - 40, h - 14, w - 14, h - 40), frame, 2.5)
    return fn


drawing(SH + "ui_store_panel", 640, 1000)(card_panel(640, 1000))
drawing(SH + "ui_map_panel", 600, 900)(card_panel(600, 900))
drawing(SH + "ui_tips_panel", 620, 900)(card_panel(620, 900, back=PAPER))


def button_plate(w, h, color):
    """A button: a rounded plate with a lighter face; its label is the button's text."""
    def fn(p):
        r = min(h / 2 - 4, 22)
        p.rect(4, 4, w - 8, h - 8, color, rx=r)
        p.rect(12, 10, w - 24, h - 24, tint(color, 0.12), rx=max(r - 6, 4), line=False)
        p.rect(22, 14, w - 44, 6, tint(color, 0.35), rx=3, line=False, opacity=0.8)
    return fn


# The buttons' plates, one style for every button with a label: a rounded plate with a lighter
# face over a darker lip and a highlight along its top, in the colour of what the button does.
# They are nine-sliced (textures/plates/, a border of 24 pixels): the corners keep a texel to a
# unit whatever the button's size, so they are drawn at half the size they show at.
PLATES = {
    "ochre": (OCHRE, NAVY), "cream": (CREAM, NAVY), "slate": ("#525b70", CREAM), "blue": ("#3d5f8c", CREAM),
    "green": ("#3f6b4f", CREAM), "brick": ("#9a4c37", CREAM), "navy": (NIGHT, CREAM), "plum": ("#5e4463", CREAM),
}


def plate(color):
    def fn(p):
        lip, edge = shade(color, 0.78), shade(color, 0.55)
        p.parts.append('<rect x="0.6" y="0.6" width="30.8" height="30.8" rx="9" fill="%s" stroke="%s" '
                       'stroke-width="0.7"/>' % (lip, edge))
        p.parts.append('<rect x="2.2" y="2" width="27.6" height="25.2" rx="7.5" fill="%s"/>' % color)
        p.parts.append('<rect x="7" y="4.2" width="18" height="2.4" rx="1.2" fill="%s" opacity="0.75"/>'
                       % tint(color, 0.35))
    return fn


for _name, (_face, _ink) in PLATES.items():
    drawing("textures/plates/ui_plate_" + _name, 32, 32)(plate(_face))


def plate_at(w, h, color):
    """The same plate drawn whole at one size, for the screens shown before the bundles load."""
    def fn(p):
        lip, edge = shade(color, 0.78), shade(color, 0.55)
        p.parts.append('<rect x="1.2" y="1.2" width="%s" height="%s" rx="18" fill="%s" stroke="%s" '
                       'stroke-width="1.4"/>' % (n(w - 2.4), n(h - 2.4), lip, edge))
        p.parts.append('<rect x="4.4" y="4" width="%s" height="%s" rx="15" fill="%s"/>' % (n(w - 8.8), n(h - 13.6), color))
        p.parts.append('<rect x="14" y="8.4" width="%s" height="4.8" rx="2.4" fill="%s" opacity="0.75"/>'
                       % (n(w - 28), tint(color, 0.35)))
    return fn


# The consent and real-name screens' buttons.
for _name, _w, _h in (("blue", 240, 80), ("blue", 200, 76), ("slate", 200, 76), ("blue", 260, 80),
                      ("slate", 140, 50), ("brick", 260, 80), ("blue", 220, 80), ("slate", 220, 80)):
    drawing("../resources/Prefab/Sprites/btn_%s_%dx%d" % (_name, _w, _h), _w, _h)(plate_at(_w, _h, PLATES[_name][0]))


# The game's name on the title, in its own lettering: upright strokes of even weight, rounded
# ends, the Q's tail a key's bit. Each letter is drawn in a box 52 wide and
# 80 high; the strokes are laid twice, dark under ochre, as every outline is.
TITLE_LETTERS = {
    "Q": "M26 4 Q48 4 48 40 Q48 76 26 76 Q4 76 4 40 Q4 4 26 4 Z M30 58 L50 84 M42 73 L48 67",
    "U": "M6 2 V50 Q6 76 26 76 Q46 76 46 50 V2",
    "O": "M26 4 Q48 4 48 40 Q48 76 26 76 Q4 76 4 40 Q4 4 26 4 Z",
    "R": "M8 78 V4 H28 Q46 4 46 22 Q46 40 28 40 H8 M26 40 L46 78",
    "V": "M4 2 L26 76 L48 2",
    "A": "M4 78 L26 4 L48 78 M13 52 H39",
    "N": "M7 78 V3 L45 77 V2",
}


@drawing(SH + "ui_title_name", 440, 100)
def ui_title_name(p):
    x = 6
    for ch in "QUORVAN":
        d = TITLE_LETTERS[ch]
        p.parts.append('<g transform="translate(%s 8)">' % n(x))
        p.stroke(d, shade(OCHRE, 0.45), 16)
        p.stroke(d, OCHRE, 11)
        p.parts.append("</g>")
        x += 61


@drawing(SH + "ui_btn_start", 320, 96)
def ui_btn_start(p):
    # The title's start button: a night-blue plate framed in the windows' ochre, so its white
    # label reads at every step of its blink.
    p.rect(4, 4, 312, 88, NAVY, rx=18, line=OCHRE)
    p.rect(12, 12, 296, 72, NIGHT, rx=12, line=False)
    p.rect(28, 16, 264, 6, tint(NIGHT, 0.3), rx=3, line=False, opacity=0.8)


@drawing(SH + "ui_btn_phone", 150, 60)
def ui_btn_phone(p):
    # The main window's phone button: a plate with a handset on its left, the label to its right.
    button_plate(150, 60, "#3d5f8c")(p)
    p.rect(16, 12, 22, 36, NAVY, rx=5)
    p.rect(19, 16, 16, 24, tint(SKY, 0.3), rx=2, line=False)
    p.circle(27, 44, 1.8, CREAM, line=False)


@drawing(SH + "ui_btn_hint", 150, 60)
def ui_btn_hint(p):
    # The hint button: an ochre plate under its navy label, as every ochre plate has; its lamp
    # (a picture of its own) sits on the left.
    button_plate(150, 60, OCHRE)(p)
    p.circle(26, 30, 17, shade(OCHRE, 0.55), line=False, opacity=0.6)


@drawing(SH + "ui_btn_map", 120, 56)
def ui_btn_map(p):
    # The map button: a folded map on a green plate, the label to its right.
    button_plate(120, 56, "#3f6b4f")(p)
    p.poly([(12, 16), (22, 12), (32, 16), (42, 12), (42, 42), (32, 46), (22, 42), (12, 46)], CREAM)
    p.line(22, 12, 22, 42, shade(CREAM, 0.7), 1.5)
    p.line(32, 16, 32, 46, shade(CREAM, 0.7), 1.5)
    p.circle(27, 27, 3.5, BRICK, line=False)


# The developer's scene list's rows (the buttons with labels take the sliced plates).
drawing(SH + "ui_btn_row", 500, 70)(button_plate(500, 70, "#4a6f9c"))


@drawing(SH + "ui_btn_close", 70, 70)
def ui_btn_close(p):
    p.circle(35, 35, 31, BRICK)
    p.circle(35, 35, 24, tint(BRICK, 0.12), line=False)
    p.stroke("M24 24 L46 46 M46 24 L24 46", CREAM, 7)


def page_arrow(left):
    def fn(p):
        p.rect(4, 4, 62, 102, SLATE, rx=18)
        p.rect(11, 11, 48, 88, tint(SLATE, 0.12), rx=13, line=False)
        p.stroke("M42 35 L26 55 L42 75" if left else "M28 35 L44 55 L28 75", CREAM, 8)
    return fn


drawing(SH + "ui_page_prev", 70, 110)(page_arrow(True))
drawing(SH + "ui_page_next", 70, 110)(page_arrow(False))


def coin(p, x, y, r):
    p.circle(x, y, r, OCHRE)
    p.circle(x, y, r * 0.66, tint(OCHRE, 0.3), line=False)
    p.rect(x - r * 0.14, y - r * 0.4, r * 0.28, r * 0.8, shade(OCHRE, 0.85), rx=r * 0.1, line=False)


@drawing(SH + "ui_gold_bar", 300, 50)
def ui_gold_bar(p):
    p.rect(3, 3, 294, 44, tint(OCHRE, 0.55), rx=22)
    coin(p, 28, 25, 18)


def store_row(draw_icon):
    """A store item: a plate, the item's picture at the left, a price tag at the right."""
    def fn(p):
        p.rect(3, 3, 554, 104, "#3a4763", rx=16)
        p.rect(14, 12, 112, 86, tint(NIGHT, 0.1), rx=12, line=False)
        p.rect(385, 30, 160, 50, PLATES["green"][0], rx=25)
        draw_icon(p)
    return fn


def _coins(p):
    for i, (x, y) in enumerate(((50, 72), (86, 72), (68, 58), (52, 46), (88, 46), (70, 32))):
        coin(p, x, y, 17)


def _gift(p):
    p.rect(34, 44, 68, 46, BRICK, rx=4)
    p.rect(28, 32, 80, 18, tint(BRICK, 0.2), rx=4)
    p.rect(62, 32, 12, 58, OCHRE, line=False)
    p.path("M68 32 Q50 10 40 24 Q44 34 68 32 Z M68 32 Q86 10 96 24 Q92 34 68 32 Z", OCHRE)


def _no_advert(p):
    p.rect(38, 26, 60, 56, SLATE, rx=6)
    p.rect(44, 32, 48, 36, SKY, line=False)
    p.circle(68, 55, 30, "none", line=BRICK)
    p.line(47, 76, 89, 34, BRICK, 6)


drawing(SH + "ui_store_gold", 560, 110)(store_row(_coins))
drawing(SH + "ui_store_gift", 560, 110)(store_row(_gift))
drawing(SH + "ui_store_noad", 560, 110)(store_row(_no_advert))


@drawing(SH + "ui_notice_bg", W, H)
def ui_notice_bg(p):
    # one smooth fall of night from the top to the town: stretched over a tall screen, bands of
    # flat colour would show their seams
    p.parts.append('<defs><linearGradient id="night" x1="0" y1="0" x2="0" y2="1">'
                   '<stop offset="0" stop-color="#161a28"/><stop offset="1" stop-color="#262d43"/>'
                   '</linearGradient></defs>')
    p.rect(0, 0, W, H, "url(#night)", line=False)
    for x, y, r in ((60, 90, 3), (170, 160, 2), (300, 70, 3), (420, 140, 2), (560, 60, 3), (600, 220, 2),
                    (90, 300, 2), (250, 260, 3), (500, 330, 2), (380, 40, 2)):
        p.circle(x, y, r, CREAM, line=False, opacity=0.8)
    p.circle(520, 150, 40, tint(SAND, 0.4), line=False)
    p.circle(536, 140, 36, "#1a1f30", line=False)
    # the town asleep along the foot of the page, clear of the buttons
    p.path("M0 1136 V1070 H60 V1040 H110 V1075 H170 V1030 L200 1010 L230 1030 V1070 H300 V1050 H360 V1080 "
           "H420 V1020 H470 V1060 H540 V1045 H590 V1075 H640 V1136 Z", "#10131d", line=False)
    for x, y in ((80, 1055), (190, 1040), (440, 1035), (560, 1060)):
        p.rect(x, y, 10, 12, OCHRE, line=False, opacity=0.8)


@drawing(SH + "ui_quickmove_bg", 640, 960)
def ui_quickmove_bg(p):
    p.rect(3, 3, 634, 954, "#3c4a3a", rx=16, line=shade(OCHRE, 0.85))
    p.rect(14, 14, 612, 932, "none", rx=10, line=OCHRE)
    # fields and a river under the places
    p.path("M14 620 Q200 560 330 640 T626 600 V700 Q420 740 300 700 T14 720 Z", "#465a44", line=False)
    p.stroke("M14 820 Q180 760 320 830 T626 790", tint(SKY, 0.1), 22, opacity=0.7)
    # trees in the margins the places and their names leave free
    for x, y in ((70, 46), (330, 40), (590, 50), (40, 760), (600, 765), (230, 880)):
        p.circle(x, y, 22, SAGE)
        p.circle(x - 6, y - 6, 8, tint(SAGE, 0.3), line=False)
    # the road runs below the rows of places, clear of their pictures and names
    p.stroke("M14 572 Q200 548 330 580 T626 556", SAND, 16, opacity=0.8)
    p.stroke("M14 572 Q200 548 330 580 T626 556", shade(SAND, 0.8), 3, opacity=0.6)
    # the compass at the lower left
    p.circle(80, 880, 36, "none", line=SAND)
    p.poly([(80, 846), (88, 880), (80, 914), (72, 880)], SAND)
    p.poly([(80, 846), (88, 880), (72, 880)], BRICK, line=False)


def map_pin(color):
    def fn(p):
        p.path("M20 38 Q6 22 6 16 A14 14 0 1 1 34 16 Q34 22 20 38 Z", color)
        p.circle(20, 16, 6, CREAM, line=False)
    return fn


drawing(SH + "ui_pin_player", 40, 40)(map_pin(TEAL))
drawing(SH + "ui_pin_pick", 40, 40)(map_pin(OCHRE))


@drawing(SH + "ui_forbid", 80, 80)
def ui_forbid(p):
    p.circle(40, 40, 34, CREAM, opacity=0.9, line=BRICK)
    p.circle(40, 40, 30, "none", line=BRICK)
    p.line(19, 61, 61, 19, BRICK, 9)


PLACE = (150, 110)  # a place of the quick-move map


def place(source):
    """A place of the map: its panel's picture, the middle of it, in a frame."""
    def fn(p):
        w, h = PLACE
        k = w / W
        top = (H * k - h) / 2
        p.parts.append('<clipPath id="cut"><rect x="6" y="6" width="%d" height="%d" rx="8"/></clipPath>' % (w - 12, h - 12))
        p.parts.append('<g clip-path="url(#cut)">')
        p.embed(DRAWINGS[source][3], W, H, 0, -top, k)
        p.parts.append("</g>")
        p.rect(6, 6, w - 12, h - 12, "none", rx=8, line=PAPER)
        p.rect(2, 2, w - 4, h - 4, "none", rx=10, line=shade(WOOD, 0.75))
    return fn


for _src in ("study", "hall", "garden", "corridor", "gazebo", "toilet", "toiletgate", "lab", "artroom",
             "hiddenroom"):
    drawing(C1 + "place_" + _src, *PLACE)(place("m1_" + _src))
for _src in ("pier", "lighthouse", "cliff", "street1", "street2", "street3", "street4", "park1", "park2", "park3", "park4", "livingroom1",
             "livingroom2", "storage1", "storage2", "basement1", "basement2", "bookstore1", "bookstore2"):
    drawing(C2 + "place_" + _src, *PLACE)(place("m2_" + _src))


@drawing(SH + "ui_place_open", *PLACE)
def ui_place_open(p):
    p.rect(3, 3, PLACE[0] - 6, PLACE[1] - 6, "none", rx=10, line=OCHRE)
    p.rect(1, 1, PLACE[0] - 2, PLACE[1] - 2, "none", rx=11, line=tint(OCHRE, 0.4))


@drawing(SH + "ui_place_locked", *PLACE)
def ui_place_locked(p):
    p.rect(6, 6, PLACE[0] - 12, PLACE[1] - 12, NAVY, rx=8, line=False, opacity=0.75)
    cx, cy = PLACE[0] / 2, PLACE[1] / 2
    p.stroke("M%s %s V%s A14 14 0 0 1 %s %s V%s" % (n(cx - 14), n(cy), n(cy - 12), n(cx + 14), n(cy - 12), n(cy)),
             STONE, 7)
    p.rect(cx - 22, cy - 4, 44, 34, OCHRE, rx=5)
    p.circle(cx, cy + 10, 5, NAVY, line=False)


@drawing(SH + "ui_tab", 130, 70)
def ui_tab(p):
    p.rect(3, 3, 124, 64, "#2a3042", rx=12)


@drawing(SH + "ui_tab_lit", 130, 70)
def ui_tab_lit(p):
    # The chosen tab: a deep teal under its white label.
    p.rect(3, 3, 124, 64, shade(TEAL, 0.78), rx=12)
    p.rect(10, 8, 110, 8, tint(shade(TEAL, 0.78), 0.3), rx=4, line=False)


TAB_ICON = 40


@drawing(SH + "ui_tab_survey", TAB_ICON, TAB_ICON)
def ui_tab_survey(p):
    p.line(25, 25, 36, 36, OCHRE, 7)
    p.circle(17, 17, 12, tint(SKY, 0.4), line=CREAM)


@drawing(SH + "ui_tab_chats", TAB_ICON, TAB_ICON)
def ui_tab_chats(p):
    p.path("M6 8 H34 Q37 8 37 11 V25 Q37 28 34 28 H16 L8 35 V28 H6 Q3 28 3 25 V11 Q3 8 6 8 Z", CREAM)
    for x in (13, 20, 27):
        p.circle(x, 18, 2.5, NAVY, line=False)


@drawing(SH + "ui_tab_mail", TAB_ICON, TAB_ICON)
def ui_tab_mail(p):
    p.rect(3, 8, 34, 24, CREAM, rx=3)
    p.stroke("M4 10 L20 22 L36 10", shade(CREAM, 0.6), 2.5)


@drawing(SH + "ui_tab_settings", TAB_ICON, TAB_ICON)
def ui_tab_settings(p):
    for i in range(8):
        a = i * math.pi / 4
        p.line(20 + 10 * math.cos(a), 20 + 10 * math.sin(a), 20 + 17 * math.cos(a), 20 + 17 * math.sin(a), CREAM, 6)
    p.circle(20, 20, 12, CREAM)
    p.circle(20, 20, 5, "#2a3042", line=False)


def survey_tab(mark):
    """A tab of the phone's survey page: a plate with its mark drawn faintly behind its texts."""
    def fn(p):
        p.rect(3, 3, 214, 134, "#34405a", rx=16)
        p.rect(10, 10, 200, 120, "none", rx=11, line=tint("#34405a", 0.25))
        mark(p)
    return fn


def _clue_mark(p):
    p.rect(120, 30, 60, 80, PAPER, rx=6, opacity=0.3)
    p.rect(140, 22, 60, 80, PAPER, rx=6, opacity=0.3)
    p.circle(60, 62, 26, "none", line=CREAM, opacity=0.35)
    p.line(78, 80, 100, 102, CREAM, 8, opacity=0.35)


def _inference_mark(p):
    pts = ((40, 40), (40, 100), (110, 70), (180, 70))
    for a, b in ((0, 2), (1, 2), (2, 3)):
        p.line(pts[a][0], pts[a][1], pts[b][0], pts[b][1], CREAM, 4, opacity=0.35)
    for x, y in pts:
        p.circle(x, y, 14, OCHRE, opacity=0.4)


drawing(SH + "ui_survey_clues", 220, 140)(survey_tab(_clue_mark))
drawing(SH + "ui_survey_inferences", 220, 140)(survey_tab(_inference_mark))


# ---- the permission explanation's icons (read-only resources) -----------------------------------

PERM = "../resources/Cfg/PermissionIcons/"


def permission_icon(mark):
    def fn(p):
        p.circle(40, 40, 37, "#4a6f9c")
        mark(p)
    return fn


def _network(p):
    for r in (26, 17, 8):
        p.stroke("M%s %s A%d %d 0 0 1 %s %s" % (n(40 - r), n(50 - r * 0.2), r, r, n(40 + r), n(50 - r * 0.2)), CREAM, 5)
    p.circle(40, 54, 4, CREAM, line=False)


def _phone(p):
    p.rect(27, 16, 26, 48, CREAM, rx=5)
    p.rect(31, 22, 18, 32, "#4a6f9c", rx=2, line=False)
    p.circle(40, 59, 2.5, "#4a6f9c", line=False)


def _storage(p):
    p.path("M18 28 H34 L38 32 H62 V60 H18 Z", CREAM)
    p.rect(18, 36, 44, 24, tint(CREAM, 0.2), line=False)


for _name, _mark in (("network", _network), ("phone", _phone), ("storage", _storage)):
    drawing(PERM + _name, 80, 80)(permission_icon(_mark))


# ---- the logo screen's mark (a read-only resource: it shows before any bundle is loaded) ------

@drawing("../resources/LogoTransition/Sprites/logo", 360, 360)
def logo(p):
    # A magnifying glass over a keyhole: the detective's case, in the game's navy and ochre.
    p.circle(180, 180, 170, NAVY)
    p.circle(180, 180, 156, "none", line=OCHRE)
    p.circle(160, 156, 86, tint(SKY, 0.55), line=OCHRE)
    p.circle(160, 156, 70, "none", line=tint(OCHRE, 0.4))
    p.circle(160, 138, 20, NAVY, line=False)
    p.poly([(148, 146), (172, 146), (182, 200), (138, 200)], NAVY, line=False)
    p.line(222, 218, 282, 278, OCHRE, 26)
    p.line(222, 218, 282, 278, shade(OCHRE, 0.8), 12)
    p.ellipse(128, 118, 26, 14, CREAM, line=False, opacity=0.55)


@drawing(SH + "ui_tip_cover", *TIP)
def ui_tip_cover(p):
    # The hint page's cover until the hint is taken: a sealed envelope on the page's ground.
    w, h = TIP
    # edge to edge, so that no picture behind it shows at its corners
    p.rect(0, 0, w, h, PAPER, line=False)
    p.rect(4, 4, w - 8, h - 8, SAND, rx=16)
    p.rect(110, 90, 280, 180, PAPER, rx=8)
    p.path("M110 98 L250 200 L390 98", "none", line=shade(PAPER, 0.7))
    p.stroke("M110 262 L220 180 M390 262 L280 180", shade(PAPER, 0.8), 3)
    p.circle(250, 200, 26, BRICK)
    p.circle(250, 200, 16, tint(BRICK, 0.2), line=False)


@drawing(SH + "ui_finger", 64, 64)
def ui_finger(p):
    # The tutorial's pointing hand; its fingertip (20, 6) is the picture's pivot.
    p.path("M14 10 Q14 2 20 2 Q26 2 26 10 V28 Q30 24 35 26 Q40 22 45 25 Q50 22 55 27 Q60 30 58 40 "
           "L54 54 Q52 62 44 62 H30 Q24 62 20 56 L8 40 Q4 34 10 32 Q14 31 14 36 Z", CREAM, line=NAVY)
    p.stroke("M26 30 V40 M36 28 V40 M46 28 V40", shade(CREAM, 0.7), 2.5)
    p.rect(24, 56, 24, 6, OCHRE, rx=2, line=False)


drawing(SH + "ui_btn_setting", 400, 70)(button_plate(400, 70, PLATES["blue"][0]))


@drawing(SH + "ui_mail_new", 70, 50)
def ui_mail_new(p):
    p.rect(5, 5, 60, 40, tint(OCHRE, 0.5), rx=4)
    p.path("M6 7 L35 30 L64 7", "none", line=shade(OCHRE, 0.8))
    p.circle(58, 10, 7, BRICK)


@drawing(SH + "ui_mail_read", 70, 50)
def ui_mail_read(p):
    p.path("M5 20 L35 2 L65 20 V45 H5 Z", tint(STONE, 0.4))
    p.rect(14, 10, 42, 22, PAPER, line=False)
    p.path("M5 20 L35 38 L65 20 V45 H5 Z", tint(STONE, 0.55))


@drawing(SH + "ui_more_below", 60, 30)
def ui_more_below(p):
    # Under a mail that runs past its page: two chevrons pointing down.
    p.stroke("M14 6 L30 14 L46 6", CREAM, 5)
    p.stroke("M14 16 L30 24 L46 16", CREAM, 5, opacity=0.6)


@drawing(SH + "ui_chat_cursor", 28, 28)
def ui_chat_cursor(p):
    # The dialogue's "go on" mark: a small triangle pointing down.
    p.poly([(4, 8), (24, 8), (14, 24)], OCHRE)


@drawing(SH + "ui_hint_cover", 400, 160)
def ui_hint_cover(p):
    # Over an item's hint until it is bought: a sealed envelope's flap round the buy button, a
    # padlock on one side and the hint lamp on the other.
    p.rect(2, 2, 396, 156, "#2e3446", rx=10)
    p.rect(10, 10, 380, 140, tint("#2e3446", 0.08), rx=8, line=False)
    p.stroke("M14 14 L200 64 L386 14", tint("#2e3446", 0.3), 3, 0.8)
    # padlock
    p.rect(28, 78, 44, 36, OCHRE, rx=6)
    p.stroke("M38 78 V66 Q38 52 50 52 Q62 52 62 66 V78", shade(OCHRE, 0.8), 5)
    p.circle(50, 94, 5, NAVY, line=False)
    # the hint lamp
    p.circle(350, 86, 17, tint(OCHRE, 0.25))
    p.rect(342, 104, 16, 10, SLATE, rx=2)
    p.stroke("M350 58 V52 M328 66 L323 61 M372 66 L377 61", tint(OCHRE, 0.25), 3)


# A lock's answer lamps: a green tick for the right code, a red cross for a wrong one.
@drawing(SH + "ui_light_right", 60, 60)
def ui_light_right(p):
    p.circle(30, 30, 27, "#4f9a5c")
    p.circle(30, 30, 21, tint("#4f9a5c", 0.2), line=False)
    p.stroke("M18 31 L27 40 L43 21", CREAM, 6)


@drawing(SH + "ui_light_wrong", 60, 60)
def ui_light_wrong(p):
    p.circle(30, 30, 27, BRICK)
    p.circle(30, 30, 21, tint(BRICK, 0.2), line=False)
    p.stroke("M20 20 L40 40 M40 20 L20 40", CREAM, 6)


# On a bag slot whose item combines with another: two linked rings.
@drawing(SH + "ui_badge_combine", 30, 30)
def ui_badge_combine(p):
    p.circle(15, 15, 14, TEAL)
    p.stroke("M5 15 A6 6 0 1 0 17 15 A6 6 0 1 0 5 15", CREAM, 2.5)
    p.stroke("M13 15 A6 6 0 1 0 25 15 A6 6 0 1 0 13 15", CREAM, 2.5)


# Round a bag slot whose item is put in the combining panel: a bright frame, the icon still seen.
@drawing(SH + "ui_slot_chosen", 110, 110)
def ui_slot_chosen(p):
    p.rect(3, 3, 104, 104, "#6fb6ff", rx=8, opacity=0.22, line=False)
    p.stroke("M11 3 H99 Q107 3 107 11 V99 Q107 107 99 107 H11 Q3 107 3 99 V11 Q3 3 11 3 Z", "#6fb6ff", 6)


@drawing(SH + "ui_btn_store", 44, 44)
def ui_btn_store(p):
    # Beside the gold count: more gold, a plus on a green coin.
    p.circle(22, 22, 20, SAGE)
    p.stroke("M22 12 V32 M12 22 H32", CREAM, 5)


@drawing(SH + "ui_soft_glow", 120, 120)
def ui_soft_glow(p):
    # A round glow fading to nothing at its rim; its image's colour tints it.
    p.parts.append('<defs><radialGradient id="g"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
                   '<stop offset="0.55" stop-color="#ffffff" stop-opacity="0.55"/>'
                   '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>')
    p.parts.append('<circle cx="60" cy="60" r="60" fill="url(#g)"/>')


@drawing(C1 + "m1_window_view", 400, 300)
def m1_window_view(p):
    # Out of the washroom's window at night: the bed of mud below lies smooth, not a print in it;
    # the strip along the foot carries the caption.
    p.rect(0, 0, 400, 300, NIGHT, line=False)
    for x, y in ((40, 30), (120, 60), (300, 24), (360, 70), (210, 40)):
        p.circle(x, y, 2.5, CREAM, line=False, opacity=0.8)
    p.path("M0 120 Q60 90 120 118 T240 110 T400 116 V160 H0 Z", "#2f4a3a", line=False)
    p.rect(0, 150, 400, 100, MUD, line=False)
    for y in (170, 196, 222):
        p.stroke("M20 %d Q120 %d 200 %d T380 %d" % (y, y - 6, y, y - 4), shade(MUD, 0.8), 2.5, opacity=0.7)
    p.ellipse(300, 200, 40, 10, tint(MUD, 0.25), line=False, opacity=0.5)
    p.rect(0, 250, 400, 50, "#1b1f2b", line=False, opacity=0.85)


@drawing(C1 + "m1_eline_portrait", 260, 320)
def m1_eline_portrait(p):
    # Eline's photograph on the corridor's phone thread: the student in a paper frame, her caption
    # on the strip along the foot.
    p.rect(2, 2, 256, 316, PAPER, rx=6)
    p.rect(16, 16, 228, 244, tint(SKY, 0.3), line=False)
    p.parts.append('<clipPath id="photo"><rect x="16" y="16" width="228" height="244"/></clipPath>'
                   '<g clip-path="url(#photo)">')
    p.embed(lambda q: portrait(q, coat=TEAL, hair="#3a2a20", style="long", mood="smile"), PW, PH, 130 - PW * 0.32,
            -24, 0.64)
    p.parts.append("</g>")
    p.rect(2, 270, 256, 48, "#1b1f2b", rx=6, line=False, opacity=0.85)


# ---- scene objects that showed only their names -------------------------------------------------

MUD = "#5b4330"


@drawing(C1 + "m1_gardener_coat", 140, 180)
def m1_gardener_coat(p):
    # The gardener's work coat on its peg, a pocket bulging.
    p.circle(70, 10, 6, SLATE)
    p.path("M46 22 Q70 12 94 22 L126 58 L114 70 L104 60 V172 H36 V60 L26 70 L14 58 Z", "#5d7350")
    p.path("M58 22 L70 58 L82 22", "none", line=shade("#5d7350", 0.6))
    p.line(70, 58, 70, 170, shade("#5d7350", 0.6), 2.5)
    for y in (76, 104, 132):
        p.circle(76, y, 3.5, SAND, line=False)
    p.rect(40, 112, 26, 30, shade("#5d7350", 0.85), rx=3)
    p.rect(78, 112, 26, 30, shade("#5d7350", 0.85), rx=3)
    for x, y in ((44, 150), (92, 160), (56, 166)):
        p.ellipse(x, y, 6, 3, MUD, line=False, opacity=0.8)
    # the key clip on the right pocket, empty
    p.line(91, 104, 91, 114, shade(STONE, 0.7), 2.5)
    p.circle(91, 100, 5, "none", line=shade(STONE, 0.9))


@drawing(C1 + "m1_coat_key", 40, 60)
def m1_coat_key(p):
    # The spare key hung back on the coat's clip, bow up: the study's key turned upright.
    p.parts.append('<g transform="translate(40 0) rotate(90) scale(0.5)">')
    m1_spare_key(p)
    p.parts.append("</g>")


@drawing(C1 + "m1_footprints_chalk", 160, 90)
def m1_footprints_chalk(p):
    # The prints looked at: a chalk ring round them and a yellow evidence marker.
    p.ellipse(80, 48, 74, 36, "none", line=CREAM)
    p.stroke("M12 54 Q20 20 80 12 Q140 12 150 40", CREAM, 2.5, opacity=0.6)
    p.poly([(136, 86), (150, 58), (164, 86)], OCHRE)
    p.line(150, 66, 150, 78, NAVY, 3)


def _boot_print(p, x, y, turn):
    p.parts.append('<g transform="translate(%s %s) rotate(%s)">' % (n(x), n(y), n(turn)))
    p.ellipse(0, -10, 9, 13, MUD, line=False, opacity=0.85)
    p.ellipse(0, 13, 7, 8, MUD, line=False, opacity=0.85)
    for i in (-8, -1, 6):
        p.line(-6, i - 10, 6, i - 10, shade(MUD, 0.7), 1.5, opacity=0.7)
    p.parts.append("</g>")


@drawing(C1 + "m1_hall_footprints", 160, 90)
def m1_hall_footprints(p):
    # Muddy boot prints crossing the floorboards towards the door.
    p.ellipse(80, 48, 76, 38, shade(SAND, 0.75), line=False, opacity=0.35)
    for i, (x, y) in enumerate(((22, 62), (50, 38), (82, 60), (112, 34), (140, 56))):
        _boot_print(p, x, y, 70 + (i % 2) * 14)


@drawing(C1 + "m1_cellar_boots", 160, 160)
def m1_cellar_boots(p):
    # The gardener's rubber boots, caked with mud at the soles.
    for x in (18, 86):
        p.path("M%s 20 H%s V110 Q%s 116 %s 120 L%s 128 Q%s 146 %s 146 H%s Z" % (
            n(x), n(x + 40), n(x + 40), n(x + 48), n(x + 58), n(x + 58), n(x + 46), n(x)), "#3f5a48")
        p.rect(x - 2, 14, 44, 14, shade("#3f5a48", 0.8), rx=4)
        p.path("M%s 128 H%s Q%s 146 %s 146 H%s Z" % (n(x), n(x + 58), n(x + 58), n(x + 46), n(x)), MUD)
        p.ellipse(x + 30, 134, 8, 4, shade(MUD, 0.7), line=False)


@drawing(C1 + "m1_folded_letter", 200, 100)
def m1_folded_letter(p):
    # A folded letter lying in the box, its lines showing at the fold.
    p.rect(10, 10, 180, 80, PAPER, rx=4)
    p.path("M10 10 L100 56 L190 10", "none", line=shade(PAPER, 0.7))
    for y, w in ((66, 120), (76, 90)):
        p.line(40, y, 40 + w, y, shade(PAPER, 0.55), 2.5)
    p.circle(100, 56, 9, BRICK)


@drawing(C1 + "m1_cat_eye", 200, 200)
def m1_cat_eye(p):
    # A cat's-eye marble: green glass with its bright slit.
    p.circle(100, 100, 84, "#3f8a62")
    p.circle(100, 100, 70, tint("#3f8a62", 0.15), line=False)
    p.ellipse(100, 100, 14, 62, OCHRE, line=False)
    p.ellipse(100, 100, 5, 56, NAVY, line=False)
    p.ellipse(66, 62, 18, 10, CREAM, line=False, opacity=0.55)


@drawing(C2 + "m2_mate_boat", 260, 110)
def m2_mate_boat(p):
    # The mate's rowing boat drawn up at the pier, a locker lashed at its stern with a small
    # brass lock.
    p.path("M8 40 H252 Q236 100 190 104 H70 Q24 100 8 40 Z", BRICK)
    p.path("M18 40 H242 Q236 52 228 56 H32 Q24 52 18 40 Z", tint(BRICK, 0.25), line=False)
    p.line(60, 58, 60, 100, shade(BRICK, 0.7), 3)
    p.line(200, 58, 200, 100, shade(BRICK, 0.7), 3)
    p.line(70, 30, 130, 52, WOOD, 6)
    p.rect(160, 14, 56, 42, WOOD, rx=3)
    p.rect(160, 14, 56, 10, shade(WOOD, 0.85), rx=3)
    p.rect(181, 30, 14, 16, OCHRE, rx=3)
    p.circle(188, 36, 2.5, NAVY, line=False)
    p.line(188, 38, 188, 42, NAVY, 2)
    p.stroke("M252 40 Q262 20 250 6", STONE, 3)


@drawing(C2 + "m2_poster", 200, 140)
def m2_poster(p):
    # The insurance advert: an umbrella over a house, pinned to the wall.
    p.rect(6, 6, 188, 128, CREAM, rx=4)
    p.rect(14, 14, 172, 112, tint(SKY, 0.5), line=False)
    p.path("M60 66 Q100 20 140 66 Z", BRICK)
    p.line(100, 40, 100, 106, shade(BRICK, 0.6), 3)
    p.rect(80, 78, 40, 30, PAPER)
    p.poly([(74, 80), (100, 62), (126, 80)], SLATE)
    p.rect(30, 114, 140, 6, SLATE, rx=3, line=False, opacity=0.6)
    for x, y in ((12, 12), (188, 12)):
        p.circle(x, y, 4, BRICK, line=False)


@drawing(C2 + "m2_police_car", 220, 120)
def m2_police_car(p):
    # Officer Li's car: navy and white, its lamp on the roof.
    p.path("M10 80 V62 Q12 54 30 52 L60 26 Q66 22 78 22 H150 Q160 22 168 30 L190 52 Q208 54 210 62 V80 Z", PAPER)
    p.rect(10, 62, 200, 18, NAVY, line=False)
    p.path("M66 50 L80 32 H108 V50 Z M116 50 V32 H148 L162 50 Z", tint(SKY, 0.2))
    # the foot of the siren on the roof (the siren is its own picture)
    p.rect(94, 17, 36, 7, SLATE, rx=2)
    for x in (52, 168):
        p.circle(x, 86, 18, "#2a2a2e")
        p.circle(x, 86, 7, STONE, line=False)


# The police car's siren: a glass dome on its foot; its image's colour tints it.
@drawing(C2 + "m2_siren", 30, 24)
def m2_siren(p):
    p.path("M3 22 V14 Q3 3 15 3 Q27 3 27 14 V22 Z", "#ffffff", line="#9a9a9a")
    p.path("M8 12 Q9 7 14 6", "#ffffff", line=False, opacity=0.6)
    p.rect(1, 19, 28, 5, "#d0d0d0", rx=2)


# ---- chapter 2: objects that open close-ups ---------------------------------------------------

@drawing(C2 + "m2_tv_knob", 120, 80)
def m2_tv_knob(p):
    # The television's tuning knob on its plate.
    p.rect(6, 6, 108, 68, SLATE, rx=10)
    for i in range(9):
        a = math.pi * (0.85 + i * 0.1625)
        p.line(60 + 28 * math.cos(a), 44 + 28 * math.sin(a), 60 + 33 * math.cos(a), 44 + 33 * math.sin(a), CREAM, 2)
    p.circle(60, 44, 22, shade(STONE, 0.8))
    p.circle(60, 44, 16, STONE, line=False)
    p.line(60, 44, 60, 26, CREAM, 4)


@drawing(C2 + "m2_glove", 140, 90)
def m2_glove(p):
    # Half a work glove, torn across the palm.
    p.path("M20 84 V44 Q20 36 28 36 Q36 36 36 44 V20 Q36 12 44 12 Q52 12 52 20 V16 Q52 8 60 8 Q68 8 68 16 "
           "V22 Q68 14 76 14 Q84 14 84 22 V60 L100 48 Q110 44 114 52 L90 84 Z", SAND)
    p.stroke("M20 84 L34 76 L46 86 L60 74 L74 86 L90 84", shade(SAND, 0.6), 2.5)
    for x in (44, 60, 76):
        p.line(x, 30, x, 50, shade(SAND, 0.75), 2)


@drawing(C2 + "m2_desk_logbook", 140, 90)
def m2_desk_logbook(p):
    # The lighthouse's logbook: a worn blue book with an anchor on its cover.
    p.rect(14, 10, 116, 74, tint(PAPER, 0.2), rx=3)
    p.rect(8, 6, 116, 74, "#34507a", rx=4)
    p.rect(8, 6, 14, 74, shade("#34507a", 0.8), rx=3, line=False)
    p.circle(72, 28, 5, "none", line=OCHRE)
    p.line(72, 33, 72, 62, OCHRE, 3.5)
    p.line(62, 40, 82, 40, OCHRE, 3)
    p.stroke("M56 52 Q60 64 72 64 Q84 64 88 52", OCHRE, 3.5)


# ---- chapter 1: the cellar's rack ----------------------------------------------------------------

@drawing(C1 + "m1_winerack", 220, 320)
def m1_winerack(p):
    p.rect(4, 4, 212, 312, shade(WOOD, 0.8), rx=6)
    for r in range(5):
        y = 20 + r * 60
        p.rect(14, y + 44, 192, 8, shade(WOOD, 0.6), line=False)
        for c in range(4):
            p.circle(40 + c * 47, y + 24, 18, [SAGE, BRICK, PLUM, NAVY][(r + c) % 4])
            p.circle(40 + c * 47, y + 24, 7, shade([SAGE, BRICK, PLUM, NAVY][(r + c) % 4], 0.6), line=False)


# ---- chapter 2: the sea chest's lock -----------------------------------------------------------

@drawing(C2 + "m2_chest_inside", 600, 800)
def m2_chest_inside(p):
    p.rect(4, 4, 592, 792, shade(WOOD, 0.7), rx=18)
    for i in range(7):
        p.rect(24, 24 + i * 108, 552, 100, shade(WOOD, 0.85 + 0.05 * (i % 2)), rx=4, line=False)
        p.line(40, 60 + i * 108, 180, 66 + i * 108, shade(WOOD, 0.7), 3, opacity=0.6)
    for x, y in ((24, 24), (576, 24), (24, 776), (576, 776)):
        p.circle(x, y, 12, OCHRE)
    # the plate the three dials sit on, and the bar's slot
    p.rect(110, 180, 380, 140, shade(OCHRE, 0.7), rx=16)
    p.rect(120, 190, 360, 120, shade(OCHRE, 0.55), rx=12, line=False)
    p.rect(286, 380, 28, 160, NAVY, rx=8)


@drawing(C2 + "m2_chest_ring", 100, 100)
def m2_chest_ring(p):
    p.circle(50, 50, 46, OCHRE)
    p.circle(50, 50, 34, shade(OCHRE, 0.8))
    p.circle(50, 50, 12, NAVY)
    for i in range(8):
        a = i * math.pi / 4
        p.line(50 + 36 * math.cos(a), 50 + 36 * math.sin(a), 50 + 44 * math.cos(a), 50 + 44 * math.sin(a),
               shade(OCHRE, 0.6), 3)


@drawing(C2 + "m2_chest_bar", 20, 120)
def m2_chest_bar(p):
    p.rect(2, 2, 16, 116, SLATE, rx=4)
    for y in (12, 60, 108):
        p.circle(10, y, 3, tint(SLATE, 0.4), line=False)


@drawing(C2 + "m2_chest_lever", 100, 80)
def m2_chest_lever(p):
    p.rect(6, 50, 88, 24, shade(WOOD, 0.8), rx=8)
    p.line(50, 56, 74, 14, SLATE, 10)
    p.circle(76, 12, 9, BRICK)


@drawing(SH + "ui_btn_restart", 120, 60)
def ui_btn_restart(p):
    button_plate(120, 60, SLATE)(p)
    p.stroke("M72 20 A14 14 0 1 0 74 36", CREAM, 5)
    p.poly([(66, 14), (80, 18), (70, 28)], CREAM, line=False)


# ---- chapter 2: the objects that open its last locks ---------------------------------------

@drawing(C2 + "m2_park_mapboard", 180, 150)
def m2_park_mapboard(p):
    # The park's map board on its two posts: the paths and the pond, torn into panes.
    for x in (34, 146):
        p.rect(x - 6, 90, 12, 58, shade(WOOD, 0.85))
    p.rect(6, 6, 168, 100, WOOD, rx=6)
    p.rect(16, 16, 148, 80, tint(SAGE, 0.35), line=shade(WOOD, 0.7))
    p.ellipse(116, 60, 28, 16, SKY)
    p.stroke("M20 80 Q60 70 80 50 T160 24", SAND, 7)
    p.stroke("M60 96 Q70 60 40 20", SAND, 5)
    for x in (65, 115):
        p.line(x, 16, x, 96, shade(WOOD, 0.7), 2)
    p.line(16, 56, 164, 56, shade(WOOD, 0.7), 2)
    p.circle(40, 36, 5, BRICK, line=False)


@part("m2_frame_wood", 140, 100)
def m2_frame_wood(p):
    p.rect(4, 4, 132, 92, OCHRE, rx=3)
    p.rect(14, 14, 112, 72, shade(OCHRE, 0.8), line=False)
    p.rect(20, 20, 100, 60, "#4a4d55", line=shade(OCHRE, 0.6))
    p.line(70, 4, 70, -6, shade(STONE, 0.7), 2)


@drawing(C2 + "m2_frame_empty", 140, 100)
def m2_frame_empty(p):
    # A gilt frame on the wall with nothing in it: a paler square where a photo hung.
    m2_frame_wood(p)
    p.rect(30, 28, 80, 44, "#5a5d66", line=False)
    p.stroke("M34 32 L46 44 M104 66 L94 56", tint("#5a5d66", 0.3), 2)


@drawing(C2 + "m2_frame_photo", 100, 60)
def m2_frame_photo(p):
    # The old photo as it hangs in the frame.
    p.rect(0, 0, 100, 60, PAPER, line=False)
    p.rect(6, 5, 88, 50, SKY, line=False)
    p.poly([(6, 42), (94, 38), (94, 55), (6, 55)], "#2f4a66", line=False)
    for x, c in ((38, NAVY), (62, BRICK)):
        p.circle(x, 22, 7, SAND, line=False)
        p.rect(x - 8, 29, 16, 22, c, rx=4, line=False)


@drawing(C2 + "m2_frame_pop", 600, 800)
def m2_frame_pop(p):
    # The frame seen close: the wall round it, the nail it hangs from, its empty back board.
    p.rect(4, 4, 592, 792, "#5c5f66", rx=18)
    for y in range(60, 800, 120):
        p.line(4, y, 596, y, shade("#5c5f66", 0.9), 2)
    p.rect(4, 640, 592, 156, shade(WOOD, 0.8), rx=18)
    p.circle(300, 150, 7, SLATE)
    p.stroke("M300 150 L180 225 M300 150 L420 225", shade(STONE, 0.6), 3)
    p.rect(150, 220, 300, 240, OCHRE, rx=6)
    p.rect(168, 238, 264, 204, shade(OCHRE, 0.8), line=False)
    p.rect(184, 254, 232, 172, "#45474d", line=shade(OCHRE, 0.6))


@drawing(C2 + "m2_seachest", 170, 90)
def m2_seachest(p):
    # The keeper's sea chest: a rounded lid, iron bands, a brass lock of three rings.
    p.rect(8, 36, 154, 50, WOOD, rx=4)
    p.path("M8 40 Q8 8 40 8 H130 Q162 8 162 40 Z", tint(WOOD, 0.1))
    for x in (30, 140):
        p.rect(x - 6, 8, 12, 78, SLATE, line=shade(SLATE, 0.6))
    p.line(8, 40, 162, 40, shade(WOOD, 0.6), 3)
    p.rect(68, 34, 34, 28, OCHRE, rx=4)
    for i, x in enumerate((76, 85, 94)):
        p.circle(x, 48, 3.5, shade(OCHRE, 0.55), line=False)


def standing_clock(hour):
    def fn(p):
        # A shop clock on its foot, stopped, its hour hand at the given hour.
        p.rect(30, 96, 50, 30, shade(WOOD, 0.85), rx=4)
        p.rect(18, 118, 74, 10, shade(WOOD, 0.7), rx=3)
        p.circle(55, 54, 48, WOOD)
        p.circle(55, 54, 40, CREAM, line=shade(WOOD, 0.7))
        for i in range(12):
            a = math.radians(i * 30)
            r0 = 31 if i % 3 == 0 else 34
            p.line(55 + r0 * math.sin(a), 54 - r0 * math.cos(a), 55 + 38 * math.sin(a), 54 - 38 * math.cos(a),
                   NAVY, 3 if i % 3 == 0 else 1.5)
        p.line(55, 54, 55, 22, NAVY, 3)
        a = math.radians(hour * 30)
        p.line(55, 54, 55 + 20 * math.sin(a), 54 - 20 * math.cos(a), NAVY, 4.5)
        p.circle(55, 54, 3.5, OCHRE, line=False)
    return fn


drawing(C2 + "m2_standing_clock", 110, 130)(standing_clock(12))
drawing(C2 + "m2_standing_clock_eight", 110, 130)(standing_clock(8))


@drawing(C2 + "m2_torn_page", 110, 80)
def m2_torn_page(p):
    # A page torn out of a book, lying on the floor in two pieces, written on.
    p.poly([(8, 18), (52, 10), (58, 30), (50, 46), (56, 70), (12, 74)], CREAM)
    p.poly([(62, 8), (102, 14), (100, 72), (62, 68), (56, 48), (64, 28)], tint(CREAM, 0.2))
    for y in (24, 36, 48, 60):
        p.line(16, y + 2, 44, y, shade(PAPER, 0.55), 2)
        p.line(68, y, 94, y + 1, shade(PAPER, 0.55), 2)


@drawing(C2 + "m2_officer_li", 80, 170)
def m2_officer_li(p):
    # Inspector Li by his car, as his portrait shows him: slate coat with brass buttons, a cap
    # of the same cloth, a dark moustache; a notebook in hand.
    standing(p, coat=SLATE, hair="#2a2a2a", cap=SLATE, moustache=True, buttons=True)
    p.rect(58, 84, 16, 14, CREAM, rx=2)


def standing(p, coat, hair, skin=SKIN, cap=None, moustache=False, beard=False, buttons=False, long_hair=False,
             skirt=False):
    """A person standing, 80 x 170 units, in the people's flat style of the street scenes."""
    legs = shade(coat, 0.6)
    if skirt:
        p.path("M18 104 L62 104 L68 146 H12 Z", shade(coat, 0.85))
        for x in (28, 42):
            p.rect(x, 144, 10, 20, shade(skin, 0.9), rx=3)
    else:
        for x in (26, 44):
            p.rect(x, 110, 12, 54, legs, rx=3)
    for x in (24, 42):
        p.rect(x, 160, 16, 8, "#2a2a2e", rx=3)
    p.path("M16 56 Q20 46 40 44 Q60 46 64 56 L66 116 H14 Z", coat)
    p.poly([(34, 46), (40, 58), (46, 46)], PAPER)
    if buttons:
        for y in (66, 80, 94):
            p.circle(40, y, 2.5, OCHRE, line=False)
    p.path("M16 58 Q8 80 12 104 L20 104 Q20 84 24 70 Z", shade(coat, 0.9))
    p.path("M64 58 Q74 72 70 92 L62 92 Q62 78 58 70 Z", shade(coat, 0.9))
    p.circle(16, 106, 5, skin)
    p.rect(35, 34, 10, 12, shade(skin, 0.9), line=False)
    if long_hair:
        p.path("M24 20 Q26 4 40 4 Q54 4 56 20 L58 46 H22 Z", hair)
    p.ellipse(40, 24, 13, 15, skin)
    if beard:
        p.path("M27 26 Q30 42 40 42 Q50 42 53 26 Q48 34 40 34 Q32 34 27 26 Z", hair)
    if moustache:
        p.path("M33 31 Q40 27 47 31 Q40 33 33 31 Z", hair)
    if cap:
        p.rect(24, 6, 32, 12, cap, rx=4)
        p.rect(22, 15, 36, 5, shade(cap, 0.6), rx=2)
        p.circle(40, 11, 3, OCHRE, line=False)
    else:
        p.path("M27 20 Q28 8 40 8 Q52 8 53 20 Q46 13 40 14 Q32 14 27 20 Z", hair)
    p.circle(35, 25, 1.8, NAVY, line=False)
    p.circle(45, 25, 1.8, NAVY, line=False)


@drawing(C2 + "m2_keeper", 80, 170)
def m2_keeper(p):
    # Old Su, the keeper, back at his lamp: the lighthouse's coat and cap, a white beard.
    standing(p, coat=KEEPER, hair="#dedad2", skin=SKIN2, cap=KEEPER, beard=True, buttons=True)


@drawing(C2 + "m2_su_yan", 80, 170)
def m2_su_yan(p):
    # Su Yan beside her father, in her plum coat.
    standing(p, coat=PLUM, hair="#1f1a1a", long_hair=True, skirt=True)


@drawing(C2 + "m2_hidden_door_keeper", 160, 100)
def m2_hidden_door_keeper(p):
    # The door behind the statue swung open; the keeper stands in the lamplit room behind it.
    p.rect(30, 4, 100, 94, "#3d323d")
    p.rect(40, 12, 80, 86, tint(OCHRE, 0.55), line=False)
    p.poly([(120, 12), (146, 4), (146, 98), (120, 98)], shade("#3d323d", 0.8))
    p.circle(140, 56, 4, OCHRE)
    p.embed(DRAWINGS["m2_keeper"][3], 80, 170, 58, 16, 0.48)


@drawing(C1 + "m1_bird_caught", 120, 120)
def m1_bird_caught(p):
    # The teacup turned over the bird on the roof: only its tail shows under the rim.
    p.poly([(26, 100), (4, 92), (10, 112)], shade(SKY, 0.85))
    p.path("M20 104 Q20 44 64 42 Q108 44 108 104 Z", PAPER)
    p.ellipse(64, 104, 46, 8, shade(PAPER, 0.8))
    p.stroke("M34 80 Q64 90 96 80", TEAL, 4)
    p.stroke("M20 64 Q2 66 6 84 Q10 94 24 92", shade(PAPER, 0.7), 5)


@drawing(C2 + "m2_hole_lit", 300, 300)
def m2_hole_lit(p):
    # The lantern's light thrown into the hole.
    for r, o in ((140, 0.12), (110, 0.14), (80, 0.18), (50, 0.22)):
        p.circle(150, 150, r, tint(OCHRE, 0.3), line=False, opacity=o)


@drawing(SH + "ui_click_ring", 80, 80)
def ui_click_ring(p):
    # The ring a touch leaves: a thin bright circle with a softer one inside, open in the middle
    # so that what was touched still shows through it.
    p.circle(40, 40, 34, "none", line="#ffffff", opacity=0.95)
    p.stroke("M40 6 A34 34 0 1 1 39.9 6", "#ffffff", 5)
    p.stroke("M40 16 A24 24 0 1 1 39.9 16", CREAM, 2, opacity=0.6)


@drawing(C2 + "m2_door_key", 30, 30)
def m2_door_key(p):
    # The hatch's key in its lock.
    p.circle(9, 15, 7, OCHRE)
    p.circle(9, 15, 2.5, shade(OCHRE, 0.5), line=False)
    p.rect(15, 13, 13, 4, OCHRE, line=False)
    p.rect(22, 17, 3, 5, OCHRE, line=False)


@drawing(C2 + "m2_note_tucked", 120, 70)
def m2_note_tucked(p):
    # The note tucked between the books: a folded slip wide enough for its caption.
    p.poly([(6, 10), (112, 4), (116, 60), (8, 66)], CREAM)
    p.line(60, 7, 62, 63, shade(CREAM, 0.85), 2)


@part("m2_parkmap_whole", 300, 200)
def m2_parkmap_whole(p):
    # The park's map in three by two panes of 100 units: lawns, the paths, the pond, the gate.
    p.rect(0, 0, 300, 200, tint(SAGE, 0.3), line=False)
    p.ellipse(210, 130, 60, 36, SKY)
    p.stroke("M0 60 Q80 70 120 110 T300 60", SAND, 12)
    p.stroke("M150 0 Q140 60 120 110 Q100 160 110 200", SAND, 10)
    for x, y in ((40, 150), (70, 30), (250, 30), (270, 180), (30, 100)):
        p.circle(x, y, 14, shade(SAGE, 0.9))
    p.rect(138, 2, 24, 14, BRICK, rx=2)
    p.circle(110, 110, 6, BRICK, line=False)
    p.rect(200, 100, 100, 100, STONE, line=False, opacity=0.0)


def parkmap_tile(k):
    col, row = k % 3, k // 3
    def fn(p):
        p.embed(m2_parkmap_whole, 300, 200, -col * 100 - 2, -row * 100 - 2, 1)
        p.rect(1, 1, 94, 94, "none", line=shade(WOOD, 0.7))
    return fn


for _k in range(5):
    drawing(C2 + "m2_parkmap_tile%d" % _k, 96, 96)(parkmap_tile(_k))


@drawing(C2 + "m2_parkmap_preview", 150, 100)
def m2_parkmap_preview(p):
    # How the board looks put together: the last pane is the gap.
    p.embed(m2_parkmap_whole, 300, 200, 0, 0, 0.5)
    p.rect(100, 50, 50, 50, "#2a2622", line=False)
    p.rect(1, 1, 148, 98, "none", line=shade(WOOD, 0.6))


@drawing(C2 + "m2_parkmap_pop", 600, 800)
def m2_parkmap_pop(p):
    # The map board close: its wooden frame round the panes' well.
    p.rect(4, 4, 592, 792, "#2c3550", rx=20)
    p.rect(120, 270, 360, 260, WOOD, rx=14)
    p.rect(146, 296, 308, 208, "#2a2622", rx=4)
    for x in (180, 420):
        p.rect(x - 10, 530, 20, 200, shade(WOOD, 0.85))


@drawing(C2 + "m2_page_left", 120, 120)
def m2_page_left(p):
    # The torn page's left piece: the keeper's hand, torn off along the right.
    p.path("M4 6 H106 L100 22 L112 40 L102 58 L114 78 L100 96 L110 114 H4 Z", CREAM)
    for y in range(22, 110, 14):
        p.stroke("M14 %d q10 -4 20 0 t20 0 t20 0 t14 0" % y, shade(NAVY, 1.2), 2, opacity=0.75)


@drawing(C2 + "m2_page_right", 120, 120)
def m2_page_right(p):
    # Its right piece, torn off along the left, a small lighthouse sketched in the corner.
    p.path("M116 6 H14 L20 22 L8 40 L18 58 L6 78 L20 96 L10 114 H116 Z", CREAM)
    for y in range(22, 82, 14):
        p.stroke("M26 %d q10 -4 20 0 t20 0 t20 0 t14 0" % y, shade(NAVY, 1.2), 2, opacity=0.75)
    p.poly([(88, 112), (94, 86), (102, 86), (108, 112)], PAPER, line=NAVY)
    p.rect(92, 80, 12, 6, OCHRE, line=False)


@drawing(C2 + "m2_pages_frame", 360, 170)
def m2_pages_frame(p):
    # The book the page was torn from, open: two pale stubs show where each piece goes.
    p.rect(4, 4, 352, 162, shade(WOOD, 0.8), rx=8)
    p.rect(14, 10, 164, 150, tint(PAPER, 0.1), line=shade(PAPER, 0.7))
    p.rect(182, 10, 164, 150, tint(PAPER, 0.1), line=shade(PAPER, 0.7))
    p.line(180, 8, 180, 162, shade(WOOD, 0.6), 4)
    for cx in (80, 280):
        p.rect(cx - 60, 25, 120, 120, "none", line=shade(PAPER, 0.55))


@drawing(C2 + "m2_boat_rope", 60, 60)
def m2_boat_rope(p):
    # The boat's painter made fast to a cleat on the jetty's edge.
    p.rect(36, 12, 20, 8, SLATE, rx=3)
    p.stroke("M4 44 Q20 48 30 34 Q38 22 46 16", SAND, 4)
    p.stroke("M40 12 Q46 24 52 12", SAND, 3)


@drawing(C2 + "m2_boat_locker_open", 260, 110)
def m2_boat_locker_open(p):
    # The boat's locker with its lid thrown back and its lock hanging open, empty now.
    p.rect(160, 24, 56, 32, "#2a2622", rx=2)
    p.poly([(160, 24), (216, 24), (222, 2), (166, 2)], tint(WOOD, 0.2))
    p.rect(181, 38, 14, 16, OCHRE, rx=3)
    p.stroke("M184 38 Q184 30 190 30", shade(OCHRE, 0.6), 2)


@drawing(C2 + "m2_clock_pop", 600, 800)
def m2_clock_pop(p):
    # The clock close, against the bookstore's shelves, on the shop counter.
    p.rect(4, 4, 592, 792, "#4d3f4d", rx=20)
    for x in (30, 440):
        shelf(p, x, 40, 130, 520, rows=5, seed=x)
    p.rect(4, 560, 592, 236, shade(WOOD, 0.75), rx=20)
    p.rect(4, 560, 592, 18, shade(WOOD, 0.9), line=False)


@drawing(C2 + "m2_pages_pop", 600, 800)
def m2_pages_pop(p):
    # The reading desk the torn page is laid out on.
    p.rect(4, 4, 592, 792, shade(WOOD, 0.7), rx=20)
    for y in range(60, 800, 90):
        p.line(4, y, 596, y + 8, shade(WOOD, 0.62), 3, opacity=0.6)
    lamp_glow(p, 300, 250, 230, OCHRE, 0.12)


# ---- material looks -----------------------------------------------------------------------------

@drawing(C1 + "m1_heat_haze", 400, 200)
def m1_heat_haze(p):
    # Rising air: soft pale streaks that the haze's material sways.
    for i, x in enumerate(range(40, 400, 56)):
        p.stroke("M%d 196 Q%d 150 %d 110 T%d 24" % (x, x - 18, x, x + 4), CREAM, 10 - (i % 3) * 2, opacity=0.55)
    p.ellipse(200, 180, 190, 22, CREAM, line=False, opacity=0.25)


# ---- main -------------------------------------------------------------------------------------

def main(names):
    todo = names or sorted(k for k, v in DRAWINGS.items() if v[0])
    for name in todo:
        if name not in DRAWINGS or not DRAWINGS[name][0]:
            sys.exit("no drawing named %s" % name)
        path, w, h, fn = DRAWINGS[name]
        p = Pic(w, h)
        fn(p)
        out = os.path.join(ROOT, path + ".svg")
        png = os.path.join(ROOT, path + ".png")
        if os.path.exists(png):
            os.remove(png)  # the drawing replaces its placeholder
        os.makedirs(os.path.dirname(out), exist_ok=True)
        text = p.svg()
        old = open(out).read() if os.path.exists(out) else None
        if old != text:
            with open(out, "w") as f:
                f.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
