"""Chapter 2, the lighthouse: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C2, CREAM, OCHRE, PAPER, PLUM, SLATE, STONE, WOOD, drawing, shade
from ..pieces import H, W, lamp_glow, window
from ..portraits import KEEPER, SKIN2
from .common import standing


@drawing(C2 + "m2_lighthouse", W, H)
def m2_lighthouse(p):
    p.rect(0, 0, W, H, "#6d6a66", line=False)
    for row in range(16):
        for x in range(-30 + (row % 2) * 45, W, 90):
            p.rect(x, row * 60, 88, 58, "#7a7671", line="#5c5955")
    p.rect(0, 860, W, H - 860, "#4f4b47", line=False)
    p.ellipse(320, 860, 330, 40, "#5a5652", line=False)
    # the spiral stair on the right (its treads end short of the bag column), shelves on the left
    for i in range(8):
        p.rect(380 + (i % 2) * 28, 820 - i * 90, 100, 22, WOOD)
    p.line(420, 0, 420, 860, SLATE, 6)
    p.rect(40, 380, 260, 16, WOOD)
    p.rect(40, 520, 260, 16, WOOD)
    window(p, 150, 150, 80, 120, night=True, frame=STONE)
    lamp_glow(p, 190, 210, 100, CREAM, 0.12)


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
