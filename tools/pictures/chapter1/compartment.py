"""Chapter 1, the hidden compartment: its background, its objects, their close-ups and opened looks."""

import math

from ..base import BRICK, C1, C1R, CREAM, DRAWINGS, LINE, OCHRE, PAPER, STONE, WOOD, drawing, n, shade, tint
from ..pieces import H, W, X0, X1, Y0, Y1, contact, lamp_glow


PANEL = "#574743"


def candle(p, x, foot, h=34):
    p.rect(x - 6, foot - h, 12, h, CREAM, rx=2)
    p.ellipse(x, foot, 12, 4, shade(CREAM, 0.7))
    p.path("M%d %d Q%d %d %d %d Q%d %d %d %d Z" % (x, foot - h - 16, x + 6, foot - h - 6, x, foot - h,
                                                 x - 6, foot - h - 6, x, foot - h - 16), OCHRE, line=False)


@drawing(C1 + "m1_compartment", W, H, beyond=True)
def m1_compartment(p):
    # The narrow chamber behind the study's wall: panelled walls closing in on the curtained
    # alcove of its end wall, floorboards on which the circle was drawn in chalk.
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, "#3a2f2f", line=False)
    back, floor = PANEL, "#3f3330"
    p.rect(120, 170, 400, 530, back)
    for x in range(140, 520, 64):
        p.rect(x, 190, 48, 230, shade(back, 0.92), rx=3, line=shade(back, 0.8))
        p.rect(x, 440, 48, 240, shade(back, 0.92), rx=3, line=shade(back, 0.8))
    p.rect(176, 254, 288, 326, shade(back, 0.6), rx=6)  # the alcove's frame round the curtain
    # side walls in perspective, going on out of the box
    p.poly([(X0, Y0), (120, 170), (120, 700), (X0, Y1)], shade(back, 0.75))
    p.poly([(X1, Y0), (520, 170), (520, 700), (X1, Y1)], shade(back, 0.75))
    p.poly([(X0, Y0), (X1, Y0), (520, 170), (120, 170)], shade(back, 0.55))  # the low ceiling
    p.poly([(120, 700), (520, 700), (X1, Y1), (X0, Y1)], floor)
    for i in range(-6, 7):
        p.line(320 + i * 34, 700, 320 + i * 120, Y1, shade(floor, 0.8), 2)
    p.line(120, 700, 520, 700, shade(floor, 0.6), 3)
    for x, foot in ((196, 760), (444, 760), (170, 900), (470, 900)):  # candles round the circle
        candle(p, x, foot)
        contact(p, x, foot + 2, 14, 3)
    p.rect(296, 196, 48, 26, STONE)  # its lamp, on the end wall under the low ceiling
    lamp_glow(p, 320, 240, 84, color=BRICK, strength=0.18)


@drawing(C1 + "m1_curtain", 260, 300)
def m1_curtain(p):
    p.rect(4, 4, 252, 18, WOOD, rx=6)
    for i in range(6):
        x = 10 + i * 40
        p.path("M%d 20 Q%d 160 %d 296 H%d Q%d 160 %d 20 Z" % (x, x - 8, x, x + 40, x + 48, x + 40),
               BRICK if i % 2 else shade(BRICK, 0.85))
    p.rect(110, 120, 40, 60, OCHRE, rx=8)


@drawing(C1 + "m1_curtain_alcove", 260, 300)
def m1_curtain_alcove(p):
    # Behind the curtain: a dark alcove where the professor's will lay hidden, its rail left bare.
    p.rect(4, 4, 252, 18, WOOD, rx=6)
    p.rect(16, 22, 228, 274, shade(STONE, 0.45), rx=6)
    p.rect(30, 36, 200, 246, shade(STONE, 0.3), rx=4, line=False)
    p.rect(70, 150, 120, 12, WOOD, rx=3)
    p.poly([(96, 150), (104, 96), (162, 100), (156, 150)], PAPER)
    for y in (112, 124, 136):
        p.line(110, y, 150, y + 1, shade(PAPER, 0.6), 2)
    p.circle(146, 138, 6, BRICK)
    p.ellipse(130, 260, 80, 14, shade(STONE, 0.2), line=False, opacity=0.6)


