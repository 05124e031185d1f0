"""Chapter 2, the bookstore's two rooms: its background, its objects, their close-ups and opened looks."""

import math

from ..base import (BRICK, C2, CREAM, DRAWINGS, NAVY, OCHRE, PAPER, PLUM, SAGE, SKY, SLATE, STONE, TEAL, WOOD,
    drawing, n, shade, tint)
from ..pieces import H, W, X0, X1, contact, lamp_glow, room, shelf, window


@drawing(C2 + "m2_clock_dial", 400, 400)
def m2_clock_dial(p):
    # The bookstore's stopped clock: a wooden rim, a paper face with a tick for every minute,
    # bold ones for the hours (its numerals are texts laid over it).
    p.circle(200, 200, 196, WOOD)
    p.circle(200, 200, 178, CREAM, line=shade(WOOD, 0.7))
    for i in range(60):
        a = math.radians(i * 6)
        hour = i % 5 == 0
        r0 = 150 if hour else 162
        p.line(200 + r0 * math.sin(a), 200 - r0 * math.cos(a), 200 + 172 * math.sin(a), 200 - 172 * math.cos(a),
               NAVY if hour else shade(CREAM, 0.55), 6 if hour else 2)
    p.circle(200, 200, 12, NAVY)
    p.circle(200, 200, 5, OCHRE, line=False)


@drawing(C2 + "m2_clock_hand", 16, 170)
def m2_clock_hand(p):
    # A clock hand, pointing up from its pivot at the foot.
    p.poly([(8, 2), (14, 40), (11, 168), (5, 168), (2, 40)], NAVY, line=False)


def bookstore(p, seed, window=True, low_left=False):
    """The shop's walls: tall bookcases either side (more of them beyond the box), the floor.
    With `low_left` the left case's lowest bay is a cupboard a standing thing stands before."""
    room(p, "#6a5a6a", "#5a4638", horizon=850)
    shelf(p, 20, 160, 180, 660, rows=6, seed=seed)
    shelf(p, 440, 160, 180, 660, rows=6, seed=seed + 5)
    for x in (X0 + 4, W + 12):
        shelf(p, x, 160, 104, 660, rows=6, seed=seed + x % 7)
    if low_left:
        p.rect(26, 710, 168, 104, shade(WOOD, 0.8))
        for x in (34, 112):
            p.rect(x, 718, 74, 88, shade(WOOD, 0.7), rx=3)
        p.circle(104, 764, 4, OCHRE)
        p.circle(118, 764, 4, OCHRE)
    # a rug and a stack of books on the floor
    p.ellipse(320, 1000, 260, 60, BRICK, opacity=0.85)
    p.ellipse(320, 1000, 200, 42, OCHRE, opacity=0.5)
    for i, c in enumerate((TEAL, BRICK, SAGE, PLUM)):
        p.rect(470 + (i % 2) * 6, 1080 - i * 18, 90, 18, c, rx=2)
    contact(p, 515, 1082, 56, 6)
    if window:
        p.rect(230, 160, 180, 120, PAPER, rx=4)
        p.rect(240, 170, 160, 100, SKY, line=False)


@drawing(C2 + "m2_bookstore1", W, H, beyond=True)
def m2_bookstore1(p):
    bookstore(p, 2)
    # the conduit from the breaker box (a picture of its own, on the wall under the window) down
    # to the light switch
    p.rect(316, 450, 8, 84, shade(STONE, 0.8), rx=3)
    p.rect(210, 660, 220, 170, WOOD)
    p.rect(200, 640, 240, 26, shade(WOOD, 0.85))
    contact(p, 320, 834, 130, 8)


@drawing(C2 + "m2_bookstore2", W, H, beyond=True)
def m2_bookstore2(p):
    # no window here: the little hatch of the end sits on the wall above the back doorway
    bookstore(p, 9, window=False, low_left=True)
    p.rect(26, 496, 168, 96, shade(WOOD, 0.6), line=False)  # the row the books in reach stand in
    p.rect(236, 190, 168, 120, shade("#6a5a6a", 0.92), rx=4)
    p.rect(240, 330, 160, 500, "#4d3f4d")
    p.rect(260, 350, 120, 460, "#3d323d", line=False)
    # the bust's column standing in the doorway, its foot on the floor
    p.rect(322, 688, 76, 140, tint(STONE, 0.2))
    p.rect(314, 820, 92, 14, tint(STONE, 0.1))
    for x in (336, 360, 384):
        p.line(x, 696, x, 818, shade(STONE, 0.9), 2)
    contact(p, 360, 836, 56, 6)
    contact(p, 147, 844, 60, 6)  # the clock's foot


