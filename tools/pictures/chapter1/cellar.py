"""Chapter 1, the cellar: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C1, NAVY, PLUM, SAGE, STONE, WOOD, drawing, n, shade
from ..pieces import H, W, lamp_glow, room
from .common import MUD


@drawing(C1 + "m1_cellar", W, H)
def m1_cellar(p):
    room(p, "#4a4540", "#3a342e", ceiling="#332e2a", horizon=860)
    for row in range(12):
        y = 130 + row * 60
        off = 40 if row % 2 else 0
        for x in range(-40 + off, W, 80):
            p.rect(x, y, 78, 58, shade("#4a4540", 0.95 if (x + row) % 3 else 1.08), line=shade("#4a4540", 0.7))
    # barrels (the rack of bottles is a picture of the scene, clear of the bag)
    for x in (110, 250):
        p.ellipse(x, 900, 70, 90, WOOD)
        p.line(x - 68, 880, x + 68, 880, shade(WOOD, 0.6), 6)
        p.line(x - 68, 930, x + 68, 930, shade(WOOD, 0.6), 6)
    p.rect(300, 110, 40, 30, STONE)
    lamp_glow(p, 320, 160, 80)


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
