"""Chapter 2, the park's four corners: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C2, NAVY, OCHRE, PAPER, SAGE, SAND, SKY, SLATE, STONE, TEAL, WOOD, drawing, part,
    shade, tint)
from ..pieces import H, W, door, lamp_glow, outdoor, tree, window
from .common import street_lamp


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