@drawing(C2 + "m2_breaker", 120, 160)
def m2_breaker(p):
    p.rect(14, 11, 100, 148, "#000000", rx=8, line=False, opacity=0.3)  # its shadow on the wall
    p.rect(10, 6, 100, 148, SLATE, rx=8)
    for x, y in ((18, 14), (102, 14), (18, 146), (102, 146)):
        p.circle(x, y, 3, shade(STONE, 0.7), line=False)
    p.rect(26, 22, 68, 116, shade(SLATE, 0.8), rx=4)
    p.rect(48, 84, 24, 44, BRICK, rx=4)


@drawing(C2 + "m2_breaker_on", 120, 160)
def m2_breaker_on(p):
    p.rect(26, 22, 68, 116, shade(SLATE, 0.8), rx=4)
    p.rect(48, 32, 24, 44, SAGE, rx=4)


@drawing(C2 + "m2_lightswitch", 160, 100)
def m2_lightswitch(p):
    p.rect(50, 10, 60, 80, PAPER, rx=8)
    p.rect(68, 46, 24, 30, STONE, rx=4)


@drawing(C2 + "m2_lightswitch_on", 160, 100)
def m2_lightswitch_on(p):
    lamp_glow(p, 80, 50, 48, OCHRE, 0.3)
    p.rect(50, 10, 60, 80, PAPER, rx=8)
    p.rect(68, 22, 24, 30, OCHRE, rx=4)


@drawing(C2 + "m2_error", 60, 60)
def m2_error(p):
    p.circle(30, 30, 26, BRICK)
    p.stroke("M20 20 L40 40 M40 20 L20 40", CREAM, 6)


@drawing(C2 + "m2_bookshelf", 200, 80)
def m2_bookshelf(p):
    # The row of books that stands on the fourth board of the shop's left bookcase (the room's
    # picture leaves that row empty for it): old volumes upright and three lying in a pile.
    k = 4
    x = 18
    colors = [BRICK, TEAL, OCHRE, SAGE, PLUM, SLATE]
    while x < 110:
        k = (k * 37 + 11) % 101
        bw, bh = 12 + k % 10, 56 + k % 18
        p.rect(x, 80 - bh, bw, bh, colors[k % len(colors)])
        p.line(x + 3, 80 - bh + 8, x + bw - 3, 80 - bh + 8, tint(colors[k % len(colors)], 0.4), 2)
        x += bw + 1
    p.rect(132, 66, 50, 14, TEAL)
    p.rect(136, 52, 44, 14, PAPER)
    p.rect(134, 40, 40, 12, BRICK)


def captain_bust(p, x, y, s):
    """The bookstore's plaster bust of an old captain on his plinth; (x, y) the plinth's foot."""
    pale, mid = tint(STONE, 0.45), tint(STONE, 0.2)
    def P(px, py):
        return "%s %s" % (n(x + px * s), n(y + py * s))
    p.rect(x - 42 * s, y - 48 * s, 84 * s, 48 * s, mid)
    p.rect(x - 48 * s, y - 54 * s, 96 * s, 10 * s, pale)
    p.rect(x - 20 * s, y - 36 * s, 40 * s, 16 * s, OCHRE, rx=2 * s)
    p.path("M%s Q%s %s Q%s %s Z" % (P(-40, -54), P(-40, -100), P(0, -104), P(40, -100), P(40, -54)), pale)
    p.path("M%s L%s L%s Z" % (P(-10, -103), P(0, -84), P(10, -103)), mid)
    p.rect(x - 10 * s, y - 118 * s, 20 * s, 16 * s, mid, line=False)
    p.ellipse(x, y - 138 * s, 22 * s, 26 * s, pale)
    p.path("M%s Q%s %s Q%s %s Z" % (P(-24, -146), P(-22, -172), P(0, -172), P(22, -172), P(24, -146)), mid)
    p.rect(x - 28 * s, y - 150 * s, 56 * s, 7 * s, mid, rx=3 * s)
    p.path("M%s Q%s %s Q%s %s Q%s %s Z" % (P(-16, -128), P(-18, -106), P(0, -104), P(18, -106), P(16, -128),
                                                 P(0, -120), P(-16, -128)), mid)
    for dx in (-8, 8):
        p.circle(x + dx * s, y - 140 * s, 2 * s, shade(STONE, 0.7), line=False)


