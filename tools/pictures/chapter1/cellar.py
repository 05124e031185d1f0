"""Chapter 1, the cellar: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C1, NAVY, OCHRE, PLUM, SAGE, SLATE, STONE, WOOD, drawing, n, shade, tint
from ..pieces import H, W, X0, X1, contact, lamp_glow, room
from .common import MUD


def barrel(p, x, foot, w=60, h=150):
    """An upright barrel standing on the floor: bulging staves, two hoops, its round lid."""
    top = foot - h
    contact(p, x, foot, w * 1.05, 10)
    p.path("M%d %d Q%d %d %d %d L%d %d Q%d %d %d %d Z" % (x - w * 0.8, top, x - w * 1.1, foot - h / 2, x - w * 0.8,
                                                          foot, x + w * 0.8, foot, x + w * 1.1, foot - h / 2,
                                                          x + w * 0.8, top), WOOD)
    for k in (-0.4, 0, 0.4):
        p.line(x + k * w, top + 6, x + k * w * 1.12, foot - 4, shade(WOOD, 0.8), 2)
    for y in (top + h * 0.22, foot - h * 0.22):
        p.stroke("M%d %d Q%d %d %d %d" % (x - w * 1.02, y, x, y + 12, x + w * 1.02, y), SLATE, 6)
    p.ellipse(x, top, w * 0.8, 14, tint(WOOD, 0.12))


@drawing(C1 + "m1_cellar", W, H, beyond=True)
def m1_cellar(p):
    # The cellar under the hall: a vaulted brick room, its far wall's foot low enough for the
    # gardener's boots and the wine rack to stand on its floor; barrels near the stairs.
    room(p, "#4a4540", "#3a342e", ceiling="#332e2a", horizon=650)
    for row in range(9):
        y = 130 + row * 60
        off = 40 if row % 2 else 0
        for x in range(X0 - 40 + off, X1, 80):
            p.rect(x, y, 78, 58, shade("#4a4540", 0.95 if (x + row) % 3 else 1.08), line=shade("#4a4540", 0.7))
    p.path("M%d 110 Q320 -40 %d 110 Z" % (X0, X1), "#332e2a")  # the vault
    p.line(X0, 110, X1, 110, shade("#332e2a", 0.7), 3)
    contact(p, 170, 650, 80, 7)
    contact(p, 380, 630, 110, 8)
    # barrels on the floor nearer the stairs (clear of the phone's and the hint's buttons), more
    # in the dark beyond
    for x, foot in ((110, 880), (250, 900), (520, 890), (X0 + 20, 900), (W + 60, 920)):
        barrel(p, x, foot)
    p.line(320, 110, 320, 226, shade(STONE, 0.5), 2)  # the bulb on its flex, below the room's title
    p.rect(308, 226, 24, 16, STONE)
    p.circle(320, 252, 12, OCHRE)
    lamp_glow(p, 320, 256, 80)


@drawing(C1 + "m1_cellar_boots", 160, 160)
def m1_cellar_boots(p):
    # The gardener's rubber boots, caked with mud at the soles.
    for x in (18, 86):
        p.path("M%s 20 H%s V110 Q%s 116 %s 120 L%s 128 Q%s 146 %s 146 H%s Z" % (
            n(x), n(x + 40), n(x + 40), n(x + 48), n(x + 58), n(x + 58), n(x + 46), n(x)), "#3f5a48")
        p.rect(x - 2, 14, 44, 14, shade("#3f5a48", 0.8), rx=4)
        p.path("M%s 128 H%s Q%s 146 %s 146 H%s Z" % (n(x), n(x + 58), n(x + 58), n(x + 46), n(x)), MUD)
        p.ellipse(x + 30, 134, 8, 4, shade(MUD, 0.7), line=False)


@drawing(C1 + "m1_winerack", 220, 320)
def m1_winerack(p):
    p.rect(4, 4, 212, 312, shade(WOOD, 0.8), rx=6)
    for r in range(5):
        y = 20 + r * 60
        p.rect(14, y + 44, 192, 8, shade(WOOD, 0.6), line=False)
        for c in range(4):
            p.circle(40 + c * 47, y + 24, 18, [SAGE, BRICK, PLUM, NAVY][(r + c) % 4])
            p.circle(40 + c * 47, y + 24, 7, shade([SAGE, BRICK, PLUM, NAVY][(r + c) % 4], 0.6), line=False)
