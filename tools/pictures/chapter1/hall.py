"""Chapter 1, the hall: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, CREAM, NAVY, OCHRE, PAPER, SAGE, SAND, SKY, SLATE, STONE, TEAL, WOOD, drawing, n,
    shade, tint)
from ..pieces import H, W, X0, X1, Y0, contact, door, lamp_glow, rug, room
from .common import MUD
from .study import m1_spare_key


def bracket_shelf(p, x0, x1, y, depth=12):
    """A wall shelf whose top face is at y, on two brackets."""
    p.rect(x0, y, x1 - x0, depth, tint(WOOD, 0.05))
    p.rect(x0 + 2, y + depth, x1 - x0 - 4, 4, shade(WOOD, 0.6), line=False)
    for x in (x0 + 14, x1 - 24):
        p.poly([(x, y + depth), (x + 10, y + depth), (x + 10, y + depth + 22)], shade(WOOD, 0.75))


@drawing(C1 + "m1_hall", W, H, beyond=True)
def m1_hall(p):
    wall, panel = "#5d6a72", "#4e5a61"
    room(p, wall, "#6b4f3a", horizon=840)
    # panelling to the dado rail, a picture rail above
    p.rect(X0, 560, X1 - X0, 258, panel, line=False)
    for x in range(X0, X1, 64):
        p.rect(x + 8, 584, 48, 210, shade(panel, 0.94), rx=3, line=shade(panel, 0.82))
    p.line(X0, 560, X1, 560, shade(wall, 0.7), 5)
    p.line(X0, 180, X1, 180, shade(wall, 0.7), 4)
    # the front door on the left: the gardener's coat hangs from its hook, its plate below
    door(p, 46, 250, 176, 580)
    p.rect(112, 194, 16, 10, shade(OCHRE, 0.8))
    p.rect(34, 826, 200, 12, STONE)
    # a door on the right, going on under the bag and beyond
    door(p, 520, 300, 150, 530, fill=TEAL)
    # the glass-fronted wall case hangs between them, a shelf below it holds the code box,
    # and a little bracket shelf the bicycle bell; the bell's tune card on the wall above it
    p.rect(292, 258, 176, 240, shade(WOOD, 0.8))
    p.rect(296, 496, 168, 8, shade(WOOD, 0.55), line=False)
    bracket_shelf(p, 344, 500, 723)
    bracket_shelf(p, 226, 334, 638)
    p.rect(182, 505, 196, 54, "#2b2f38", rx=6)
    p.rect(186, 509, 188, 46, "#343a45", rx=4, line=False)
    p.line(280, 486, 280, 505, shade(OCHRE, 0.7), 2)  # its string from a nail
    p.circle(280, 484, 3, OCHRE)
    # the telephone's table: the phone stands on its top, its legs on the floor
    for x in (92, 238):
        p.rect(x, 820, 10, 66, shade(WOOD, 0.7))
    p.rect(84, 846, 162, 6, shade(WOOD, 0.6), line=False)
    contact(p, 170, 888, 96, 9)
    # the stairs going down in the floor, their well's rim
    p.rect(236, 852, 168, 12, shade(STONE, 0.7))
    for i in range(6):
        p.rect(250 + i * 12, 864 + i * 40, 140 - i * 24, 40, shade(STONE, 1 - i * 0.08))
    # a runner along the hall a tall screen shows, a chandelier's chain above the box
    rug(p, 320, 1192, 420, 60, BRICK, OCHRE)
    # the chandelier hangs on its chain below the room's title, its light clear of the title's plate
    p.line(320, Y0, 320, 236, shade(OCHRE, 0.6), 3)
    p.path("M280 236 Q320 268 360 236 Z", shade(OCHRE, 0.85))
    lamp_glow(p, 320, 262, 100)


@drawing(C1 + "m1_phonestart", 200, 120)
def m1_phonestart(p):
    p.rect(6, 60, 188, 52, WOOD, rx=6)
    p.rect(30, 10, 140, 72, NAVY, rx=10)
    p.rect(40, 18, 120, 44, "#2b3550", rx=4)
    p.circle(100, 72, 5, SLATE)


@drawing(C1 + "m1_glass", 160, 220)
def m1_glass(p):
    p.rect(4, 4, 152, 212, PAPER, rx=4)
    p.rect(16, 16, 128, 188, tint(SKY, 0.35))
    p.stroke("M30 60 L70 30 M40 120 L110 50 M60 180 L130 110", CREAM, 4, 0.7)
    p.rect(16, 16, 128, 188, STONE, line=False, opacity=0.35)  # misted


@drawing(C1 + "m1_glass_clear", 160, 220)
def m1_glass_clear(p):
    p.rect(4, 4, 152, 212, PAPER, rx=4)
    p.rect(16, 16, 128, 188, tint(SKY, 0.35))
    # the wiped mark: a footprint drawn in the mist
    p.ellipse(80, 90, 22, 34, shade(SKY, 0.8), line=False)
    p.ellipse(80, 150, 18, 20, shade(SKY, 0.8), line=False)
    p.stroke("M30 60 L70 30 M60 190 L130 120", CREAM, 4, 0.7)


@drawing(C1 + "m1_codebox", 120, 90)
def m1_codebox(p):
    p.rect(6, 20, 108, 64, SLATE, rx=6)
    p.rect(6, 10, 108, 20, shade(SLATE, 0.85), rx=6)
    p.rect(44, 40, 32, 26, OCHRE, rx=4)
    p.circle(60, 50, 5, NAVY)
    p.rect(58, 52, 4, 10, NAVY, line=False)


@drawing(C1 + "m1_codebox_open", 120, 90)
def m1_codebox_open(p):
    p.rect(6, 40, 108, 44, SLATE, rx=6)
    p.poly([(6, 40), (20, 2), (100, 2), (114, 40)], shade(SLATE, 0.85))
    p.rect(16, 44, 88, 30, NAVY, line=False)
    p.rect(30, 50, 60, 14, OCHRE, rx=3)  # a card inside


@drawing(C1 + "m1_doorplate", 120, 50)
def m1_doorplate(p):
    p.rect(4, 4, 112, 42, OCHRE, rx=8)
    p.rect(14, 12, 92, 26, tint(OCHRE, 0.25), rx=5)
    p.circle(12, 25, 3, shade(OCHRE, 0.6))
    p.circle(108, 25, 3, shade(OCHRE, 0.6))


@drawing(C1 + "m1_doorplate_lit", 120, 50)
def m1_doorplate_lit(p):
    p.rect(4, 4, 112, 42, OCHRE, rx=8)
    p.rect(14, 12, 92, 26, SAGE, rx=5)
    p.stroke("M44 25 L56 34 L78 16", CREAM, 5)


@drawing(C1 + "m1_gardener_coat", 140, 180)
def m1_gardener_coat(p):
    # The gardener's work coat on its peg, a pocket bulging.
    p.circle(70, 10, 6, SLATE)
    p.path("M46 22 Q70 12 94 22 L126 58 L114 70 L104 60 V172 H36 V60 L26 70 L14 58 Z", "#5d7350")
    p.path("M58 22 L70 58 L82 22", "none", line=shade("#5d7350", 0.6))
    p.line(70, 58, 70, 170, shade("#5d7350", 0.6), 2.5)
    for y in (76, 104, 132):
        p.circle(76, y, 3.5, SAND, line=False)
    p.rect(40, 112, 26, 30, shade("#5d7350", 0.85), rx=3)
    p.rect(78, 112, 26, 30, shade("#5d7350", 0.85), rx=3)
    for x, y in ((44, 150), (92, 160), (56, 166)):
        p.ellipse(x, y, 6, 3, MUD, line=False, opacity=0.8)
    # the key clip on the right pocket, empty
    p.line(91, 104, 91, 114, shade(STONE, 0.7), 2.5)
    p.circle(91, 100, 5, "none", line=shade(STONE, 0.9))


@drawing(C1 + "m1_coat_key", 40, 60)
def m1_coat_key(p):
    # The spare key hung back on the coat's clip, bow up: the study's key turned upright.
    p.parts.append('<g transform="translate(40 0) rotate(90) scale(0.5)">')
    m1_spare_key(p)
    p.parts.append("</g>")


@drawing(C1 + "m1_footprints_chalk", 160, 90)
def m1_footprints_chalk(p):
    # The prints looked at: a chalk ring round them and a yellow evidence marker.
    p.ellipse(80, 48, 74, 36, "none", line=CREAM)
    p.stroke("M12 54 Q20 20 80 12 Q140 12 150 40", CREAM, 2.5, opacity=0.6)
    p.poly([(136, 86), (150, 58), (164, 86)], OCHRE)
    p.line(150, 66, 150, 78, NAVY, 3)


def _boot_print(p, x, y, turn):
    p.parts.append('<g transform="translate(%s %s) rotate(%s)">' % (n(x), n(y), n(turn)))
    p.ellipse(0, -10, 9, 13, MUD, line=False, opacity=0.85)
    p.ellipse(0, 13, 7, 8, MUD, line=False, opacity=0.85)
    for i in (-8, -1, 6):
        p.line(-6, i - 10, 6, i - 10, shade(MUD, 0.7), 1.5, opacity=0.7)
    p.parts.append("</g>")


@drawing(C1 + "m1_hall_footprints", 160, 90)
def m1_hall_footprints(p):
    # Muddy boot prints crossing the floorboards towards the door.
    p.ellipse(80, 48, 76, 38, shade(SAND, 0.75), line=False, opacity=0.35)
    for i, (x, y) in enumerate(((22, 62), (50, 38), (82, 60), (112, 34), (140, 56))):
        _boot_print(p, x, y, 70 + (i % 2) * 14)
