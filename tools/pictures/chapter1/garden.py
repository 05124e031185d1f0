"""Chapter 1, the garden: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, CREAM, DRAWINGS, NAVY, OCHRE, PAPER, PLUM, ROSE, SAGE, SAND, SLATE, STONE, WOOD, drawing,
    n, shade, tint)
from ..pieces import H, W, X0, X1, Y1, contact, outdoor, tree


def post(p, x, top, foot, w=8, color=SLATE):
    """A slender iron post from a thing's foot down to the ground, on a stone base."""
    p.rect(x - w / 2, top, w, foot - top, color)
    p.rect(x - w, foot - 12, w * 2, 14, shade(STONE, 0.9))
    contact(p, x, foot + 2, w * 2.4, 4)


@drawing(C1 + "m1_garden", W, H, beyond=True)
def m1_garden(p):
    outdoor(p, "#3c4a66", "#4f6b48", horizon=700, night=True)
    p.circle(560, 150, 34, CREAM, line=False, opacity=0.9)  # the moon, clear of the title
    p.circle(548, 142, 6, tint(SAND, 0.5), line=False)
    p.rect(X0, 600, X1 - X0, 100, "#3d5640", line=False)
    for x in range(X0 - 20, X1 + 20, 70):
        p.circle(x, 610, 50, shade(SAGE, 0.8))
    tree(p, 150, 700, 1.3)
    tree(p, 420, 690, 1.1, leaf=shade(SAGE, 0.9))
    for x in (X0 + 40, W + 70):  # more of the garden's trees where a wide screen looks
        tree(p, x, 700, 1.2, leaf=shade(SAGE, 0.85))
    # the low stone wall the rose planter stands on, the gravel path through its gate
    p.rect(X0, 618, 262 - X0, 82, STONE)
    p.rect(X0, 610, 262 - X0, 12, tint(STONE, 0.15))
    p.rect(400, 640, X1 - 400, 60, STONE)
    p.rect(400, 632, X1 - 400, 12, tint(STONE, 0.15))
    for x in range(X0, 262, 44):
        p.line(x, 640, x, 700, shade(STONE, 0.8), 2)
    p.poly([(270, 700), (370, 700), (582, Y1), (58, Y1)], SAND)
    for i in range(10):  # its gravel
        y = 720 + i * 58
        p.circle(300 + (i * 37) % 60 - i * 6, y, 3, shade(SAND, 0.8), line=False)
        p.circle(340 + (i * 53) % 50 + i * 4, y + 20, 2.5, shade(SAND, 0.8), line=False)
    for x, y, c in ((60, 820, ROSE), (110, 900, OCHRE), (470, 830, PLUM), (470, 920, ROSE), (80, 1000, PLUM),
                    (20, 1120, OCHRE), (600, 1060, ROSE), (-60, 880, PLUM), (690, 900, ROSE), (40, 1230, ROSE),
                    (580, 1240, PLUM)):
        p.ellipse(x + 12, y + 16, 34, 9, shade("#4f6b48", 0.8), line=False)
        p.circle(x, y, 14, c)
        p.circle(x + 26, y + 10, 12, c)
    # the violet lamp on its post, the red rope tied to the post's arm and hanging to the grass
    post(p, 100, 404, 700)
    p.rect(64, 556, 40, 8, SLATE)
    p.line(70, 560, 70, 570, shade(BRICK, 0.7), 4)
    # the crossing light on its pole behind the wall
    post(p, 440, 426, 640, w=10, color=NAVY)
    # the telescope on its tripod, its lens turned to the garden (its view is the round lens)
    p.rect(256, 480, 48, 40, shade(OCHRE, 0.7), rx=6)
    for x0, x1 in ((272, 220), (280, 280), (288, 340)):
        p.line(x0, 516, x1, 690, shade(WOOD, 0.8), 6)
    contact(p, 280, 692, 70, 6)
    # the lock's tag, tied by a string to the chest's shackle on the path
    p.stroke("M368 760 Q350 800 322 846", PAPER, 2, 0.85)
    contact(p, 320, 906, 110, 10)


