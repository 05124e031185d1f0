"""Chapter 2: the bag's items, the clue and inference cards, and the pictures they show."""

from ..base import (BRICK, C2, C2I, CREAM, NAVY, OCHRE, PAPER, PLUM, ROSE, SAGE, SAND, SKY, SLATE, STONE, TEAL, WOOD,
    drawing, n, part, shade, tint)
from ..pieces import card, icon, lamp_glow
from .pier import m2_lantern


@drawing(C2 + "m2_note_small", 60, 60)
def m2_note_small(p):
    p.poly([(8, 10), (52, 6), (54, 52), (10, 54)], CREAM)
    p.line(16, 22, 44, 20, shade(PAPER, 0.6), 2)
    p.line(16, 34, 40, 32, shade(PAPER, 0.6), 2)


def sea_chart(p, k):
    """The first mate's sea chart, drawn in 480 units and scaled by k: the coast with the
    lighthouse on its headland, the reef off it, the buoyed channel into the harbour with the
    course along it rubbed out, and the course drawn over it in red, straight onto the reef."""
    def s(v):
        return v * k

    def pts(*xy):
        return [(s(x), s(y)) for x, y in xy]

    w = max(1.2, 2.4 * k / 0.6)  # lines that still read on the bag's small picture
    paper = tint(SAND, 0.55)
    p.rect(s(30), s(58), s(420), s(364), paper, rx=s(4))
    p.rect(s(44), s(72), s(392), s(336), tint(SKY, 0.5), line=False)
    for d in ("M44 250 Q150 210 200 300 T300 408", "M44 330 Q120 300 160 360 T220 408",
              "M120 72 Q160 120 230 110 T330 72"):  # depth lines
        p.stroke(_scaled(d, k), tint(SKY, 0.15), w * 0.6, dash=(s(10), s(8)))
    # the land along the top and the right, the harbour in its bay, the headland and its tower
    p.path(_scaled("M44 72 H436 V330 Q404 322 388 290 Q372 250 334 236 Q300 226 286 196 Q270 160 232 150 "
                   "Q196 146 176 124 Q150 100 104 104 Q70 108 44 124 Z", k), SAND)
    p.path(_scaled("M436 120 Q400 150 396 200 Q410 230 436 236 Z", k), SAGE, line=False, opacity=0.6)
    p.rect(s(350), s(248), s(34), s(8), WOOD, line=False)  # the harbour's quay
    p.rect(s(196), s(120), s(14), s(26), CREAM)
    p.poly(pts((192, 122), (203, 110), (214, 122)), BRICK)
    for a in (-1, 1):
        p.line(s(203 + 14 * a), s(116), s(203 + 40 * a), s(104), OCHRE, w * 0.8)
    # the reef off the headland: rocks in a ring of breakers
    p.ellipse(s(176), s(214), s(46), s(22), tint(SKY, 0.8), line=tint(SKY, 0.1))
    for x, y in ((160, 210), (178, 220), (194, 206), (170, 200)):
        p.stroke(_scaled("M%d %d l8 8 M%d %d l-8 8" % (x - 4, y - 4, x + 4, y - 4), k), NAVY, w)
    # the channel's buoys in pairs, red to port and green to starboard, from sea to harbour
    for (x, y) in ((112, 382), (170, 338), (228, 304), (286, 282), (332, 266)):
        p.circle(s(x - 16), s(y - 20), s(6), BRICK)
        p.circle(s(x + 16), s(y + 18), s(6), SAGE)
    old = "M90 400 Q150 356 200 326 Q260 292 300 278 L356 262"
    p.stroke(_scaled(old, k), NAVY, w, dash=(s(12), s(9)))
    p.ellipse(s(262), s(294), s(34), s(16), tint(SKY, 0.5), line=False, opacity=0.9)  # rubbed out
    p.stroke(_scaled("M232 306 Q200 262 184 226", k), BRICK, w * 1.6)
    p.stroke(_scaled("M178 240 L184 226 L196 236", k), BRICK, w * 1.6)
    # the compass rose in the open sea
    cx, cy = 388, 372
    p.poly(pts((cx, cy - 30), (cx + 7, cy), (cx, cy + 30), (cx - 7, cy)), NAVY)
    p.poly(pts((cx - 30, cy), (cx, cy - 7), (cx + 30, cy), (cx, cy + 7)), shade(SAND, 0.8))
    p.poly(pts((cx, cy - 30), (cx + 7, cy), (cx - 7, cy)), BRICK)
    p.circle(s(cx), s(cy), s(4), OCHRE)
    # the chart's ruled border and its rolled ends
    p.rect(s(44), s(72), s(392), s(336), "none", line=shade(SAND, 0.6))
    for y in (46, 410):
        p.rect(s(22), s(y), s(436), s(24), tint(SAND, 0.3), rx=s(12))
        p.rect(s(30), s(y + 14), s(420), s(4), shade(SAND, 0.85), line=False, opacity=0.6)


def _scaled(d, k):
    """A path's numbers times k (its commands stay)."""
    out = []
    for tok in d.replace(",", " ").split():
        head = tok[0] if tok[0].isalpha() else ""
        body = tok[len(head):]
        out.append(head + (n(float(body) * k) if body else ""))
    return " ".join(out)


@part("m2_chart", 100, 100)
def m2_chart(p):
    sea_chart(p, 100 / 480)


@drawing(C2I + "item2_chart_big", 480, 480)
def item2_chart_big(p):
    sea_chart(p, 1.0)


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

card(C2 + "clue2_chart", [("m2_chart", 100, 100, 30, 30, 3.4)], back=SAND)
card(C2 + "clue2_fuse", [("m2_fuse", 100, 100, 60, 60, 2.8)], back=SLATE)
card(C2 + "clue2_insurance", [("m1_doc", 120, 90, 50, 80, 2.5)], back=TEAL)
card(C2 + "clue2_note", [("m2_note_small", 60, 60, 70, 70, 4.4)], back=PLUM)
card(C2 + "clue2_witness", [("m2_oldman", 140, 200, 90, 40, 1.6)], back=ROSE)
card(C2 + "inf2_dark", [("m2_lantern", 120, 90, 50, 100, 2.5)], back=NAVY, ring=OCHRE)
card(C2 + "inf2_reef", [("m2_wreck", 300, 120, 30, 130, 1.1)], back="#2f4a66", ring=OCHRE)
