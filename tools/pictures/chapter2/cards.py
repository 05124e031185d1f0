"""Chapter 2: the bag's items, the clue and inference cards, and the pictures they show."""

from ..base import (BRICK, C2, C2I, CREAM, NAVY, OCHRE, PAPER, PLUM, ROSE, SAND, SKY, SLATE, STONE, TEAL,
    drawing, part, shade, tint)
from ..pieces import card, icon, lamp_glow
from .pier import m2_lantern


@drawing(C2 + "m2_note_small", 60, 60)
def m2_note_small(p):
    p.poly([(8, 10), (52, 6), (54, 52), (10, 54)], CREAM)
    p.line(16, 22, 44, 20, shade(PAPER, 0.6), 2)
    p.line(16, 34, 40, 32, shade(PAPER, 0.6), 2)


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


@part("m2_insurer_card", 120, 80)
def m2_insurer_card(p):
    # The harbour insurer's card from the keeper's old uniform: a name and an address in lines.
    p.rect(8, 10, 104, 60, PAPER, rx=5)
    p.circle(28, 32, 9, TEAL)
    p.line(44, 28, 100, 28, NAVY, 3)
    p.line(44, 38, 88, 38, STONE, 2)
    p.line(20, 54, 100, 54, STONE, 2)


for _path, _src, _w, _h in (
        ("item2_carkey", "m2_carkey", 100, 100), ("item2_chart", "m2_chart", 100, 100),
        ("item2_crowbar", "m2_crowbar", 120, 90), ("item2_fuse", "m2_fuse", 100, 100),
        ("item2_lantern", "m2_lantern", 120, 90), ("item2_light", "m2_light", 120, 90),
        ("item2_logbook", "m2_logbook", 100, 100), ("item2_matches", "m2_matches", 120, 90),
        ("item2_photo", "m2_photo", 100, 100), ("item2_wick", "m2_wick", 120, 90),
        ("item2_glove", "m2_glove", 140, 90), ("item2_card", "m2_insurer_card", 120, 80)):
    icon(C2I + _path, _src, _w, _h)

card(C2 + "clue2_chart", [("m2_chart", 100, 100, 60, 60, 2.8)], back=SAND)
card(C2 + "clue2_fuse", [("m2_fuse", 100, 100, 60, 60, 2.8)], back=SLATE)
card(C2 + "clue2_insurance", [("m1_doc", 120, 90, 50, 80, 2.5)], back=TEAL)
card(C2 + "clue2_note", [("m2_note_small", 60, 60, 70, 70, 4.4)], back=PLUM)
card(C2 + "clue2_witness", [("m2_oldman", 140, 200, 90, 40, 1.6)], back=ROSE)
card(C2 + "inf2_dark", [("m2_lantern", 120, 90, 50, 100, 2.5)], back=NAVY, ring=OCHRE)
card(C2 + "inf2_reef", [("m2_wreck", 300, 120, 30, 130, 1.1)], back="#2f4a66", ring=OCHRE)
