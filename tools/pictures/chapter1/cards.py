"""Chapter 1: the bag's items, the clue and inference cards, and the pictures they show."""

from ..base import (BRICK, C1, C1I, CREAM, NAVY, OCHRE, PAPER, PLUM, ROSE, SAGE, SAND, SKY, SLATE, TEAL, WOOD,
    drawing, part, shade, tint)
from ..pieces import card, icon, lamp_glow, window
from .study import m1_lamp


@drawing(C1 + "m1_note", 160, 100)
def m1_note(p):
    p.poly([(10, 14), (148, 6), (152, 88), (14, 94)], PAPER)
    for y in (32, 48, 64):
        p.line(30, y, 130, y - 4, shade(PAPER, 0.6), 3)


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


for _path, _src, _w, _h in (
        ("item1_sparekey", "m1_spare_key", 120, 80), ("item1_letter", "m1_letter", 100, 100),
        ("item1_note", "m1_note", 160, 100), ("item1_lamp", "m1_lamp", 100, 100), ("item1_oil", "m1_oil", 100, 100),
        ("item1_litlamp", "m1_litlamp", 100, 100), ("item1_oldbook", "m1_oldbook", 100, 100),
        ("item1_teacup", "m1_teacup", 160, 120)):
    icon(C1I + _path, _src, _w, _h)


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


@drawing(C1I + "item1_letter_back", 440, 520)
def item1_letter_back(p):
    # The torn letter turned over, its pieces taped together: the front's lines show through
    # faintly round the middle, where the line written on the back stands (a text of the
    # pop-up, laid inside the paper's margins).
    paper = tint(SAND, 0.45)
    p.poly([(18, 22), (420, 14), (426, 500), (300, 508), (236, 486), (168, 510), (98, 490), (14, 502)], paper)
    # the tears, each held by a strip of tape, clear of the written line
    p.stroke("M18 150 L120 162 L196 140 L300 168 L424 148", shade(paper, 0.7), 2.5)
    p.stroke("M150 498 L170 420 L150 360 L176 340", shade(paper, 0.7), 2.5)
    for x, y, a in ((70, 156, -4), (250, 154, 8), (380, 150, -6), (162, 440, 78), (158, 372, 70)):
        p.parts.append('<g transform="rotate(%d %d %d)">' % (a, x, y))
        p.rect(x - 30, y - 11, 60, 22, CREAM, line=False, opacity=0.55)
        p.parts.append("</g>")
    # the front's writing, seen through the paper
    for i in range(9):
        y = 60 + i * 48
        if 180 < y < 340:
            continue
        p.line(380 - (i * 37) % 70, y, 60, y + 3, shade(paper, 0.82), 5)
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