@drawing(C1 + "m1_compartment_close", 440, 440)
def m1_compartment_close(p):
    # The camera's zoom on the curtain: its hem close, and under it, where it does not reach
    # the sill, the corner of a sheet of paper hidden in the alcove behind.
    p.rect(0, 0, 440, 440, "#574743", line=False)
    p.rect(0, 336, 440, 104, "#3a2f2f", line=False)
    p.rect(0, 326, 440, 14, shade("#574743", 0.7), line=False)
    p.poly([(236, 340), (330, 318), (350, 352), (252, 366)], PAPER)
    for k in range(3):
        p.line(258 + k * 4, 346 + k * 6, 326, 330 + k * 6, shade(PAPER, 0.6), 2)
    p.embed(DRAWINGS["m1_curtain"][3], 260, 300, 12, -150, 1.6)
    p.ellipse(220, 380, 180, 16, shade("#3a2f2f", 0.8), line=False, opacity=0.7)
    rim = shade(WOOD, 0.75)
    p.parts.append('<path d="M0 0 H440 V440 H0 Z M18 30 Q18 18 30 18 H410 Q422 18 422 30 V410 Q422 422 410 422 '
                   'H30 Q18 422 18 410 Z" fill="%s" fill-rule="evenodd" stroke="%s" stroke-width="%s"/>' % (
                       rim, shade(rim), n(LINE)))
    for x, y in ((18, 18), (422, 18), (18, 422), (422, 422)):
        p.circle(x, y, 7, OCHRE)


@drawing(C1 + "m1_magic_circle", 200, 200)
def m1_magic_circle(p):
    # The uncle's surprise chalked on the floorboards under the soot: a birthday cake with its
    # candles lit, balloons on their strings, a ring of little stars round it (the words are the
    # line the detective reads).
    chalk = tint(OCHRE, 0.55)
    p.circle(100, 100, 86, "none", line=chalk)
    for a in range(0, 360, 30):
        x, y = 100 + 78 * math.cos(math.radians(a)), 100 + 78 * math.sin(math.radians(a))
        p.stroke("M%s %s l0 -6 M%s %s l0 6 M%s %s l-6 0 M%s %s l6 0" % ((n(x), n(y)) * 4), chalk, 2)
    p.stroke("M58 148 H142 V118 Q142 112 136 112 H64 Q58 112 58 118 Z", chalk, 3)  # the cake
    p.stroke("M66 112 V96 H134 V112 M58 132 Q72 124 86 132 T114 132 T142 132", chalk, 3)
    for x in (80, 100, 120):  # its candles and their flames
        p.stroke("M%d 96 V80" % x, chalk, 3)
        p.path("M%d 66 Q%d 72 %d 76 Q%d 72 %d 66 Z" % (x, x + 5, x, x - 5, x), chalk, line=False)
    for cx, cy in ((46, 66), (154, 60)):  # balloons
        p.ellipse(cx, cy, 13, 16, "none", line=chalk)
        p.stroke("M%d %d Q%d %d %d %d" % (cx, cy + 16, cx + 6, cy + 34, cx - 2, cy + 52), chalk, 2)
    p.line(40, 164, 160, 164, chalk, 2)


@drawing(C1R + "m1_soot", 200, 200)
def m1_soot(p):
    # Soot from a smoking lamp, a black film over the circle: its edge frays out on the boards.
    p.path("M20 70 Q14 26 60 18 Q100 4 142 16 Q188 24 186 68 Q198 104 184 144 Q176 188 126 186 "
           "Q90 198 52 184 Q8 170 14 128 Q4 96 20 70 Z", "#2a2220", line="#231c1a")
    for i in range(9):
        x, y = 36 + (i * 47) % 128, 36 + (i * 71) % 128
        p.ellipse(x, y, 22 + i % 3 * 5, 16, "#352b28", line=False, opacity=0.8)
    for x, y, r in ((18, 40, 6), (186, 40, 5), (194, 120, 6), (100, 196, 5), (8, 150, 4), (150, 6, 4)):
        p.circle(x, y, r, "#2a2220", line=False)
