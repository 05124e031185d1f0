"""Chapter 1, the art room: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, CREAM, NAVY, OCHRE, PAPER, PLUM, SAGE, SAND, SKY, SLATE, TEAL, WOOD, drawing,
    shade, tint)
from ..pieces import H, W, closeup, room, window
from ..portraits import SKIN2
from .common import M1_JARS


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


@drawing(C1 + "m1_catpainting", 160, 100)
def m1_catpainting(p):
    p.rect(4, 4, 152, 92, OCHRE, rx=3)
    p.rect(16, 16, 128, 68, SAND)
    p.poly([(56, 34), (62, 16), (72, 30), (88, 30), (98, 16), (104, 34)], NAVY)
    p.ellipse(80, 52, 26, 24, NAVY)
    p.ellipse(70, 48, 6, 8, OCHRE)
    p.ellipse(90, 48, 6, 8, OCHRE)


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


closeup(C1 + "m1_catpainting_pop", "m1_catpainting", 160, 100)


@drawing(C1 + "m1_cat_eye", 200, 200)
def m1_cat_eye(p):
    # A cat's-eye marble: green glass with its bright slit.
    p.circle(100, 100, 84, "#3f8a62")
    p.circle(100, 100, 70, tint("#3f8a62", 0.15), line=False)
    p.ellipse(100, 100, 14, 62, OCHRE, line=False)
    p.ellipse(100, 100, 5, 56, NAVY, line=False)
    p.ellipse(66, 62, 18, 10, CREAM, line=False, opacity=0.55)
