"""Chapter 1, the study: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C1, C1R, CREAM, DRAWINGS, NAVY, OCHRE, PAPER, PLUM, ROSE, SAGE, SAND, SKY, SLATE, STONE,
    TEAL, WOOD, drawing, shade, tint)
from ..pieces import H, W, X0, X1, contact, room, shelf, window
from ..portraits import SKIN


def books(p, x, y, w, h, seed):
    """A row of books standing on a board whose top is at y + h."""
    colors = [BRICK, TEAL, OCHRE, SAGE, PLUM, SLATE, PAPER]
    k, bx = seed, x
    while True:
        k = (k * 37 + 11) % 101
        bw = 10 + k % 14
        if bx + bw > x + w:
            break
        bh = h - (k % 4) * 7
        if k % 9 == 0 and bx + bw + 18 < x + w:  # now and then one leans on its neighbour
            p.poly([(bx, y + h), (bx + 6, y + h - bh), (bx + 6 + bw, y + h - bh + 4), (bx + bw, y + h)],
                   colors[k % len(colors)])
        else:
            p.rect(bx, y + h - bh, bw, bh, colors[k % len(colors)])
        bx += bw + 2


def bookcase(p, x, top, w, boards, seed):
    """A bookcase standing on the floor: its boards' top faces at the heights given (the last is
    its foot's), books on each but where a thing of the room stands."""
    bottom = boards[-1] + 14
    p.rect(x - 8, top - 14, w + 16, 18, shade(WOOD, 0.9))  # its cornice
    p.rect(x, top, w, bottom - top, WOOD)
    p.rect(x + 8, top + 4, w - 16, bottom - top - 18, shade(WOOD, 0.55), line=False)
    last = top + 4
    for i, b in enumerate(boards):
        if b - last > 60:
            books(p, x + 12, last + 10, w - 24, b - last - 10, seed + i * 7)
        p.rect(x + 6, b, w - 12, 10, tint(WOOD, 0.08))
        last = b + 10
    p.rect(x - 4, bottom - 6, w + 8, 12, shade(WOOD, 0.8))


