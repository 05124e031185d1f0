"""Chapter 2, the two storage rooms: its background, its objects, their close-ups and opened looks."""

import math

from ..base import BRICK, C2, NAVY, OCHRE, SAND, SLATE, STONE, WOOD, drawing, shade, tint
from ..pieces import H, W, room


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
