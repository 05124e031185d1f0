"""Chapter 1, the lab: its background, its objects, their close-ups and opened looks."""

import math

from ..base import (BRICK, C1, CREAM, NAVY, NIGHT, OCHRE, PAPER, PLUM, SAGE, SAND, SKY, SLATE, STONE, TEAL,
    WOOD, drawing, n, shade, tint)
from ..pieces import H, W, X0, X1, contact, lamp_glow, room


def balance(p, cx, foot):
    """A laboratory balance standing on a bench: its base at `foot`, two pans on a beam."""
    p.rect(cx - 40, foot - 14, 80, 14, SLATE, rx=3)
    p.rect(cx - 4, foot - 62, 8, 50, STONE)
    p.line(cx - 40, foot - 62, cx + 40, foot - 58, STONE, 4)
    p.poly([(cx - 8, foot - 70), (cx + 8, foot - 70), (cx, foot - 58)], OCHRE)
    for x, y in ((cx - 40, foot - 62), (cx + 40, foot - 58)):
        p.line(x, y, x - 12, y + 26, shade(STONE, 0.8), 1.5)
        p.line(x, y, x + 12, y + 26, shade(STONE, 0.8), 1.5)
        p.path("M%d %d Q%d %d %d %d Z" % (x - 16, y + 26, x, y + 36, x + 16, y + 26), tint(OCHRE, 0.2))
    p.rect(cx - 46, foot - 28, 14, 14, BRICK, rx=2)  # a weight beside it


@drawing(C1 + "m1_lab", W, H, beyond=True)
def m1_lab(p):
    room(p, "#4c5a62", "#3e4448", horizon=840)
    p.rect(X0, 600, X1 - X0, 20, shade("#4c5a62", 0.8), line=False)  # the splashback's tiles
    for x in range(X0, X1, 40):
        p.line(x, 600, x, 620, shade("#4c5a62", 0.65), 1.5)
    # the glassware shelves right of the medicine cabinet, and on beyond the box
    for y in (180, 330):
        p.rect(214, y, X1 - 214, 14, PAPER)
        p.rect(X0, y, 60 - X0, 14, PAPER)
    for i, x in enumerate(list(range(234, X1 - 20, 70)) + list(range(X0 + 10, 50, 70))):
        c = [TEAL, SAGE, PLUM, OCHRE, BRICK][i % 5]
        p.rect(x, 130, 26, 50, tint(c, 0.3), rx=4)
        p.poly([(x + 40, 330), (x + 52, 290), (x + 64, 330)], tint(c, 0.4))
    # the burner's shelf on its brackets, the charging phone's shelf under it
    p.rect(232, 430, 176, 12, PAPER)
    for x in (250, 380):
        p.poly([(x, 442), (x + 10, 442), (x + 10, 466)], STONE)
    for x in (262, 368):
        p.poly([(x, 569), (x + 10, 569), (x + 10, 590)], shade(WOOD, 0.7))
    p.stroke("M160 548 Q220 600 262 540", NAVY, 3, 0.8)  # the charger's lead from the socket
    # the cork board the notebook is pinned to
    p.rect(70, 384, 172, 116, shade(WOOD, 0.8), rx=4)
    p.rect(78, 392, 156, 100, SAND, rx=2)
    for x, y in ((100, 404), (222, 410), (216, 480)):
        p.circle(x, y, 4, BRICK)
    # the bench: a stone top, cupboards below; the lock's cabinet is its middle cupboard, a screw
    # holds the panel at its left end
    p.rect(X0, 620, X1 - X0, 40, STONE)
    p.rect(X0, 660, X1 - X0, 168, SLATE)
    p.rect(56, 612, 128, 114, shade(SLATE, 0.85), rx=4)
    for x in (196, 464, 560, X0 + 10, W + 20):
        p.rect(x, 676, 96, 136, shade(SLATE, 0.9), rx=4)
        p.circle(x + 82, 744, 6, OCHRE)
    p.rect(300, 646, 160, 170, shade(SLATE, 0.7), rx=6)  # the cabinet's recess
    p.rect(X0, 826, X1 - X0, 12, shade(SLATE, 0.6), line=False)
    balance(p, 470, 620)
    # a stool and a waste bin on the floor, a drain; more of the floor a tall screen shows
    p.ellipse(560, 900, 40, 10, WOOD)
    for x in (530, 590):
        p.line(x, 904, x - 6, 1000, shade(WOOD, 0.7), 6)
    contact(p, 560, 1002, 46, 6)
    p.path("M40 930 L48 1010 H100 L108 930 Z", TEAL)
    contact(p, 74, 1012, 40, 5)
    p.rect(X0, 1220, X1 - X0, 14, shade("#3e4448", 0.7), line=False)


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


# The cabinet once its dials opened it: the lower door swung out on its hinge, the four
# reagents standing in the dark inside, as its close-up shows them.
@drawing(C1 + "m1_cabinet_opened", 140, 150)
def m1_cabinet_opened(p):
    p.rect(10, 6, 120, 140, TEAL, rx=6)
    p.rect(20, 16, 100, 56, tint(SKY, 0.4), rx=3)
    for x in (40, 70, 100):
        p.rect(x - 8, 30, 16, 40, (BRICK, OCHRE, SAGE)[(x // 30) % 3], rx=3)
    p.rect(18, 80, 104, 60, shade(TEAL, 0.35), rx=4)
    for k, x in enumerate((34, 58, 82, 106)):
        p.rect(x - 7, 98, 14, 36, (BRICK, OCHRE, SAGE, PLUM)[k], rx=4)
        p.rect(x - 4, 92, 8, 8, PAPER, rx=2)
    p.poly([(122, 80), (138, 74), (138, 150), (122, 142)], shade(TEAL, 0.8))
    for y in (94, 116):
        p.circle(131, y, 4, PAPER)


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