def walker(color, step):
    """The crossing light's little figure, one of three poses."""
    def fn(p):
        p.circle(15, 15, 14, shade(color, 0.35))
        p.circle(15, 7, 3.2, color, line=False)
        legs = ((-3, 3), (-5, 5), (-1, 1))[step]
        p.line(15, 11, 15, 19, color, 3)
        p.line(15, 19, 15 + legs[0], 26, color, 3)
        p.line(15, 19, 15 + legs[1], 26, color, 3)
        p.line(15, 13, 15 + legs[1], 17, color, 2.5)
        p.line(15, 13, 15 + legs[0], 17, color, 2.5)
    return fn


def walker_dark(p):
    """A crossing light's lamp while the other one is lit: its glass dark, no figure."""
    p.circle(15, 15, 14, "#22252c")
    p.circle(15, 15, 9, "#2b2f38", line=False)


# One lamp lit at a time: the walking figure for two pictures, then the standing one.
for _i in range(3):
    drawing(C1 + "m1_walk_green%d" % _i, 30, 30)(walker("#7fe08a", _i) if _i < 2 else walker_dark)
    drawing(C1 + "m1_walk_red%d" % _i, 30, 30)(walker("#f07060", 2) if _i == 2 else walker_dark)


@drawing(C1 + "m1_trafficlight", 60, 160)
def m1_trafficlight(p):
    p.rect(8, 4, 44, 152, NAVY, rx=10)
    for y in (40, 80, 120):
        p.circle(30, y, 13, shade(NAVY, 0.6))


@drawing(C1 + "m1_uvlamp", 80, 80)
def m1_uvlamp(p):
    p.rect(30, 50, 20, 26, SLATE)
    p.path("M10 52 Q10 14 40 12 Q70 14 70 52 Z", PLUM)
    p.ellipse(40, 50, 26, 8, tint(PLUM, 0.5))


@drawing(C1 + "m1_rope", 20, 300)
def m1_rope(p):
    p.rect(5, 0, 10, 300, BRICK, rx=5)
    for y in range(10, 300, 22):
        p.line(6, y, 14, y + 10, shade(BRICK, 0.6), 2)


@drawing(C1 + "m1_telescope", 160, 160)
def m1_telescope(p):
    # the telescope's objective seen head on: a brass rim round what it shows
    p.circle(80, 80, 78, shade(OCHRE, 0.8))
    p.circle(80, 80, 74, NAVY)
    p.circle(80, 80, 62, "#3c4a66")
    p.circle(58, 60, 8, CREAM, line=False)
    p.poly([(22, 110), (60, 80), (90, 100), (120, 76), (142, 110)], shade(SAGE, 0.8), line=False)
    p.circle(80, 80, 62, CREAM, line=False, opacity=0.12)
    p.line(80, 26, 80, 44, CREAM, 2)
    p.line(80, 116, 80, 134, CREAM, 2)
    p.line(26, 80, 44, 80, CREAM, 2)
    p.line(116, 80, 134, 80, CREAM, 2)


@drawing(C1 + "m1_lockbox_small", 220, 80)
def m1_lockbox_small(p):
    p.rect(20, 24, 180, 50, STONE, rx=6)
    p.rect(20, 24, 180, 14, shade(STONE, 0.85), rx=6)
    p.path("M96 26 V12 Q110 0 124 12 V26", "none", line=shade(SLATE, 0.7))
    p.stroke("M96 26 V12 Q110 0 124 12 V26", SLATE, 6)
    p.rect(94, 36, 32, 28, OCHRE, rx=4)
    p.circle(110, 48, 4, NAVY)


# The garden's chest once its lock is solved: the shackle out of its lock, the lid raised on the
# dark inside.
@drawing(C1 + "m1_lockbox_small_open", 220, 80)
def m1_lockbox_small_open(p):
    p.poly([(26, 30), (194, 30), (186, 4), (34, 4)], shade(STONE, 0.75))
    p.rect(20, 30, 180, 44, shade(STONE, 0.45), rx=6)
    p.rect(20, 42, 180, 32, STONE, rx=6)
    p.path("M96 44 V20 Q110 8 124 20 V30", "none", line=shade(SLATE, 0.7))
    p.stroke("M96 44 V20 Q110 8 124 20 V30", SLATE, 6)
    p.rect(94, 44, 32, 26, OCHRE, rx=4)
    p.circle(110, 56, 4, NAVY)