@drawing(C2 + "m2_statue", 120, 200)
def m2_statue(p):
    captain_bust(p, 60, 196, 1.0)


@drawing(C2 + "m2_statue_pop", 520, 520)
def m2_statue_pop(p):
    # The bust close: the plinth's brass plate is where the note was pushed in.
    p.rect(4, 4, 512, 512, "#4d3f4d", rx=20)
    p.rect(4, 390, 512, 126, shade(WOOD, 0.7), rx=20)
    captain_bust(p, 260, 400, 2.2)


# The close-up's bookcase: its third row holds low books in the middle, and once the lamp is
# lit that row alone throws no shadow: a painted front with the note pushed in behind it.
SHELF_LOW = (2, 80, 232)


@drawing(C2 + "m2_shelf", 300, 360)
def m2_shelf(p):
    shelf(p, 4, 4, 292, 352, rows=4, seed=6, low=SHELF_LOW)
    p.rect(4, 4, 292, 352, NAVY, line=False, opacity=0.45)


@drawing(C2 + "m2_shelf_lit", 300, 360)
def m2_shelf_lit(p):
    shelf(p, 4, 4, 292, 352, rows=4, seed=6, shadows=True, bare_row=2, low=SHELF_LOW)
    p.rect(4, 4, 292, 352, OCHRE, line=False, opacity=0.12)
    # the bare row catches the light whole
    p.rect(10, 186, 280, 68, CREAM, line=False, opacity=0.10)


@drawing(C2 + "m2_hidden_door", 160, 100)
def m2_hidden_door(p):
    p.rect(30, 4, 100, 94, "#3d323d")
    p.rect(40, 12, 80, 86, shade("#3d323d", 0.7), line=False)
    p.circle(112, 56, 5, OCHRE)


def standing_clock(hour):
    def fn(p):
        # A shop clock on its foot, stopped, its hour hand at the given hour.
        p.rect(30, 96, 50, 30, shade(WOOD, 0.85), rx=4)
        p.rect(18, 118, 74, 10, shade(WOOD, 0.7), rx=3)
        p.circle(55, 54, 48, WOOD)
        p.circle(55, 54, 40, CREAM, line=shade(WOOD, 0.7))
        for i in range(12):
            a = math.radians(i * 30)
            r0 = 31 if i % 3 == 0 else 34
            p.line(55 + r0 * math.sin(a), 54 - r0 * math.cos(a), 55 + 38 * math.sin(a), 54 - 38 * math.cos(a),
                   NAVY, 3 if i % 3 == 0 else 1.5)
        p.line(55, 54, 55, 22, NAVY, 3)
        a = math.radians(hour * 30)
        p.line(55, 54, 55 + 20 * math.sin(a), 54 - 20 * math.cos(a), NAVY, 4.5)
        p.circle(55, 54, 3.5, OCHRE, line=False)
    return fn


drawing(C2 + "m2_standing_clock", 110, 130)(standing_clock(12))
drawing(C2 + "m2_standing_clock_eight", 110, 130)(standing_clock(8))


@drawing(C2 + "m2_torn_page", 110, 80)
def m2_torn_page(p):
    # A page torn out of a book, lying on the floor in two pieces, written on.
    p.poly([(8, 18), (52, 10), (58, 30), (50, 46), (56, 70), (12, 74)], CREAM)
    p.poly([(62, 8), (102, 14), (100, 72), (62, 68), (56, 48), (64, 28)], tint(CREAM, 0.2))
    for y in (24, 36, 48, 60):
        p.line(16, y + 2, 44, y, shade(PAPER, 0.55), 2)
        p.line(68, y, 94, y + 1, shade(PAPER, 0.55), 2)


@drawing(C2 + "m2_hidden_door_keeper", 160, 100)
def m2_hidden_door_keeper(p):
    # The door behind the statue swung open; the keeper stands in the lamplit room behind it.
    p.rect(30, 4, 100, 94, "#3d323d")
    p.rect(40, 12, 80, 86, tint(OCHRE, 0.55), line=False)
    # the keeper close behind the hatch, head and shoulders filling it, lamplight on him
    p.parts.append('<clipPath id="hatch"><rect x="40" y="12" width="80" height="86"/></clipPath>'
                   '<g clip-path="url(#hatch)">')
    p.embed(DRAWINGS["m2_keeper"][3], 80, 170, 12, 6, 1.7)
    p.parts.append("</g>")
    p.poly([(120, 12), (146, 4), (146, 98), (120, 98)], shade("#3d323d", 0.8))
    p.circle(140, 56, 4, OCHRE)


