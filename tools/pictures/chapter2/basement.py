"""Chapter 2, the two basements: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C2, CREAM, NAVY, OCHRE, SAND, SLATE, STONE, WOOD, drawing, n, shade, tint
from ..pieces import H, W, X0, X1, contact, lamp_glow, room


def stone_wall(p, top, bottom, color, course=44, block=96):
    """Courses of stone blocks over the back wall, their mortar a shade darker."""
    p.rect(X0, top, X1 - X0, bottom - top, color, line=False)
    mortar = shade(color, 0.8)
    for row, y in enumerate(range(top, bottom, course)):
        p.line(X0, y, X1, y, mortar, 2.5)
        for x in range(X0 - (row % 2) * block // 2, X1, block):
            p.line(x, y, x, min(y + course, bottom), mortar, 2.5)
        if row % 3 == 1:  # a few blocks a shade apart, so the wall is not a grid
            x = (row * 173) % (W - block)
            p.rect(x + 2, y + 2, block - 4, course - 4, tint(color, 0.06), line=False)


def basement(p, pipes):
    room(p, "#46433f", "#3a3733", ceiling="#35322f", horizon=860)
    stone_wall(p, 110, 838, "#4d4944")
    for i, y in enumerate((160, 200, 240)):
        p.rect(X0, y, X1 - X0, 16, [SLATE, BRICK, STONE][i], rx=8)
    for y in (-120, -40, 40):  # joists of the floor above
        p.rect(X0, y, X1 - X0, 18, shade("#35322f", 0.8), line=False)
    # a drain in the floor and a puddle round it, a tall screen's nearer floor
    p.ellipse(420, 1040, 70, 16, shade("#3a3733", 0.8), line=False)
    p.circle(420, 1040, 12, shade("#3a3733", 0.55))
    p.ellipse(160, 1200, 90, 18, tint("#3a3733", 0.08), line=False)
    for x in pipes:
        p.rect(x, 100, 16, 760, SLATE, rx=8)
        p.rect(x - 4, 836, 24, 12, shade(SLATE, 0.8), rx=3)
    # the bulb hangs low on its flex, clear of the room's name over the ceiling
    p.line(220, 100, 220, 290, shade(STONE, 0.5), 2)
    p.rect(212, 284, 16, 12, SLATE, rx=2)
    p.circle(220, 306, 14, OCHRE)
    lamp_glow(p, 220, 312, 120, OCHRE, 0.15)


@drawing(C2 + "m2_basement1", W, H, beyond=True)
def m2_basement1(p):
    # The first basement: the wall's hole (its own picture, over the middle of the wall), the
    # bricks fallen out of it on the floor below, an old crate in the corner.
    basement(p, (100, 500))
    for x, y, a in ((276, 872, 8), (318, 884, -12), (352, 868, 20), (300, 900, 0)):
        p.parts.append('<g transform="rotate(%d %d %d)">' % (a, x, y))
        p.rect(x - 16, y - 8, 32, 16, tint("#4d4944", 0.12), rx=2)
        p.parts.append("</g>")
    p.rect(20, 760, 120, 100, WOOD)
    p.line(20, 760, 140, 860, shade(WOOD, 0.6), 4)
    p.line(140, 760, 20, 860, shade(WOOD, 0.6), 4)
    contact(p, 80, 862, 70, 6)


@drawing(C2 + "m2_basement2", W, H, beyond=True)
def m2_basement2(p):
    # The second basement: the generator on its steel stand against the wall, its exhaust run
    # up to the ceiling's pipes, and the bench its pull-start rod is bolted to.
    basement(p, (40, 480))
    # the exhaust and the fuel line
    p.rect(292, 230, 16, 140, STONE, rx=6)
    p.stroke("M420 420 Q460 430 470 470 L470 838", shade(SLATE, 0.9), 5)
    # the stand: a platform on four braced legs
    for x in (262, 426):
        p.rect(x, 446, 12, 414, SLATE)
    p.stroke("M274 520 L426 640 M426 520 L274 640 M274 660 L426 780 M426 660 L274 780", shade(SLATE, 0.8), 4)
    p.rect(250, 440, 200, 18, shade(SLATE, 0.85))
    # the bench under the pull-start, its cable to the generator
    p.rect(70, 612, 160, 18, WOOD)
    for x in (80, 208):
        p.rect(x, 630, 12, 230, shade(WOOD, 0.8))
    p.rect(92, 700, 116, 12, shade(WOOD, 0.85))
    p.stroke("M180 600 Q230 560 262 470", shade(STONE, 0.6), 3)


def wall_hole(p, pts, rim, inside="#1a1816", wall="#4d4944"):
    """A ragged hole broken through a stone wall: the dark opening, its inner lip in a lighter
    dark, and the broken blocks' edges round it."""
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in pts) + " Z"
    p.path(d, shade(wall, 0.62), line=shade(wall, 0.5))
    inner = [(x + (cx - x) * rim, y + (cy - y) * rim) for (x, y), (cx, cy) in
             zip(pts, [(sum(q[0] for q in pts) / len(pts), sum(q[1] for q in pts) / len(pts))] * len(pts))]
    p.path("M" + " L".join("%s %s" % (n(x), n(y)) for x, y in inner) + " Z", inside, line=False)


def straw(p, x, y, w, s=1.0):
    for i in range(9):
        x0 = x + (i * 37 % 100) / 100 * w
        p.stroke("M%s %s q%s %s %s %s" % (n(x0), n(y), n(8 * s), n(-6 * s), n(18 * s * (1 if i % 2 else -1)), n(-3 * s)),
                 SAND if i % 3 else OCHRE, 2.5 * s)


