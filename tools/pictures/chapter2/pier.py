"""Chapter 2, the pier: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C2, CREAM, NAVY, OCHRE, PAPER, SAND, SLATE, STONE, TEAL, WOOD, drawing, shade, tint
from ..pieces import H, W, X0, X1, Y1, contact, outdoor
from .common import lighthouse_tower, sea


@drawing(C2 + "m2_pier", W, H, beyond=True)
def m2_pier(p):
    outdoor(p, "#34405e", "#2f4a66", horizon=560, night=True)
    sea(p, 560, H)
    # the lighthouse on its point to the left, clear of the bag column, its light out as the
    # chapter begins; the jetty narrow enough that the mate's boat lies in the water beside it
    p.poly([(X0, 560), (40, 520), (190, 530), (250, 560)], "#3d4a40")
    lighthouse_tower(p, 110, 560, 220, 0.6, lit=False)
    p.poly([(210, 640), (430, 640), (540, Y1), (100, Y1)], WOOD)
    for i in range(12):
        y = 640 + i * 58
        t = (y - 640) / (H - 640)
        p.line(210 - 50 * t, y, 430 + 50 * t, y, shade(WOOD, 0.7), 3)
    for x, y in ((222, 660), (418, 660), (180, 960), (460, 960), (140, 1260), (500, 1260)):
        p.rect(x - 14, y - 50, 28, 56, shade(WOOD, 0.6), rx=8)
    p.path("M300 586 L390 586 L376 606 L314 606 Z", BRICK)
    p.line(345, 586, 345, 546, SLATE, 3)
    contact(p, 320, 730, 104, 8)  # the chest's shadow on the planks
    for x, y, w in ((105, 846, 110), (60, 870, 70)):  # the water round the boat
        p.stroke("M%d %d q%d -8 %d 0 t%d 0" % (x - w, y, w / 2, w, w), tint("#2f4a66", 0.35), 3, 0.8)
    # the harbour's lamps and moorings beyond the box's sides
    for x in (X0 + 40, W + 80):
        p.rect(x - 5, 420, 10, 140, NAVY)
        p.rect(x - 14, 400, 28, 26, OCHRE, rx=4)


def pier_chest(p, opened):
    """The harbour's gear chest on the jetty: painted planks, iron corners, a drawer in its
    front (pulled out once opened, its dark inside showing)."""
    p.rect(6, 10, 188, 104, shade(TEAL, 0.9), rx=6)
    p.rect(2, 4, 196, 16, shade(TEAL, 0.75), rx=4)  # its lid's rim
    for y in (40, 70):
        p.line(10, y, 190, y, shade(TEAL, 0.75), 2)
    for x, y in ((6, 10), (178, 10), (6, 98), (178, 98)):
        p.rect(x, y, 16, 16, SLATE, rx=2)
    if opened:
        p.rect(30, 40, 140, 52, "#1c2a30", rx=3)
        p.poly([(22, 78), (178, 78), (188, 112), (12, 112)], tint(TEAL, 0.1))
        p.rect(76, 92, 48, 12, PAPER, rx=6)
    else:
        p.rect(30, 40, 140, 52, TEAL, rx=3)
        p.rect(76, 58, 48, 14, PAPER, rx=7)


@drawing(C2 + "m2_drawer", 200, 120)
def m2_drawer(p):
    pier_chest(p, False)


# The chest once its drawer was pulled open, as its close-up shows it.
@drawing(C2 + "m2_drawer_opened", 200, 120)
def m2_drawer_opened(p):
    pier_chest(p, True)


@drawing(C2 + "m2_drawer_open", 500, 500)
def m2_drawer_open(p):
    # The pier's drawer pulled open, seen from above: a coil of rope, a tin of lamp oil and an
    # oilcloth bundle round the place where the lantern (a picture of its own) lies.
    p.rect(6, 6, 488, 488, TEAL, rx=16)
    p.poly([(40, 60), (460, 60), (420, 440), (80, 440)], shade(TEAL, 0.5))
    p.poly([(80, 440), (420, 440), (460, 480), (40, 480)], tint(TEAL, 0.15))
    p.rect(200, 452, 100, 18, PAPER, rx=9)
    for i, r in enumerate((58, 44, 30)):
        p.circle(140, 150, r, "none", line=SAND)
        p.stroke("M%d 150 a%d %d 0 1 1 0 0.1" % (140 - r, r, r), SAND, 7)
    p.stroke("M198 150 Q230 170 226 210", SAND, 7)
    p.rect(330, 100, 70, 90, BRICK, rx=8)
    p.rect(344, 88, 24, 16, shade(BRICK, 0.8), rx=3)
    p.rect(338, 126, 54, 30, CREAM, rx=4, line=False, opacity=0.85)
    p.poly([(300, 330), (400, 310), (410, 390), (310, 404)], "#3d4a36")
    p.stroke("M310 350 L404 334 M314 376 L406 360", shade("#3d4a36", 0.7), 3)
    p.line(118, 360, 178, 392, STONE, 6)
    p.circle(112, 356, 9, "none", line=STONE)


@drawing(C2 + "m2_lantern", 120, 90)
def m2_lantern(p):
    p.stroke("M44 18 Q60 0 76 18", SLATE, 4)
    p.rect(40, 16, 40, 10, SLATE, rx=3)
    p.rect(42, 26, 36, 46, tint(OCHRE, 0.5), rx=6)
    p.rect(38, 72, 44, 12, SLATE, rx=3)


@drawing(C2 + "m2_mate_boat", 260, 110)
def m2_mate_boat(p):
    # The mate's rowing boat drawn up at the pier, a locker lashed at its stern with a small
    # brass lock.
    p.path("M8 40 H252 Q236 100 190 104 H70 Q24 100 8 40 Z", BRICK)
    p.path("M18 40 H242 Q236 52 228 56 H32 Q24 52 18 40 Z", tint(BRICK, 0.25), line=False)
    p.line(60, 58, 60, 100, shade(BRICK, 0.7), 3)
    p.line(200, 58, 200, 100, shade(BRICK, 0.7), 3)
    p.line(70, 30, 130, 52, WOOD, 6)
    p.rect(160, 14, 56, 42, WOOD, rx=3)
    p.rect(160, 14, 56, 10, shade(WOOD, 0.85), rx=3)
    p.rect(181, 30, 14, 16, OCHRE, rx=3)
    p.circle(188, 36, 2.5, NAVY, line=False)
    p.line(188, 38, 188, 42, NAVY, 2)
    p.stroke("M252 40 Q262 20 250 6", STONE, 3)


@drawing(C2 + "m2_boat_rope", 60, 60)
def m2_boat_rope(p):
    # The boat's painter made fast to a cleat on the jetty's edge.
    p.rect(36, 12, 20, 8, SLATE, rx=3)
    p.stroke("M4 44 Q20 48 30 34 Q38 22 46 16", SAND, 4)
    p.stroke("M40 12 Q46 24 52 12", SAND, 3)


@drawing(C2 + "m2_boat_locker_open", 260, 110)
def m2_boat_locker_open(p):
    # The boat's locker with its lid thrown back and its lock hanging open, empty now.
    p.rect(160, 24, 56, 32, "#2a2622", rx=2)
    p.poly([(160, 24), (216, 24), (222, 2), (166, 2)], tint(WOOD, 0.2))
    p.rect(181, 38, 14, 16, OCHRE, rx=3)
    p.stroke("M184 38 Q184 30 190 30", shade(OCHRE, 0.6), 2)