@drawing(C1 + "m1_tag", 120, 60)
def m1_tag(p):
    p.poly([(4, 30), (24, 6), (116, 6), (116, 54), (24, 54)], PAPER)
    p.circle(20, 30, 5, shade(PAPER, 0.6))


def turn_arrow(p, cx, top, color=OCHRE, w=40):
    """An arrow pointing up over a wheel that rolls its next digit up when tapped."""
    p.poly([(cx - w / 2, top + w * 0.55), (cx, top), (cx + w / 2, top + w * 0.55), (cx + w * 0.22, top + w * 0.55),
            (cx + w * 0.22, top + w * 0.9), (cx - w * 0.22, top + w * 0.9), (cx - w * 0.22, top + w * 0.55)], color)


def chest_front(p, lid_up=0):
    """The garden chest's front behind its padlock: planks, iron bands, the hasp the lock hangs
    on; with lid_up the lid stands raised that far on the dark inside."""
    p.rect(6, 6, 588, 788, shade(WOOD, 0.45), rx=24)
    if lid_up:
        p.rect(30, 120 - lid_up, 540, 70, shade(WOOD, 0.85), rx=8)
        p.rect(30, 176 - lid_up, 540, 14, shade(WOOD, 0.6), line=False)
        p.rect(30, 190 - lid_up, 540, lid_up + 10, "#17130f", line=False)
    else:
        p.rect(30, 120, 540, 80, shade(WOOD, 0.85), rx=8)
    p.rect(30, 200, 540, 560, WOOD, rx=8)
    for y in (300, 420, 540, 660):
        p.line(34, y, 566, y, shade(WOOD, 0.7), 3)
    for x in (70, 530):
        p.rect(x - 16, 120 - lid_up if lid_up else 120, 32, 640 + (lid_up or 0), shade(SLATE, 0.8), rx=4)
        for y in (240, 480, 720):
            p.circle(x, y, 5, tint(SLATE, 0.3), line=False)


def padlock_body(p):
    """The padlock's brass-rimmed steel body with its two wheel windows and its keyhole."""
    p.rect(62, 224, 476, 416, shade(OCHRE, 0.7), rx=32)
    p.rect(74, 236, 452, 392, STONE, rx=26)
    p.rect(96, 256, 408, 350, tint(STONE, 0.15), rx=20, line=False)
    p.rect(96, 256, 408, 18, tint(STONE, 0.35), rx=9, line=False)
    p.rect(130, 270, 340, 230, shade(STONE, 0.8), rx=14)
    for cx in (220, 380):
        p.rect(cx - 58, 342, 116, 116, shade(STONE, 0.55), rx=10)
    p.circle(300, 560, 20, NAVY)
    p.rect(294, 560, 12, 34, NAVY, line=False)
    p.circle(300, 560, 26, "none", line=shade(OCHRE, 0.7))


@drawing(C1 + "m1_lockbox", 600, 800)
def m1_lockbox(p):
    # The garden's padlock on the chest's hasp: two number wheels (pictures of their own, each
    # with the arrow that says a tap rolls its next digit up) in their windows on the lock's
    # face; its shackle (a picture of its own) through the hasp above.
    chest_front(p)
    p.rect(250, 150, 100, 70, shade(SLATE, 0.7), rx=10)  # the hasp's staple
    padlock_body(p)


@drawing(C1 + "m1_shackle", 200, 80)
def m1_shackle(p):
    p.stroke("M40 80 V40 Q100 -10 160 40 V80", shade(STONE, 0.7), 26, cap="butt")
    p.stroke("M40 80 V40 Q100 -10 160 40 V80", tint(STONE, 0.3), 16, cap="butt")