def feather(p, x, y, a, s=1.0):
    p.parts.append('<g transform="rotate(%d %s %s)">' % (a, n(x), n(y)))
    p.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(x - 14 * s), n(y), n(x), n(y - 7 * s), n(x + 14 * s), n(y),
                                                  n(x), n(y + 7 * s), n(x - 14 * s), n(y)), CREAM)
    p.line(x - 18 * s, y, x + 12 * s, y, shade(CREAM, 0.7), 1.5 * s)
    p.parts.append("</g>")


@drawing(C2 + "m2_hole", 300, 120)
def m2_hole(p):
    # The hole in the basement wall where blocks have fallen out: the cat's den, a wisp of
    # straw on its lip and claw marks beside it.
    wall_hole(p, [(44, 40), (70, 18), (120, 12), (150, 22), (196, 10), (248, 24), (262, 58), (250, 96),
                  (204, 108), (150, 100), (96, 110), (52, 92), (36, 66)], 0.12)
    straw(p, 110, 100, 90, 0.8)
    feather(p, 214, 98, -20, 0.7)
    for x in (270, 280, 290):
        p.line(x, 30, x - 6, 60, shade("#4d4944", 0.6), 2)


@drawing(C2 + "m2_hole_pop", 520, 520)
def m2_hole_pop(p):
    # The hole close, the lantern's light not yet in it: the den at the back, a nest of straw
    # and feathers on its floor.
    p.rect(4, 4, 512, 512, "#4d4944", rx=20)
    mortar = shade("#4d4944", 0.8)
    for row, y in enumerate(range(4, 516, 70)):
        p.line(4, y, 516, y, mortar, 4)
        for x in range(-(row % 2) * 75, 516, 150):
            if x > 4:
                p.line(x, y, x, min(y + 70, 516), mortar, 4)
    wall_hole(p, [(80, 150), (130, 100), (210, 84), (270, 104), (340, 80), (420, 110), (452, 190), (440, 330),
                  (460, 400), (380, 440), (300, 424), (220, 446), (140, 424), (84, 380), (66, 270)], 0.1)
    p.ellipse(260, 250, 150, 110, "#221f1c", line=False)
    # the nest
    p.ellipse(260, 380, 150, 34, shade(SAND, 0.45), line=False)
    straw(p, 130, 384, 250, 1.6)
    straw(p, 150, 366, 210, 1.4)
    for x, y, a in ((160, 360, -30), (320, 372, 24), (370, 352, -10), (214, 390, 40)):
        feather(p, x, y, a, 1.4)


@drawing(C2 + "m2_generator", 160, 100)
def m2_generator(p):
    # The basement's generator on its skids: the engine with its cooling fins and the panel its
    # running light shows in, the fuel tank on top, the pull-start's wheel, the exhaust stub.
    p.rect(10, 30, 140, 62, BRICK, rx=8)
    p.rect(24, 42, 60, 38, shade(BRICK, 0.8), rx=4)
    for x in (92, 98):
        p.line(x, 40, x, 84, shade(BRICK, 0.7), 3)
    p.circle(118, 60, 18, STONE)
    p.circle(118, 60, 6, shade(STONE, 0.7), line=False)
    p.rect(70, 14, 72, 18, shade(BRICK, 0.9), rx=8)
    p.rect(124, 8, 12, 8, SLATE, rx=2)
    p.rect(20, 16, 40, 16, SLATE, rx=4)
    p.rect(10, 90, 140, 8, NAVY, line=False)
    for x in (16, 136):
        p.rect(x, 86, 8, 12, shade(NAVY, 0.8), line=False)


@drawing(C2 + "m2_generator_on", 160, 100)
def m2_generator_on(p):
    p.circle(118, 60, 10, OCHRE)
    p.rect(30, 48, 48, 26, OCHRE, rx=3, opacity=0.8)
    p.stroke("M140 22 l8 -8 M150 36 l10 -2 M126 14 l2 -10", OCHRE, 4)


@drawing(C2 + "m2_pullbase", 160, 100)
def m2_pullbase(p):
    p.rect(50, 70, 60, 26, SLATE, rx=6)
    p.circle(80, 70, 12, STONE)


@drawing(C2 + "m2_rod", 20, 120)
def m2_rod(p):
    p.rect(6, 10, 8, 110, STONE, rx=4)
    p.circle(10, 10, 8, BRICK)


@drawing(C2 + "m2_glove", 140, 90)
def m2_glove(p):
    # Half a work glove, torn across the palm.
    p.path("M20 84 V44 Q20 36 28 36 Q36 36 36 44 V20 Q36 12 44 12 Q52 12 52 20 V16 Q52 8 60 8 Q68 8 68 16 "
           "V22 Q68 14 76 14 Q84 14 84 22 V60 L100 48 Q110 44 114 52 L90 84 Z", SAND)
    p.stroke("M20 84 L34 76 L46 86 L60 74 L74 86 L90 84", shade(SAND, 0.6), 2.5)
    for x in (44, 60, 76):
        p.line(x, 30, x, 50, shade(SAND, 0.75), 2)


@drawing(C2 + "m2_hole_lit", 300, 300)
def m2_hole_lit(p):
    # The lantern's light thrown into the hole.
    for r, o in ((140, 0.12), (110, 0.14), (80, 0.18), (50, 0.22)):
        p.circle(150, 150, r, tint(OCHRE, 0.3), line=False, opacity=o)
