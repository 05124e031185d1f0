"""Chapter 1, the toilet's gate: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, CREAM, NAVY, OCHRE, PAPER, SAGE, SKY, SLATE, STONE, TEAL, WOOD, drawing, n, shade,
    tint)
from ..pieces import H, W, X0, X1, contact, door, lamp_glow, rug, room
from .toilet import mirror
from .common import tiles


@drawing(C1 + "m1_toiletgate", W, H, beyond=True)
def m1_toiletgate(p):
    room(p, "#7a6e60", "#5e5248", horizon=860)
    tiles(p, X0, 560, X1 - X0, 278, "#8e8272", 46)
    p.rect(X0, 552, X1 - X0, 10, shade("#8e8272", 0.8), line=False)
    door(p, 250, 330, 170, 510, fill=TEAL)
    p.rect(296, 300, 78, 22, CREAM, rx=4)  # the sign over the washroom's door
    # the mirror over the basin; the faucet's pipe in the wall; the basin's pedestal
    mirror(p, 92, 236, 116, 128, "#7a6e60")
    p.rect(62, 396, 30, 34, tint(STONE, 0.2), rx=4)
    p.rect(70, 300, 10, 98, shade(STONE, 0.9))
    p.poly([(136, 552), (164, 552), (172, 846), (128, 846)], CREAM)
    p.rect(128, 846, 44, 12, shade(CREAM, 0.85), rx=3)
    contact(p, 150, 860, 50, 6)
    # the low cabinet the water dispenser stands on
    p.rect(404, 734, 108, 108, WOOD, rx=4)
    p.rect(414, 746, 88, 40, shade(WOOD, 0.85), rx=3)
    p.rect(414, 792, 88, 40, shade(WOOD, 0.85), rx=3)
    p.circle(458, 766, 4, OCHRE)
    p.circle(458, 812, 4, OCHRE)
    contact(p, 458, 846, 64, 6)
    p.poly([(250, 872), (420, 872), (450, 930), (220, 930)], SLATE)  # the mat before the door
    p.poly([(262, 880), (408, 880), (432, 922), (238, 922)], shade(SLATE, 0.85), line=False)
    p.path("M548 780 L556 850 H604 L612 780 Z", BRICK)  # a fern in its pot by the wall
    for dx, dy in ((-40, -60), (-10, -90), (20, -80), (44, -50), (0, -40)):
        p.stroke("M580 782 Q%d %d %d %d" % (580 + dx / 2, 782 + dy, 580 + dx, 782 + dy / 2), SAGE, 7)
    contact(p, 580, 852, 36, 5)
    rug(p, 320, 1196, 240, 50, shade("#5e5248", 0.8), fringe=False)  # the mat before the door
    p.rect(304, 232, 32, 18, SLATE, rx=4)  # the lamp over the door, clear of the room's title
    lamp_glow(p, 320, 256, 70)


@drawing(C1 + "m1_faucet", 120, 120)
def m1_faucet(p):
    p.rect(20, 20, 80, 20, STONE, rx=8)
    p.rect(50, 8, 20, 14, tint(STONE, 0.3), rx=4)
    p.path("M86 30 Q110 30 110 56 V66 H96 V58 Q96 44 86 44 Z", STONE)


@drawing(C1 + "m1_water", 120, 120)
def m1_water(p):
    p.rect(98, 66, 10, 40, tint(SKY, 0.3), rx=5, opacity=0.9)
    p.ellipse(100, 104, 18, 6, tint(SKY, 0.6), line=False)


def dispenser(p, s, x0=0, y0=0):
    """The corridor's water dispenser: its bottle run dry, the tap tagged, the cord unplugged."""
    def P(v):
        return v * s
    p.rect(x0 + P(15), y0 + P(4), P(60), P(40), tint(SKY, 0.55), rx=P(10))
    p.rect(x0 + P(15), y0 + P(36), P(60), P(8), tint(SKY, 0.2), rx=P(3), line=False)
    p.rect(x0 + P(5), y0 + P(40), P(80), P(56), PAPER, rx=P(6))
    p.rect(x0 + P(35), y0 + P(56), P(20), P(10), BRICK, rx=P(2))
    p.rect(x0 + P(28), y0 + P(82), P(34), P(6), shade(PAPER, 0.7), rx=P(2))
    p.line(x0 + P(50), y0 + P(66), x0 + P(58), y0 + P(76), shade(BRICK, 0.7), P(1.2))
    p.poly([(x0 + P(54), y0 + P(74)), (x0 + P(66), y0 + P(72)), (x0 + P(68), y0 + P(84)), (x0 + P(56), y0 + P(86))],
           BRICK)
    p.stroke("M%s %s Q%s %s %s %s" % (n(x0 + P(84)), n(y0 + P(80)), n(x0 + P(92)), n(y0 + P(98)),
                                      n(x0 + P(80)), n(y0 + P(98))), NAVY, P(2))


