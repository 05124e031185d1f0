"""Chapter 1, the gazebo: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, CREAM, NAVY, NIGHT, OCHRE, PAPER, SAGE, SAND, SKY, STONE, TEAL, WOOD, drawing,
    shade, tint)
from ..pieces import H, W, X0, X1, Y1, contact, outdoor, tree
from ..portraits import SKIN2


@drawing(C1 + "m1_gazebo", W, H, beyond=True)
def m1_gazebo(p):
    outdoor(p, "#46597a", "#4f6b48", horizon=760, night=True)
    p.circle(470, 170, 30, CREAM, line=False, opacity=0.9)
    for x, s_, leaf in ((X0 + 30, 1.1, SAGE), (600, 1.0, SAGE), (W + 90, 1.2, shade(SAGE, 0.85))):
        tree(p, x, 760, s_, leaf=leaf)
    # the great oak on the right: the bird perches on its low branch
    p.rect(470, 360, 34, 400, WOOD)
    p.path("M486 430 Q400 428 236 424 L236 434 Q400 440 486 446 Z", WOOD)
    p.circle(520, 300, 110, shade(SAGE, 0.85))
    p.circle(440, 330, 70, shade(SAGE, 0.9))
    p.circle(560, 380, 80, tint(SAGE, 0.05))
    # a path across the lawn
    p.poly([(300, 760), (420, 760), (560, Y1), (200, Y1)], SAND)
    # the gazebo on the left: its roof's gable holds the lattice (the roof's own picture), four
    # columns on a stone floor whose tiles are the puzzle's
    p.poly([(170, 150), (X0, 312), (300, 312)], shade(BRICK, 0.8))
    p.poly([(170, 150), (40, 300), (300, 300), (300, 312), (30, 312)], BRICK)
    p.poly([(84, 288), (170, 188), (256, 288)], shade(WOOD, 0.55))  # the gable behind the lattice
    p.rect(20, 300, 290, 22, shade(BRICK, 0.85))
    for x in (40, 110, 230, 296):
        p.rect(x - 9, 322, 18, 396, PAPER)
        p.rect(x - 12, 700, 24, 18, tint(PAPER, 0.2))
    p.line(40, 560, 296, 560, PAPER, 6)  # its rail
    for x in range(56, 290, 20):
        p.line(x, 560, x, 700, tint(PAPER, 0.1), 3)
    p.rect(X0, 712, 330 - X0, 20, STONE)
    p.poly([(X0, 732), (330, 732), (300, 830), (X0, 830)], shade(STONE, 0.9))
    p.rect(X0, 826, 300 - X0, 14, shade(STONE, 0.7))
    p.rect(310, 300, 20, 16, OCHRE)  # its lantern, unlit
    p.line(320, 316, 320, 340, shade(OCHRE, 0.7), 2)
    contact(p, 320, 808, 60, 6)  # the gardener's shadow, and his boots'
    contact(p, 445, 812, 52, 5)


@drawing(C1 + "m1_bird", 120, 120)
def m1_bird(p):
    p.ellipse(60, 70, 36, 28, SKY)
    p.circle(86, 48, 16, SKY)
    p.poly([(100, 46), (116, 50), (100, 54)], OCHRE)
    p.circle(90, 44, 3, NAVY, line=False)
    p.path("M44 62 Q30 40 56 50 Z", shade(SKY, 0.8))
    p.poly([(26, 72), (4, 64), (8, 84)], shade(SKY, 0.85))
    p.line(54, 96, 50, 110, OCHRE, 3)
    p.line(68, 96, 72, 110, OCHRE, 3)


@drawing(C1 + "m1_gardener", 140, 200)
def m1_gardener(p):
    # The old gardener standing by the gazebo, head to boots, his shears in hand.
    p.ellipse(70, 194, 46, 6, shade(SAND, 0.6), line=False, opacity=0.5)
    for x in (52, 76):
        p.rect(x, 124, 14, 58, "#4b4f5e", rx=4)
        p.path("M%d 176 H%d Q%d 176 %d 184 V192 H%d Z" % (x - 2, x + 16, x + 24, x + 24, x - 2), shade(SAGE, 0.7))
    p.path("M40 60 Q44 52 70 50 Q96 52 100 60 L106 132 H34 Z", TEAL)
    p.poly([(62, 52), (70, 66), (78, 52)], PAPER)
    for y in (76, 96, 116):
        p.circle(70, y, 2.6, OCHRE, line=False)
    p.path("M40 62 Q28 84 30 110 L40 112 Q40 90 48 74 Z", shade(TEAL, 0.9))
    p.path("M100 62 Q114 80 114 100 L104 104 Q102 86 94 74 Z", shade(TEAL, 0.9))
    p.circle(35, 114, 6, SKIN2)
    p.circle(110, 104, 6, SKIN2)
    p.line(110, 104, 126, 82, STONE, 3)
    p.line(112, 106, 130, 92, STONE, 3)
    p.rect(104, 100, 10, 14, WOOD, rx=3)
    p.rect(64, 38, 12, 14, shade(SKIN2, 0.92), line=False)
    p.ellipse(70, 26, 17, 20, SKIN2)
    p.path("M53 22 Q52 12 58 10 Q56 20 57 30 Z M87 22 Q88 12 82 10 Q84 20 83 30 Z", "#dcdcdc")
    p.path("M57 32 Q70 50 83 32 Q78 40 70 40 Q62 40 57 32 Z", "#dcdcdc")
    p.circle(63, 24, 2, NAVY, line=False)
    p.circle(77, 24, 2, NAVY, line=False)


@drawing(C1 + "m1_boots", 110, 80)
def m1_boots(p):
    for x in (8, 56):
        p.path("M%d 8 H%d V52 Q%d 54 %d 62 V74 H%d V60 Q%d 52 %d 52 Z" % (x, x + 24, x + 30, x + 44, x, x, x),
               shade(SAGE, 0.75))
        p.ellipse(x + 22, 70, 20, 5, "#6a5034", line=False, opacity=0.9)
        p.ellipse(x + 12, 40, 8, 5, "#6a5034", line=False, opacity=0.8)


@drawing(C1 + "m1_chalk", 110, 80)
def m1_chalk(p):
    p.stroke("M6 74 H104 M6 68 V78 M104 68 V78", PAPER, 3)
    p.stroke("M50 74 v-4 M30 74 v-3 M70 74 v-3", PAPER, 2)


def tile_grid(p, x, y, cell, lit):
    for k in range(9):
        r, c = divmod(k, 3)
        p.rect(x + c * cell, y + r * cell, cell - 6, cell - 6, OCHRE if k in lit else shade(STONE, 0.75), rx=4)


M1_TILES_LIT = (0, 1, 3, 5, 7, 8)


@drawing(C1 + "m1_tile", 100, 100)
def m1_tile(p):
    p.rect(4, 4, 92, 92, CREAM, rx=8)
    p.rect(14, 14, 72, 72, "none", line=tint(STONE, 0.4))


@drawing(C1 + "m1_tiles", 180, 100)
def m1_tiles(p):
    p.poly([(30, 10), (150, 10), (176, 94), (4, 94)], shade(STONE, 0.9))
    for k in range(3):
        p.line(30 + k * 40 + 20, 10, 18 + k * 58 + 29, 94, shade(STONE, 0.6), 3)
    p.line(18, 52, 162, 52, shade(STONE, 0.6), 3)


@drawing(C1 + "m1_tiles_pop", 600, 800)
def m1_tiles_pop(p):
    # The gazebo's floor close: the stone slabs round the sunken square the nine tiles (pictures
    # of their own) are set in, three rows of three on its backing.
    p.rect(6, 6, 588, 788, "#4a4a42", rx=24)
    for row, y in enumerate(range(30, 700, 92)):
        for x in range(20 - (row % 2) * 60, 580, 120):
            p.rect(max(x, 20), y, min(x + 114, 580) - max(x, 20), 84, tint("#4a4a42", 0.08 + 0.04 * ((x + y) % 3)),
                   rx=6, line=shade("#4a4a42", 0.8))
    p.rect(112, 282, 376, 376, shade(STONE, 0.6), rx=18)
    p.rect(124, 294, 352, 352, shade(STONE, 0.8), rx=12, line=False)


@drawing(C1 + "m1_tiles_solved", 200, 80)
def m1_tiles_solved(p):
    p.rect(4, 4, 192, 72, SAGE, rx=36)
    p.stroke("M76 40 L94 58 L128 22", CREAM, 9)


@drawing(C1 + "m1_lattice", 160, 90)
def m1_lattice(p):
    p.poly([(4, 86), (80, 4), (156, 86)], WOOD)
    tile_grid(p, 56, 38, 17, M1_TILES_LIT)


@drawing(C1 + "m1_lattice_pop", 500, 500)
def m1_lattice_pop(p):
    p.rect(4, 4, 492, 492, NIGHT, rx=24)
    p.poly([(40, 420), (250, 40), (460, 420)], WOOD)
    p.rect(130, 170, 240, 240, shade(WOOD, 0.6), rx=8)
    tile_grid(p, 146, 186, 72, M1_TILES_LIT)


@drawing(C1 + "m1_bird_caught", 120, 120)
def m1_bird_caught(p):
    # The teacup turned over the bird on the roof: only its tail shows under the rim.
    p.poly([(26, 100), (4, 92), (10, 112)], shade(SKY, 0.85))
    p.path("M20 104 Q20 44 64 42 Q108 44 108 104 Z", PAPER)
    p.ellipse(64, 104, 46, 8, shade(PAPER, 0.8))
    p.stroke("M34 80 Q64 90 96 80", TEAL, 4)
    p.stroke("M20 64 Q2 66 6 84 Q10 94 24 92", shade(PAPER, 0.7), 5)
