"""Chapter 2, the lighthouse: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C2, CREAM, OCHRE, PAPER, PLUM, SLATE, STONE, WOOD, drawing, shade
from ..pieces import H, W, X0, X1, Y0, Y1, lamp_glow, window
from ..portraits import KEEPER, SKIN2
from .common import standing


@drawing(C2 + "m2_lighthouse", W, H, beyond=True)
def m2_lighthouse(p):
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, "#6d6a66", line=False)
    for row in range(-3, 16):
        for x in range(X0 - 30 + (row % 2) * 45, X1, 90):
            p.rect(x, row * 60, 88, 58, "#7a7671", line="#5c5955")
    p.rect(X0, 860, X1 - X0, Y1 - 860, "#4f4b47", line=False)
    p.ellipse(320, 860, 330, 40, "#5a5652", line=False)
    for r in (420, 520):  # the flagstones of the round floor
        p.ellipse(320, 860, r, r * 0.22, "none", line=shade("#4f4b47", 0.85))
    # the spiral stair on the right (its treads end short of the bag column), going on up
    # above the box; shelves on the left, the wick and the matches standing on the lower one
    for i in range(11):
        p.rect(380 + (i % 2) * 28, 820 - i * 90, 100, 22, WOOD)
    p.line(420, Y0, 420, 860, SLATE, 6)
    for y in (380, 512):
        p.rect(40, y, 260, 16, WOOD)
        for x in (56, 270):
            p.poly([(x, y + 16), (x + 12, y + 16), (x + 12, y + 40)], shade(WOOD, 0.7))
    p.rect(60, 330, 24, 50, shade(BRICK, 0.9), rx=4)  # oil cans on the upper shelf
    p.rect(96, 340, 24, 40, SLATE, rx=4)
    window(p, 150, 150, 80, 120, night=True, frame=STONE)
    p.rect(X0 + 20, 820, 80, 40, WOOD)  # a coil of rope and a crate by the wall
    p.ellipse(560, 900, 50, 14, "#8a7a5a", line="#6a5a40")
    lamp_glow(p, 190, 214, 62, CREAM, 0.12)  # the moonlight at the window, clear of the title


@drawing(C2 + "m2_wick", 120, 90)
def m2_wick(p):
    p.ellipse(60, 60, 40, 18, PAPER)
    p.ellipse(60, 54, 28, 12, shade(PAPER, 0.85))
    p.stroke("M60 52 Q70 30 58 14", PAPER, 6)


@drawing(C2 + "m2_matches", 120, 90)
def m2_matches(p):
    p.rect(20, 30, 80, 48, BRICK, rx=4)
    p.rect(30, 40, 60, 28, OCHRE, rx=3, line=False)
    for x in (44, 56, 68):
        p.line(x, 30, x + 6, 8, PAPER, 4)
        p.circle(x + 6, 8, 4, BRICK, line=False)


@drawing(C2 + "m2_keeper", 80, 170)
def m2_keeper(p):
    # Old Su, the keeper, back at his lamp: the lighthouse's coat and cap, a white beard.
    standing(p, coat=KEEPER, hair="#dedad2", skin=SKIN2, cap=KEEPER, beard=True, buttons=True)


@drawing(C2 + "m2_su_yan", 80, 170)
def m2_su_yan(p):
    # Su Yan beside her father, in her plum coat.
    standing(p, coat=PLUM, hair="#1f1a1a", long_hair=True, skirt=True)
