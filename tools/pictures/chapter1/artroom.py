"""Chapter 1, the art room: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, CREAM, NAVY, OCHRE, PAPER, PLUM, SAGE, SAND, SKY, SLATE, TEAL, WOOD, drawing,
    shade, tint)
from ..pieces import H, W, X0, X1, Y1, closeup, contact, lamp_glow, room, window
from ..portraits import SKIN2
from .common import M1_JARS


@drawing(C1 + "m1_artroom", W, H, beyond=True)
def m1_artroom(p):
    room(p, "#8a7560", "#6a5444", horizon=840)
    # framed paintings either side of the cat's, a window letting the night in above them
    for x, c in ((70, TEAL), (440, PLUM), (X0 + 10, SAGE), (W + 20, BRICK)):
        p.rect(x, 190, 100, 130, OCHRE, rx=3)
        p.rect(x + 12, 202, 76, 106, c, line=False)
        p.circle(x + 50, 240, 18, tint(c, 0.5), line=False)
    p.rect(230, 306, 180, 124, shade(WOOD, 0.7), rx=4)  # the cat painting's hanging board
    p.line(320, 280, 260, 318, shade(OCHRE, 0.7), 2)
    p.line(320, 280, 380, 318, shade(OCHRE, 0.7), 2)
    p.circle(320, 278, 4, OCHRE)
    # the easel's legs reach the floor below its picture's own
    p.stroke("M118 672 L96 836 M182 672 L204 836 M150 676 V836", WOOD, 6)
    contact(p, 150, 840, 70, 6)
    # the sketchbook's table, the paint jars' low stand
    p.rect(300, 622, 160, 14, WOOD)
    for x in (312, 440):
        p.rect(x, 636, 10, 200, shade(WOOD, 0.7))
    contact(p, 380, 840, 90, 7)
    p.rect(66, 802, 208, 12, WOOD)
    p.rect(74, 814, 192, 30, shade(WOOD, 0.8))
    contact(p, 170, 848, 110, 6)
    # a second easel and a stool on the right; brushes in a jar; canvases against the wall
    p.stroke("M500 560 L470 836 M560 560 L590 836 M530 560 V836", WOOD, 6)
    p.rect(468, 520, 124, 110, PAPER)
    p.circle(530, 575, 26, BRICK, line=False, opacity=0.8)
    contact(p, 530, 840, 66, 6)
    for i, c in enumerate((SAND, SLATE, CREAM)):
        p.rect(X0 + 6 + i * 22, 620 + i * 20, 70, 210 - i * 20, c, rx=2)  # clear of the passage
    # paint spilt on the floor a tall screen shows, a drop cloth
    p.poly([(X0, 1160), (260, 1150), (300, Y1), (X0, Y1)], CREAM, opacity=0.75)
    for x, y, c in ((120, 1200, BRICK), (190, 1250, TEAL), (420, 1000, OCHRE), (520, 1190, SAGE)):
        p.ellipse(x, y, 22, 8, c, line=False, opacity=0.8)


@drawing(C1 + "m1_artroom_passage", 84, 280)
def m1_artroom_passage(p):
    # The corner's wall panel slid aside once the paint jars are in order: a whole doorway, its
    # frame on both sides, the hidden room's stones and its lamp's warm light deep in the dark,
    # its floor running in to the threshold, and the panel, with its finger pull, slid into the
    # right-hand jamb.
    wall = "#8a7560"
    p.parts.append('<defs><linearGradient id="passagedark" x1="0" y1="0" x2="0" y2="1">'
                   '<stop offset="0" stop-color="#0e0c0b"/><stop offset="0.7" stop-color="#1d1915"/>'
                   '<stop offset="1" stop-color="#2a241e"/></linearGradient></defs>')
    p.rect(0, 0, 84, 280, tint(wall, 0.12))  # the frame round the opening
    p.rect(7, 9, 70, 271, "url(#passagedark)", line=False)
    for row in range(7):  # the far wall's stones, barely lit, seen through the opening
        y = 16 + row * 26
        for x in range(-2 + (row % 2) * 11, 66, 22):
            left, right = max(x, 9), min(x + 20, 64)
            if right - left > 3:
                p.rect(left, y, right - left, 24, "#25232b", line="#1b1a21", opacity=0.8)
    lamp_glow(p, 38, 120, 24, strength=0.14)
    # the floor running in, its boards narrowing to the far wall
    p.poly([(7, 280), (66, 280), (52, 196), (20, 196)], "#3a332c", line=False)
    for x0, x1 in ((20, 7), (31, 25), (42, 46), (52, 66)):
        p.line(x1, 280, x0, 196, "#2a251f", 1)
    p.rect(5, 272, 74, 8, shade(wall, 0.8))  # the threshold
    # the slid panel's edge in the right-hand jamb: the wall's wainscot on it, its pull, its shadow
    p.rect(60, 9, 6, 271, NAVY, line=False, opacity=0.45)
    p.rect(64, 9, 13, 271, shade(wall, 0.92))
    p.line(64, 9, 64, 280, shade(wall, 0.6), 1.5)
    p.line(66, 200, 77, 200, shade(wall, 0.7), 1.5)
    p.rect(67, 128, 6, 22, OCHRE, rx=3)
    p.rect(0, 0, 84, 9, tint(wall, 0.25))  # the lintel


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
    # The art room's paint shelf, close: the jars' board, and below it the work table the
    # painter left as it was: a palette with its dabs, brushes in a jar, tubes and a rag.
    p.rect(6, 6, 588, 788, shade(PLUM, 0.6), rx=24)
    p.rect(40, 420, 520, 40, WOOD, rx=10)
    p.rect(60, 180, 480, 90, shade(PLUM, 0.8), rx=10)
    for x in (70, 500):  # the shelf's brackets
        p.poly([(x, 460), (x + 30, 460), (x + 30, 500)], shade(WOOD, 0.75))
    p.rect(20, 560, 560, 220, shade(WOOD, 0.85), rx=18)  # the table top
    p.rect(20, 560, 560, 16, tint(WOOD, 0.1), rx=8, line=False)
    p.path("M90 650 Q90 600 170 596 Q270 592 280 640 Q290 700 200 716 Q150 724 150 700 Q150 680 126 684 "
           "Q92 690 90 650 Z", SAND)  # the palette
    p.circle(132, 656, 12, shade(SAND, 0.7))
    for k, (x, y) in enumerate(((176, 624), (216, 622), (250, 646), (236, 682), (194, 690))):
        p.circle(x, y, 13, [c for _, c in M1_JARS][k % 4] if k < 4 else CREAM)
    p.path("M330 720 L340 630 H400 L410 720 Z", tint(SKY, 0.4), opacity=0.9)  # brushes in a jar
    for k, dx in enumerate((-18, 0, 18)):
        p.line(370 + dx, 640, 370 + dx * 2.2, 560, WOOD, 5)
        p.rect(364 + dx * 2.2, 546, 12, 16, (BRICK, OCHRE, TEAL)[k], rx=4)
    for k, (x, y) in enumerate(((450, 640), (470, 690))):  # tubes
        p.rect(x, y, 80, 20, PAPER, rx=8)
        p.rect(x + 66, y + 4, 16, 12, SLATE, rx=3)
        p.rect(x + 10, y + 6, 30, 8, (SAGE, BRICK)[k], rx=3, line=False)
    p.path("M470 740 Q500 716 540 732 Q560 756 520 766 Q480 770 470 740 Z", tint(SKY, 0.2))  # the rag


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