@drawing(C2 + "m2_door_key", 30, 30)
def m2_door_key(p):
    # The hatch's key in its lock.
    p.circle(9, 15, 7, OCHRE)
    p.circle(9, 15, 2.5, shade(OCHRE, 0.5), line=False)
    p.rect(15, 13, 13, 4, OCHRE, line=False)
    p.rect(22, 17, 3, 5, OCHRE, line=False)


@drawing(C2 + "m2_note_tucked", 120, 70)
def m2_note_tucked(p):
    # The note pushed in behind the shadowless row: its top stands out above the low books (the
    # shelf's picture beneath the rest of the box), lit, written on, its corner turned towards
    # the finger so it reads as something to take.
    p.rect(6, 0, 100, 38, CREAM, rx=6, line=False, opacity=0.3)
    p.poly([(14, 12), (100, 6), (103, 36), (12, 36)], shade(CREAM, 0.8), line=False, opacity=0.6)
    p.poly([(10, 8), (96, 3), (100, 36), (10, 36)], CREAM, line=shade(NAVY, 1.2))
    p.poly([(96, 3), (100, 16), (86, 14)], shade(CREAM, 0.8), line=shade(NAVY, 1.2))
    for i, y in enumerate((14, 22, 30)):
        p.stroke("M18 %d q8 -3 16 0 t16 0 t16 0 t%d 0" % (y, 22 - i * 6), NAVY, 2, opacity=0.8)
    p.stroke("M100 22 l8 -8 M104 30 l10 -2 M102 12 l4 -9", CREAM, 2.5)


@drawing(C2 + "m2_page_left", 120, 120)
def m2_page_left(p):
    # The torn page's left piece: the keeper's hand, torn off along the right.
    p.path("M4 6 H106 L100 22 L112 40 L102 58 L114 78 L100 96 L110 114 H4 Z", CREAM)
    for y in range(22, 110, 14):
        p.stroke("M14 %d q10 -4 20 0 t20 0 t20 0 t14 0" % y, shade(NAVY, 1.2), 2, opacity=0.75)


@drawing(C2 + "m2_page_right", 120, 120)
def m2_page_right(p):
    # Its right piece, torn off along the left, a small lighthouse sketched in the corner.
    p.path("M116 6 H14 L20 22 L8 40 L18 58 L6 78 L20 96 L10 114 H116 Z", CREAM)
    for y in range(22, 82, 14):
        p.stroke("M26 %d q10 -4 20 0 t20 0 t20 0 t14 0" % y, shade(NAVY, 1.2), 2, opacity=0.75)
    p.poly([(88, 112), (94, 86), (102, 86), (108, 112)], PAPER, line=NAVY)
    p.rect(92, 80, 12, 6, OCHRE, line=False)


@drawing(C2 + "m2_pages_frame", 360, 170)
def m2_pages_frame(p):
    # The book the page was torn from, open: two pale stubs show where each piece goes.
    p.rect(4, 4, 352, 162, shade(WOOD, 0.8), rx=8)
    p.rect(14, 10, 164, 150, tint(PAPER, 0.1), line=shade(PAPER, 0.7))
    p.rect(182, 10, 164, 150, tint(PAPER, 0.1), line=shade(PAPER, 0.7))
    p.line(180, 8, 180, 162, shade(WOOD, 0.6), 4)
    for cx in (80, 280):
        p.rect(cx - 60, 25, 120, 120, "none", line=shade(PAPER, 0.55))


@drawing(C2 + "m2_clock_pop", 600, 800)
def m2_clock_pop(p):
    # The clock close, against the bookstore's shelves, on the shop counter.
    p.rect(4, 4, 592, 792, "#4d3f4d", rx=20)
    for x in (30, 440):
        shelf(p, x, 40, 130, 520, rows=5, seed=x)
    p.rect(4, 560, 592, 236, shade(WOOD, 0.75), rx=20)
    p.rect(4, 560, 592, 18, shade(WOOD, 0.9), line=False)


@drawing(C2 + "m2_pages_pop", 600, 800)
def m2_pages_pop(p):
    # The reading desk the torn page is laid out on.
    p.rect(4, 4, 592, 792, shade(WOOD, 0.7), rx=20)
    for y in range(60, 800, 90):
        p.line(4, y, 596, y + 8, shade(WOOD, 0.62), 3, opacity=0.6)
    lamp_glow(p, 300, 250, 230, OCHRE, 0.12)