@drawing(C1 + "m1_dial", 100, 100)
def m1_dial(p):
    # A number wheel seen edge on: a paper drum, shaded where it curves away top and bottom,
    # the digit (a text) on its middle.
    p.rect(6, 4, 88, 92, PAPER, rx=8)
    p.rect(6, 4, 88, 16, shade(PAPER, 0.8), rx=8, line=False)
    p.rect(6, 80, 88, 16, shade(PAPER, 0.8), rx=8, line=False)
    p.rect(6, 18, 88, 8, shade(PAPER, 0.9), line=False)
    p.rect(6, 74, 88, 8, shade(PAPER, 0.9), line=False)
    for y in (10, 90):
        p.line(14, y, 86, y, shade(PAPER, 0.65), 1.5)
    turn_arrow(p, 50, 5, shade(OCHRE, 0.85), 14)  # on the wheel itself, which is what a tap turns


@drawing(C1 + "m1_lockbox_open", 600, 800)
def m1_lockbox_open(p):
    # The padlock solved: its shackle sprung up out of the body and off the hasp, the lock
    # hanging loose, the chest's lid lifted on the dark inside; the wheels rest in their windows.
    chest_front(p, lid_up=40)
    p.rect(250, 110, 100, 70, shade(SLATE, 0.7), rx=10)  # the hasp, swung free of the lid
    p.rect(278, 128, 44, 26, "#17130f", rx=8, line=False)
    p.stroke("M200 236 V80 Q300 -20 400 80 V130", shade(STONE, 0.7), 40, cap="butt")
    p.stroke("M200 236 V80 Q300 -20 400 80 V130", tint(STONE, 0.3), 26, cap="butt")
    p.rect(380, 200, 40, 36, shade(STONE, 0.5), rx=6)  # the shackle's empty socket
    padlock_body(p)
    for cx in (220, 380):
        p.embed(DRAWINGS["m1_dial"][3], 100, 100, cx - 50, 350, 1)
        p.rect(cx - 58, 342, 116, 116, "none", rx=10, line=shade(STONE, 0.45))


def rose(p, x, y, r=14):
    p.line(x, y + r, x, y + r * 3.2, shade(SAGE, 0.8), 4)
    p.ellipse(x + 8, y + r * 2.2, 8, 4, SAGE)
    p.circle(x, y, r, ROSE)
    p.stroke("M%s %s q%s %s %s 0" % (n(x - r * 0.5), n(y), n(r * 0.5), n(-r * 0.6), n(r)), shade(ROSE, 0.6), 2.5)


@drawing(C1 + "m1_roses", 140, 100)
def m1_roses(p):
    p.rect(6, 64, 128, 32, shade(WOOD, 0.8), rx=8)
    for k, x in enumerate((24, 46, 70, 94, 116)):
        rose(p, x, 30 + (k % 2) * 8, 10)


@drawing(C1 + "m1_roses_pop", 500, 500)
def m1_roses_pop(p):
    p.rect(4, 4, 492, 492, "#3d4a36", rx=24)
    p.rect(30, 300, 440, 110, shade(WOOD, 0.8), rx=18)
    for k, x in enumerate((140, 205, 270, 335, 400)):
        rose(p, x, 150 + (k % 2) * 30, 26)
    # the stake: two notches for the lock's second wheel
    p.rect(40, 180, 44, 120, PAPER, rx=4)
    p.poly([(40, 300), (62, 330), (84, 300)], PAPER)
    p.circle(62, 210, 7, NAVY)
    p.circle(62, 240, 7, NAVY)
    # the paper sign its words are written on
    p.rect(52, 414, 356, 72, PAPER, rx=8)
    p.rect(60, 422, 340, 56, tint(PAPER, 0.35), rx=5, line=False)


@drawing(C1 + "m1_heat_haze", 400, 200)
def m1_heat_haze(p):
    # Rising air: soft pale streaks that the haze's material sways.
    for i, x in enumerate(range(40, 400, 56)):
        p.stroke("M%d 196 Q%d 150 %d 110 T%d 24" % (x, x - 18, x, x + 4), CREAM, 10 - (i % 3) * 2, opacity=0.55)
    p.ellipse(200, 180, 190, 22, CREAM, line=False, opacity=0.25)