@drawing(C1 + "m1_study", W, H, beyond=True)
def m1_study(p):
    wall = "#6e5a4a"
    room(p, wall, "#5a4232", horizon=820)
    # wainscot below a dado rail, patterned paper above it, up to the cornice
    p.rect(X0, 560, X1 - X0, 240, "#5f4b3d", line=False)
    p.line(X0, 560, X1, 560, shade(wall, 0.7), 4)
    for x in range(X0 + 30, X1, 60):
        p.rect(x, 590, 40, 180, shade("#5f4b3d", 0.92), rx=3, line=shade("#5f4b3d", 0.8))
    for x in range(X0 + 20, X1, 48):
        for y in range(140, 560, 56):
            p.circle(x + (y // 56 % 2) * 24, y, 3, tint(wall, 0.12), line=False)
    # bookcases either side: the left one holds the school bag on its top board and the oil
    # lamp on the next (their feet on the boards' faces), the right one goes on under the bag
    bookcase(p, 20, 170, 200, (288, 468, 620, 790), seed=3)
    bookcase(p, 440, 170, 200, (300, 450, 620, 790), seed=7)
    for x in (X0 + 6, W + 14):  # more shelves beyond, where a wide screen looks
        bookcase(p, x, 170, 100, (300, 450, 620, 790), seed=11 + x % 5)
    # the window over a deep sill, the music box stands on it; curtains drawn back
    window(p, 252, 176, 136, 214, night=True)
    # the pane broken from inside, as the window's clue shows it: a jagged gap in the upper
    # right pane beside the moon, cracks running out of it
    def at(x, y):
        return 252 + (x - 250) * 136 / 140, 176 + (y - 180) * 214 / 200
    p.poly([at(326, 186), at(348, 188), at(338, 212), at(356, 222), at(334, 266), at(326, 262)], "#080a10",
           line=tint(SKY, 0.6))
    p.circle(252 + 136 * 0.72, 176 + 214 * 0.3, 136 * 0.12, CREAM, line=False)  # the moon, seen through it
    for a, b in (((348, 188), (384, 200)), ((356, 222), (386, 236)), ((334, 266), (362, 274))):
        p.line(*at(*a), *at(*b), tint(SKY, 0.6), 2.5)
    p.rect(228, 426, 184, 14, tint(WOOD, 0.1))
    p.rect(236, 440, 168, 8, shade(WOOD, 0.7), line=False)
    for x in (226, 390):
        p.path("M%d 160 Q%d 300 %d 420 L%d 420 Q%d 300 %d 160 Z" % (x, x - 6, x + 4, x + 24, x + 28, x + 24), BRICK)
    p.rect(214, 152, 212, 12, OCHRE, rx=6)
    # the desk: its top at the height of the drawer's top, the drawer its front, legs to the floor
    p.rect(252, 572, 256, 18, WOOD)
    p.rect(262, 590, 236, 126, shade(WOOD, 0.85))
    p.rect(272, 716, 16, 116, shade(WOOD, 0.7))
    p.rect(472, 716, 16, 116, shade(WOOD, 0.7))
    p.ellipse(380, 836, 140, 12, NAVY, line=False, opacity=0.3)
    p.rect(300, 548, 10, 24, shade(OCHRE, 0.8))  # an inkstand and a pen on the desk
    p.ellipse(305, 572, 14, 4, NAVY, line=False)
    p.line(318, 566, 340, 540, PAPER, 2)
    # the rug, the tea table's shadow on it
    p.ellipse(320, 1000, 270, 76, BRICK)
    p.ellipse(320, 1000, 210, 54, OCHRE, opacity=0.7)
    p.ellipse(320, 1000, 150, 36, BRICK, opacity=0.6)
    contact(p, 380, 940, 40, 7)
    # the floor near the door: a threshold and a second rug a tall screen shows
    p.rect(X0, 1230, X1 - X0, 16, shade("#5a4232", 0.7), line=False)
    p.ellipse(320, 1290, 200, 40, PLUM, opacity=0.8)


@drawing(C1 + "m1_drawer", 200, 120)
def m1_drawer(p):
    p.rect(4, 6, 192, 108, WOOD, rx=6)
    p.rect(16, 18, 168, 84, tint(WOOD, 0.12), rx=4)
    p.rect(72, 52, 56, 16, OCHRE, rx=8)
    p.circle(100, 36, 5, NAVY)


# The drawer once it was pulled open: its front lower, the dark inside above it.
@drawing(C1 + "m1_drawer_opened", 200, 120)
def m1_drawer_opened(p):
    p.rect(4, 6, 192, 108, shade(WOOD, 0.6), rx=6)
    p.poly([(14, 14), (186, 14), (176, 48), (24, 48)], shade(WOOD, 0.4))
    p.rect(10, 48, 180, 66, WOOD, rx=5)
    p.rect(22, 58, 156, 48, tint(WOOD, 0.12), rx=4)
    p.rect(72, 74, 56, 16, OCHRE, rx=8)


# The grime patch of the study's floor; the print under it has the same outline.
GRIME = ("M24 60 Q20 22 64 18 Q100 6 140 20 Q186 26 182 70 Q196 110 178 146 Q170 188 120 184 "
         "Q84 196 52 180 Q12 168 16 126 Q6 92 24 60 Z")


@drawing(C1R + "m1_scratch_cover", 200, 200)
def m1_scratch_cover(p):
    # Candle wax spilt on the floorboards and gone hard: a flat ivory puddle with a thicker rim,
    # its lobes where it ran along the boards, a glossy sheen, splashes round it and the stub of
    # the candle that dripped it (opaque over the print under it).
    wax = "#d6c9a8"
    # seen on the floor in the room's perspective: flatter than it is wide
    p.parts.append('<g transform="translate(0 22) scale(1 0.78)">')
    p.path(GRIME, wax, line=shade(wax, 0.7))
    p.parts.append('<clipPath id="grime"><path d="%s"/></clipPath><g clip-path="url(#grime)">' % GRIME)
    p.path(GRIME, "none", line=shade(wax, 0.82))
    for y in range(30, 200, 34):  # the boards' joints faint under its thinner edges
        p.line(0, y, 200, y + 8, shade(wax, 0.93), 2)
    for i in range(6):  # where it pooled thicker as it cooled
        x, y = 40 + (i * 53) % 120, 40 + (i * 71) % 120
        p.ellipse(x, y, 26 + i % 3 * 6, 16 + i % 2 * 5, tint(wax, 0.2), line=False)
    p.stroke("M46 58 Q80 40 120 46 M58 130 Q96 146 142 128", CREAM, 6, 0.7)  # its sheen
    p.stroke("M52 60 Q78 48 104 50", "#ffffff", 3, 0.6)
    p.parts.append("</g>")
    for x, y, r in ((22, 70, 7), (180, 96, 6), (58, 182, 8), (150, 20, 5), (190, 142, 4), (10, 120, 4)):
        p.circle(x, y, r, wax, line=shade(wax, 0.7))
    # the candle's stub, lying in the wax where it fell
    p.parts.append('<g transform="rotate(-24 132 96)">')
    p.rect(104, 84, 56, 22, CREAM, rx=6)
    p.rect(104, 84, 12, 22, shade(CREAM, 0.85), rx=6, line=False)
    p.line(160, 95, 170, 95, "#2a2420", 3)
    p.parts.append("</g></g>")


@drawing(C1 + "m1_lamp", 100, 100)
def m1_lamp(p):
    p.ellipse(50, 88, 34, 8, shade(OCHRE, 0.8))
    p.path("M30 86 Q26 60 50 56 Q74 60 70 86 Z", OCHRE)
    p.path("M36 56 L40 26 Q50 18 60 26 L64 56 Z", tint(SKY, 0.5), opacity=0.85)
    p.rect(44, 10, 12, 10, shade(OCHRE, 0.8))
    p.stroke("M70 70 Q90 66 84 50", shade(OCHRE, 0.6), 4)


@drawing(C1 + "m1_teatable", 120, 90)
def m1_teatable(p):
    p.ellipse(60, 30, 54, 16, WOOD)
    p.rect(52, 36, 16, 44, shade(WOOD, 0.8))
    p.ellipse(60, 82, 30, 6, shade(WOOD, 0.7))


# The cup standing on the tea table, its own picture so that taking the cup clears the table.
@drawing(C1 + "m1_teatable_cup", 120, 90)
def m1_teatable_cup(p):
    p.path("M44 26 Q44 10 58 10 Q72 10 72 26 Z", PAPER)
    p.ellipse(58, 26, 16, 4, PAPER)


@drawing(C1 + "m1_spare_key", 120, 80)
def m1_spare_key(p):
    p.circle(30, 40, 20, OCHRE)
    p.circle(30, 40, 8, NAVY)
    p.rect(48, 34, 60, 12, OCHRE)
    p.rect(88, 46, 8, 14, OCHRE, line=False)
    p.rect(100, 46, 8, 18, OCHRE, line=False)


@drawing(C1 + "m1_teacup", 160, 120)
def m1_teacup(p):
    p.ellipse(80, 98, 64, 14, PAPER)
    p.path("M36 40 Q36 96 80 96 Q124 96 124 40 Z", PAPER)
    p.ellipse(80, 40, 44, 10, "#9a6a3e")
    p.stroke("M124 52 Q148 56 140 74 Q134 84 118 80", shade(PAPER, 0.7), 5)
    p.stroke("M50 64 Q80 74 110 64", TEAL, 4)


@drawing(C1 + "m1_bell", 80, 80)
def m1_bell(p):
    # A bicycle bell: its low domed brass cap on the clamp round a stub of handlebar, the thumb
    # lever that rings it sticking out from under its rim.
    p.rect(4, 60, 72, 12, tint(STONE, 0.2), rx=6)  # the handlebar
    p.rect(4, 62, 72, 3, CREAM, line=False, opacity=0.5)
    p.rect(32, 50, 16, 14, SLATE, rx=3)  # the clamp
    p.ellipse(40, 50, 28, 7, shade(OCHRE, 0.7))  # the dome's rim
    p.path("M12 50 Q12 24 40 22 Q68 24 68 50 Z", OCHRE)
    p.path("M20 47 Q21 31 40 30 Q59 31 60 47", "none", line=shade(OCHRE, 0.75))
    p.stroke("M22 42 Q25 31 34 27", tint(OCHRE, 0.55), 3)
    p.circle(40, 23, 3, shade(OCHRE, 0.75))
    p.stroke("M60 52 L74 44", SLATE, 4)  # the lever and its thumb pad
    p.circle(74, 43, 5, shade(STONE, 0.9))


@drawing(C1 + "m1_scratch_hidden", 200, 200)
def m1_scratch_hidden(p):
    # in the same perspective as the wax over it
    p.parts.append('<g transform="translate(0 22) scale(1 0.78)">')
    p.path(GRIME, "#5a4232", line=False)
    # a muddy boot print under the wax
    p.ellipse(90, 80, 30, 44, "#3a2a20", line=False)
    p.ellipse(112, 150, 24, 26, "#3a2a20", line=False)
    for i in range(4):
        p.circle(72 + i * 12, 44 - (i % 2) * 4, 5, "#3a2a20", line=False)
    p.parts.append("</g>")


@drawing(C1 + "m1_drawer_open", 500, 500)
def m1_drawer_open(p):
    p.rect(6, 6, 488, 488, WOOD, rx=16)
    p.poly([(40, 60), (460, 60), (420, 440), (80, 440)], shade(WOOD, 0.55))
    p.poly([(80, 440), (420, 440), (460, 480), (40, 480)], tint(WOOD, 0.15))
    p.rect(200, 452, 100, 18, OCHRE, rx=9)
    # the grain of the drawer's floor: nothing in it but what the player can take
    for i, y in enumerate((120, 200, 290, 380)):
        p.stroke("M%d %d Q250 %d %d %d" % (70 + i * 4, y, y - 14 + i * 6, 430 - i * 4, y + 6),
                 shade(WOOD, 0.45), 3, 0.5)


# The little bottle of lamp oil lying in the study's drawer: the bag's oil icon, with its shadow.
@drawing(C1 + "m1_oil_bottle", 120, 120)
def m1_oil_bottle(p):
    p.ellipse(60, 108, 42, 8, shade(WOOD, 0.35), line=False, opacity=0.6)
    p.embed(DRAWINGS["m1_oil"][3], 100, 100, 10, 14, 1)


@drawing(C1 + "m1_tabletop", 500, 500)
def m1_tabletop(p):
    p.rect(6, 6, 488, 488, shade(WOOD, 0.7), rx=16)
    p.ellipse(250, 250, 230, 210, WOOD)
    p.ellipse(250, 250, 190, 170, tint(WOOD, 0.1), line=False)
    p.stroke("M110 200 Q250 160 390 210 M120 300 Q250 340 380 290", shade(WOOD, 0.8), 3, 0.6)


@drawing(C1 + "m1_schoolbag_small", 120, 100)
def m1_schoolbag_small(p):
    p.stroke("M38 30 Q60 6 82 30", shade(BRICK, 0.7), 7)
    p.rect(14, 26, 92, 70, BRICK, rx=14)
    p.rect(24, 14, 72, 30, shade(BRICK, 0.85), rx=10)
    for k, x in enumerate((34, 50, 66, 82)):
        p.circle(x, 70, 5, (OCHRE, TEAL, SAGE, PLUM)[k], line=False)


@drawing(C1 + "m1_musicbox_small", 120, 90)
def m1_musicbox_small(p):
    p.rect(12, 44, 96, 42, PLUM, rx=6)
    p.poly([(12, 44), (22, 14), (98, 14), (108, 44)], shade(PLUM, 0.85))
    p.rect(48, 56, 24, 10, OCHRE, rx=3)
    p.stroke("M88 10 q6 -8 12 0", CREAM, 3)


# The music box once it played its tune: the lid thrown back, the dancer up inside.
@drawing(C1 + "m1_musicbox_small_open", 120, 90)
def m1_musicbox_small_open(p):
    p.poly([(14, 44), (20, 6), (100, 6), (106, 44)], shade(PLUM, 0.85))
    p.poly([(20, 40), (25, 12), (95, 12), (100, 40)], SKY)
    p.rect(12, 44, 96, 42, PLUM, rx=6)
    p.rect(20, 44, 80, 8, NAVY, line=False)
    p.line(60, 44, 60, 26, OCHRE, 2)
    p.circle(60, 22, 5, ROSE)
    p.rect(48, 60, 24, 10, OCHRE, rx=3)


# The school bag once its lock is solved: the flap up, the books inside it.
@drawing(C1 + "m1_schoolbag_small_open", 120, 100)
def m1_schoolbag_small_open(p):
    p.stroke("M38 30 Q60 6 82 30", shade(BRICK, 0.7), 7)
    p.rect(14, 26, 92, 70, BRICK, rx=14)
    p.rect(24, 34, 72, 22, shade(BRICK, 0.45), rx=6)
    p.rect(34, 22, 22, 30, PAPER, rx=2)
    p.rect(60, 26, 22, 26, TEAL, rx=2)
    p.rect(24, 4, 72, 22, shade(BRICK, 0.85), rx=10)
    for k, x in enumerate((34, 50, 66, 82)):
        p.circle(x, 74, 5, (OCHRE, TEAL, SAGE, PLUM)[k], line=False)


def schoolbag_body(p):
    """The girl's leather school bag, close: its body with stitched seams, straps and buckles at
    its sides, the colour clasp's plate in the middle of its front."""
    p.rect(4, 4, 492, 492, shade(WOOD, 0.6), rx=24)
    p.stroke("M150 120 Q250 20 350 120", shade(BRICK, 0.7), 26)
    p.rect(40, 110, 420, 360, BRICK, rx=40)
    p.rect(54, 124, 392, 332, "none", rx=32, line=shade(BRICK, 0.75))
    p.stroke("M58 130 H442", tint(BRICK, 0.2), 2, 0.5)
    p.rect(40, 420, 420, 50, shade(BRICK, 0.85), rx=20, line=False)
    for x in (40, 428):  # the side straps and their buckles
        p.rect(x, 200, 32, 220, shade(BRICK, 0.7), rx=6)
        p.rect(x + 2, 300, 28, 30, "none", rx=4, line=OCHRE)


@drawing(C1 + "m1_schoolbag", 500, 500)
def m1_schoolbag(p):
    # Shut: its flap down over the front, the clasp's plate (the colour buttons are pictures of
    # their own laid on it).
    schoolbag_body(p)
    p.path("M40 150 Q40 60 130 60 H370 Q460 60 460 150 V300 Q460 330 430 330 H70 Q40 330 40 300 Z",
           shade(BRICK, 0.85))
    p.stroke("M58 150 Q58 78 130 78 H370 Q442 78 442 150 V296", tint(BRICK, 0.15), 2, 0.6)
    p.rect(40, 260, 420, 16, shade(BRICK, 0.7), line=False)
    p.stroke("M170 64 Q250 6 330 64", shade(BRICK, 0.6), 22)  # the handle, over the flap


@drawing(C1 + "m1_schoolbag_open", 500, 500)
def m1_schoolbag_open(p):
    # Opened at its clasp: the flap thrown back over the top, the girl's things standing up in
    # it (an exercise book, a drawing pad, a pencil case, a ruler), the clasp's plate hanging
    # open with its lamps lit.
    schoolbag_body(p)
    p.path("M52 126 Q52 40 130 36 H370 Q448 40 448 126 Z", shade(BRICK, 0.6))  # the flap, thrown back
    p.rect(70, 126, 360, 120, shade(BRICK, 0.45), rx=18)
    p.rect(110, 70, 120, 170, PAPER, rx=4)  # the exercise book
    for y in (110, 140, 170, 200):
        p.line(126, y, 214, y, shade(PAPER, 0.75), 2)
    p.rect(110, 70, 14, 170, shade(PAPER, 0.85), line=False)
    p.rect(238, 92, 120, 150, TEAL, rx=4)  # the drawing pad
    p.circle(298, 150, 26, tint(TEAL, 0.5), line=False)
    p.poly([(262, 220), (298, 180), (336, 220)], tint(SAGE, 0.3), line=False)
    p.rect(364, 60, 16, 190, OCHRE, rx=3)  # the ruler
    for y in range(76, 240, 16):
        p.line(364, y, 372, y, shade(OCHRE, 0.6), 1.5)
    p.rect(84, 200, 160, 40, PLUM, rx=16)  # the pencil case
    p.rect(158, 210, 14, 20, OCHRE, rx=3)
    # the clasp's plate, swung down open, its lamps lit
    p.rect(140, 300, 220, 100, shade(WOOD, 0.5), rx=14)
    for k, c in enumerate((OCHRE, TEAL, SAGE, PLUM, BRICK, SKY)):
        p.circle(170 + k * 32, 340, 11, c)
    p.stroke("M236 372 L248 384 L268 360", SAGE, 7)


def musicbox_body(p):
    """The music box on the study's shelf, its little bell's bracket on a post clamped to the
    box's side (left of the strip where the bell's tune is written out)."""
    p.rect(4, 4, 592, 792, "#3d2f3d", rx=24)
    p.rect(54, 158, 156, 10, WOOD, rx=3)
    p.rect(54, 160, 16, 300, shade(WOOD, 0.8))  # its post, at the box's side, clear of the lid
    p.rect(80, 400, 440, 220, PLUM, rx=16)
    p.rect(48, 440, 40, 24, shade(OCHRE, 0.75), rx=5)  # the clamp that holds it to the box


@drawing(C1 + "m1_musicbox", 600, 800)
def m1_musicbox(p):
    musicbox_body(p)
    p.poly([(80, 400), (120, 270), (480, 270), (520, 400)], shade(PLUM, 0.85))
    p.rect(250, 450, 100, 40, OCHRE, rx=8)
    for x in (110, 490):
        p.circle(x, 610, 14, OCHRE)


@drawing(C1 + "m1_musicbox_open", 600, 800)
def m1_musicbox_open(p):
    # The music box solved: its lid thrown back on the mirror inside it, the little dancer up
    # on her spindle, the pinned drum and its comb playing, notes rising; the bicycle bell still
    # on its bracket (this picture covers the lock's own bell).
    musicbox_body(p)
    p.embed(DRAWINGS["m1_bell"][3], 80, 80, 80, 82, 1.25)
    p.poly([(80, 400), (110, 180), (490, 180), (520, 400)], shade(PLUM, 0.6))
    p.poly([(130, 370), (150, 210), (450, 210), (470, 370)], tint(SKY, 0.45))
    p.stroke("M170 240 L210 340 M380 230 L420 320", tint(SKY, 0.75), 6)
    p.rect(120, 410, 360, 80, NAVY, rx=8)
    p.rect(150, 424, 180, 40, shade(OCHRE, 0.9), rx=18)
    for x in range(162, 322, 16):
        p.circle(x, 444, 3, CREAM, line=False)
    for x in range(350, 462, 12):
        p.rect(x, 426, 7, 38, tint(STONE, 0.4), line=False)
    # the dancer on her spindle
    p.line(300, 410, 300, 350, OCHRE, 5)
    p.path("M276 352 Q300 320 324 352 Z", ROSE)
    p.rect(294, 300, 12, 28, SKIN, rx=5)
    p.circle(300, 290, 11, SKIN)
    p.stroke("M294 306 L270 284 M306 306 L330 284", SKIN, 4)
    for x, y in ((200, 300), (420, 280), (240, 250), (380, 330)):
        p.stroke("M%d %d v-26 q8 2 14 -6" % (x, y), CREAM, 4)
        p.ellipse(x - 6, y + 2, 8, 6, CREAM, line=False)
