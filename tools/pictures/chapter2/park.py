"""Chapter 2, the park's four corners: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C2, CREAM, NAVY, OCHRE, PAPER, SAGE, SAND, SKY, SLATE, STONE, TEAL, WOOD, drawing, part,
    shade, tint)
from ..pieces import H, W, X0, X1, Y1, contact, door, lamp_glow, outdoor, tree, window
from .common import street_lamp


def bench(p, x, foot, w=150):
    """A park bench standing on the grass: seat, back rail, legs, its shadow."""
    contact(p, x + w / 2, foot, w * 0.6, 6)
    p.rect(x, foot - 56, w, 16, WOOD)
    p.rect(x, foot - 86, w, 12, WOOD)
    for dx in (10, w - 20):
        p.rect(x + dx, foot - 40, 10, 40, shade(WOOD, 0.7))
        p.rect(x + dx, foot - 90, 8, 36, shade(WOOD, 0.7))


def park(p, seed, extra=None, bench_at=(30, 920)):
    outdoor(p, "#2f3d5a", "#3f5a40", horizon=720, night=True)
    for i in range(-1, 6):
        tree(p, -20 + i * 170 + (seed * 30) % 60, 730, 1.0 + (i + seed) % 3 * 0.15, leaf=[SAGE, shade(SAGE, 0.85)][i % 2])
    p.poly([(260, 720), (380, 720), (628, Y1), (12, Y1)], SAND)
    for i in range(8):  # tufts along the path's edges
        y = 760 + i * 70
        t = (y - 720) / (Y1 - 720)
        for x in (260 - 248 * t - 14, 380 + 248 * t + 6):
            p.stroke("M%d %d l4 -12 l4 12 l4 -10" % (x, y), shade(SAGE, 0.9), 2.5)
    if bench_at:
        bench(p, bench_at[0], bench_at[1])
    street_lamp(p, 450, 900, 300)
    contact(p, 450, 902, 24, 4)
    if extra:
        extra(p)


@drawing(C2 + "m2_park1", W, H, beyond=True)
def m2_park1(p):
    def post(p):
        # the lamp box's post on the lawn just past the bench's end, not standing on it
        p.rect(172, 852, 16, 40, SLATE)
        p.rect(160, 888, 40, 8, shade(SLATE, 0.8))
        contact(p, 180, 896, 36, 5)
        p.stroke("M188 880 Q250 900 310 892 Q400 880 450 900", NAVY, 3, 0.6)  # its cable to the lamp
    park(p, 0, post)


@drawing(C2 + "m2_park2", W, H, beyond=True)
def m2_park2(p):
    def pond(p):
        # a small pond on the lawn right of the lamp, clear of its pole
        p.ellipse(560, 800, 70, 20, "#2f4a66")
        p.ellipse(546, 796, 22, 5, tint("#2f4a66", 0.3), line=False)
        contact(p, 147, 786, 80, 6)  # the map board's posts on the grass
    park(p, 1, pond)


@drawing(C2 + "m2_park3", W, H, beyond=True)
def m2_park3(p):
    def fountain(p):
        contact(p, 320, 904, 140, 12)
        p.ellipse(320, 880, 130, 36, STONE)
        p.ellipse(320, 872, 110, 24, tint(SKY, 0.2))
        p.rect(305, 800, 30, 76, STONE)
        p.ellipse(320, 800, 50, 14, tint(SKY, 0.3))
        p.stroke("M320 792 Q300 770 286 800 M320 792 Q340 770 354 800", tint(SKY, 0.6), 3, 0.8)
    park(p, 2, fountain)


@drawing(C2 + "m2_park4", W, H, beyond=True)
def m2_park4(p):
    # A cottage at the edge of the park: its door on the left with the bell (a picture of its
    # own) beside it, the front window (its own picture too) clear of the door on the right,
    # a porch lamp, a little window in the gable, the garden path running down from the door.
    outdoor(p, "#2f3d5a", "#3f5a40", horizon=760, night=True)
    tree(p, 590, 770, 1.2)
    tree(p, W + 80, 770, 1.1)
    p.rect(X0, 380, 540 - X0, 400, SAND)
    p.rect(X0, 380, 540 - X0, 14, shade(SAND, 0.85), line=False)
    p.poly([(X0 - 30, 390), (X0 + 40, 330), (X0 + 160, 330), (-30, 390)], shade(BRICK, 0.85))  # the next roof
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
    p.rect(X0, 770, X1 - X0, 30, STONE, line=False)
    p.poly([(20, 800), (120, 800), (330, Y1), (-110, Y1)], "#a89a7c")
    # One flower bed, beside the path and above the bottom band, where the phone and hint
    # buttons and the arrows sit at every window shape (clear of the cat's paw prints too).
    x, y = 215, 882
    p.ellipse(x, y, 60, 16, shade("#3f5a40", 0.85), line=False)
    for dx in (-30, 0, 30):
        p.circle(x + dx, y - 6, 8, [BRICK, OCHRE, PAPER][(dx // 30 + 1) % 3])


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
    # The park's lamp box: a grey iron cabinet on its post (the post is the park's), its door
    # shut with an ochre handle.
    p.rect(50, 4, 100, 72, SLATE, rx=8)
    p.rect(62, 14, 76, 52, shade(SLATE, 0.8), rx=4)
    p.rect(90, 22, 20, 36, OCHRE, rx=4)


@drawing(C2 + "m2_parklight_panel", 600, 800)
def m2_parklight_panel(p):
    # The lamp box opened: the three lamps it works drawn on its inner door, the switch plate
    # below, and under that the box's own works: the fuse rail, the cables into the ground.
    p.rect(6, 6, 588, 788, "#2c3550", rx=24)
    p.rect(40, 40, 520, 400, "#34405e", rx=14)
    for x in (160, 300, 440):
        p.rect(x - 6, 260, 12, 180, NAVY)
    p.rect(60, 500, 480, 240, SLATE, rx=16)
    for x, y in ((76, 516), (524, 516), (76, 724), (524, 724)):
        p.circle(x, y, 6, shade(SLATE, 0.6))
    p.rect(90, 680, 420, 40, shade(SLATE, 0.75), rx=6)  # the fuse rail
    for k in range(6):
        p.rect(110 + k * 66, 686, 40, 28, (CREAM, OCHRE)[k % 2], rx=4)
    p.rect(40, 752, 520, 30, shade("#2c3550", 0.8), rx=8)
    for x in (150, 300, 450):  # the cables down to the lamps
        p.rect(x - 8, 740, 16, 52, "#1a1d25")
    p.rect(60, 456, 480, 24, shade("#34405e", 0.8), rx=6)  # the warning strip under the door
    for x in range(70, 530, 40):
        p.poly([(x, 456), (x + 20, 456), (x + 10, 480), (x - 10, 480)], OCHRE, line=False, opacity=0.7)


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
    for x, y in ((40, 150), (70, 30), (250, 30), (270, 180), (28, 70)):  # each whole on one pane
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