@drawing(C1 + "m1_dispenser", 90, 100)
def m1_dispenser(p):
    dispenser(p, 1)


@drawing(C1 + "m1_dispenser_pop", 500, 500)
def m1_dispenser_pop(p):
    # The dispenser close: its ribbed bottle dry but for a film at the bottom, the hot and cold
    # taps in their alcove, a red "out of order" tag hung on the hot one, the drip tray dry, the
    # cupboard below, and its cord run down to the plug lying loose on the floor.
    p.rect(4, 4, 492, 492, shade(WOOD, 0.75), rx=18)
    p.rect(26, 26, 448, 448, "#5d6a70", rx=10)
    for y in range(26, 380, 44):  # the wall's tiles behind it
        p.line(26, y, 474, y, shade("#5d6a70", 0.85), 2)
    for x in range(70, 474, 44):
        p.line(x, 26, x, 380, shade("#5d6a70", 0.85), 2)
    p.rect(26, 380, 448, 94, "#4a4f55", rx=10)
    p.ellipse(250, 392, 160, 12, NAVY, line=False, opacity=0.3)
    # the bottle upside down in its collar
    p.rect(142, 54, 216, 130, tint(SKY, 0.55), rx=34)
    for y in (84, 114, 144):
        p.line(146, y, 354, y, tint(SKY, 0.3), 3)
    p.rect(160, 66, 18, 100, CREAM, rx=9, line=False, opacity=0.5)
    p.rect(150, 160, 200, 16, tint(SKY, 0.3), rx=8, line=False, opacity=0.8)  # the last of the water, at its neck
    p.rect(196, 176, 108, 18, shade(SKY, 0.8), rx=6)
    # the body: its front, its shaded side, the tap alcove
    p.rect(106, 188, 288, 196, PAPER, rx=18)
    p.rect(350, 192, 40, 188, shade(PAPER, 0.85), rx=14, line=False)
    p.rect(150, 226, 200, 110, shade(PAPER, 0.6), rx=12)
    p.rect(160, 236, 180, 90, "#3e4248", rx=8, line=False)
    for x, c in ((214, BRICK), (286, TEAL)):  # the hot and the cold tap
        p.rect(x - 18, 236, 36, 20, shade(c, 0.8), rx=4)
        p.rect(x - 8, 254, 16, 18, STONE, rx=3)
        p.rect(x - 22, 228, 44, 10, c, rx=5)
    p.rect(170, 312, 160, 16, STONE, rx=4)  # the drip tray, dry
    for x in range(182, 324, 14):
        p.line(x, 314, x, 326, shade(STONE, 0.7), 2)
    p.rect(170, 346, 160, 30, shade(PAPER, 0.85), rx=6)
    p.rect(236, 356, 28, 8, shade(PAPER, 0.55), rx=4)
    for x in (124, 376):
        p.rect(x - 12, 382, 24, 10, shade(SLATE, 0.8), rx=3)
    # the tag on its string from the hot tap
    p.line(214, 270, 296, 312, shade(BRICK, 0.6), 3)
    p.poly([(282, 306), (330, 300), (334, 346), (286, 350)], BRICK)
    p.circle(292, 312, 4, CREAM, line=False)
    p.line(296, 326, 322, 323, CREAM, 3)
    p.line(296, 336, 316, 334, CREAM, 3)
    # the cord, down the side to the floor, and the plug lying loose
    p.stroke("M388 300 Q400 340 384 392 Q376 426 396 430", NAVY, 7)
    p.rect(396, 414, 36, 24, NAVY, rx=5)
    p.rect(432, 418, 14, 5, STONE, line=False)
    p.rect(432, 429, 14, 5, STONE, line=False)
    p.ellipse(414, 442, 30, 4, NAVY, line=False, opacity=0.35)


@drawing(C1 + "m1_basin", 150, 100)
def m1_basin(p):
    p.rect(10, 62, 130, 32, STONE, rx=6)
    p.path("M14 30 Q14 70 75 70 Q136 70 136 30 Z", CREAM)
    p.ellipse(75, 30, 61, 12, tint(STONE, 0.55))
    p.ellipse(75, 34, 8, 3, NAVY, line=False)


@drawing(C1 + "m1_basin_grains", 150, 100)
def m1_basin_grains(p):
    p.ellipse(75, 32, 50, 9, tint(SKY, 0.5), line=False, opacity=0.8)
    for i in range(11):
        p.circle(60 + (i * 7) % 30, 30 + (i * 5) % 8, 2, PAPER, line=False)
