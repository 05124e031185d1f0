"""Chapter 2, the two storage rooms: its background, its objects, their close-ups and opened looks."""

import math

from ..base import BRICK, C2, NAVY, OCHRE, PAPER, SAND, SLATE, STONE, WOOD, drawing, shade, tint
from ..pieces import H, W, X0, X1, contact, room


def crate(p, x, y, w, h, fill):
    p.rect(x, y, w, h, fill)
    p.rect(x, y, w, 10, shade(fill, 0.85), line=False)
    p.line(x, y, x + w, y + h, shade(WOOD, 0.6), 3)
    p.line(x + w, y, x, y + h, shade(WOOD, 0.6), 3)


def storage(p, wall, seed):
    room(p, wall, "#4d4741", horizon=840)
    for i, (col, high) in enumerate(((0, 2), (1, 1), (4, 3), (3, 1))):
        for k in range(high):
            # the stacks stand clear of the bag column on the right
            x, y = 10 + ((col + seed) % 5) * 96, 840 - 100 - k * 100
            crate(p, x, y, 92, 100, [WOOD, shade(WOOD, 0.85), SAND][(i + k + seed) % 3])
    for x, high in ((X0 + 10, 3), (W + 14, 2)):  # more stacks in the dark beyond the box
        for k in range(high):
            crate(p, x, 740 - k * 100, 92, 100, shade([WOOD, SAND][k % 2], 0.8))
    for x in range(10, 490, 96):
        contact(p, x + 46, 842, 54, 5)
    p.rect(X0, 180, X1 - X0, 14, WOOD)
    for x in range(X0 + 20, X1, 120):
        p.poly([(x, 194), (x + 10, 194), (x + 10, 220)], shade(WOOD, 0.7))
    for i in range(-2, 10):
        p.rect(60 + i * 76, 120, 50, 60, [STONE, SLATE, BRICK][i % 3], rx=4)
    # a pallet and loose straw on the floor, a sack: the floor a tall screen shows
    p.rect(X0 + 20, 1120, 260, 16, shade(WOOD, 0.8))
    for x in range(X0 + 30, X0 + 280, 50):
        p.rect(x, 1136, 30, 18, shade(WOOD, 0.65))
    for x, y in ((420, 1000), (160, 1060), (520, 1210), (300, 1250)):
        p.stroke("M%d %d l30 -6 M%d %d l24 8 M%d %d l-20 6" % (x, y, x + 10, y + 6, x + 30, y + 2), SAND, 2.5, 0.8)
    p.path("M470 900 Q460 840 510 830 Q560 840 550 900 Z", "#8a7a5a")  # the sack, clear of the arrows
    p.stroke("M492 834 Q510 846 528 834", shade("#8a7a5a", 0.7), 3)
    contact(p, 510, 902, 44, 6)


@drawing(C2 + "m2_storage1", W, H, beyond=True)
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


@drawing(C2 + "m2_storage2", W, H, beyond=True)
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


def cargo(p, opened):
    """The two wooden boxes of the insurance: a pale one nailed shut, a dark one beside it; once
    prised open the pale one's lid leans on it and the straw it was packed with shows."""
    contact(p, 100, 76, 92, 5)
    p.rect(105, 20, 85, 56, WOOD)
    p.line(105, 48, 190, 48, shade(WOOD, 0.6), 3)
    p.rect(10, 10, 85, 66, SAND)
    if opened:
        p.rect(16, 14, 73, 18, "#3a2f24", line=False)
        for x in (22, 40, 58, 74):
            p.stroke("M%d 22 l8 -12 M%d 22 l-4 -10" % (x, x + 6), OCHRE, 2.5)
        p.poly([(2, 4), (8, 0), (60, 46), (54, 50)], tint(SAND, 0.1))  # the lid leaning on it
        p.circle(30, 22, 2.5, SLATE, line=False)
    else:
        p.line(10, 43, 95, 43, shade(SAND, 0.6), 3)
        for x, y in ((16, 16), (89, 16), (16, 70), (89, 70)):
            p.circle(x, y, 2.5, SLATE, line=False)


@drawing(C2 + "m2_cargo", 200, 80)
def m2_cargo(p):
    cargo(p, False)


# The box once prised open, as the insurance's photo came out of it.
@drawing(C2 + "m2_cargo_opened", 200, 80)
def m2_cargo_opened(p):
    cargo(p, True)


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


# The sea chest once its rings are turned: the lid thrown back against the wall, the keeper's
# logbook and clothes inside.
@drawing(C2 + "m2_seachest_opened", 170, 90)
def m2_seachest_opened(p):
    p.path("M14 36 Q14 2 44 0 H126 Q156 2 156 36 Z", shade(WOOD, 0.75))  # the lid, raised behind
    p.rect(8, 36, 154, 50, WOOD, rx=4)
    p.rect(16, 36, 138, 16, "#2e241c", line=False)
    p.rect(34, 30, 44, 14, PAPER, rx=2)
    p.rect(90, 32, 40, 12, SLATE, rx=2)
    for x in (30, 140):
        p.rect(x - 6, 36, 12, 50, SLATE, line=shade(SLATE, 0.6))
    p.line(8, 52, 162, 52, shade(WOOD, 0.6), 3)
    p.rect(68, 52, 34, 22, OCHRE, rx=4)
