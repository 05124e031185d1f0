"""Chapter 2, the two living rooms: its background, its objects, their close-ups and opened looks."""

import math

from ..base import (BRICK, C2, CREAM, DRAWINGS, NAVY, OCHRE, PAPER, PLUM, ROSE, SAGE, SAND, SKY, SLATE, STONE,
    TEAL, WOOD, drawing, n, part, Pic, shade, tint)
from ..pieces import H, W, X0, X1, contact, lamp_glow, rug, room, window
from ..portraits import SKIN


def living(p, wall, horizon):
    """A living room's walls and floor: papered walls over a dado, a skirting, the floor."""
    room(p, wall, "#6b4f3a", horizon=horizon)
    p.rect(X0, horizon - 190, X1 - X0, 168, shade(wall, 0.88), line=False)
    p.line(X0, horizon - 190, X1, horizon - 190, shade(wall, 0.7), 4)
    for x in range(X0 + 20, X1, 56):
        for y in range(150, horizon - 200, 60):
            p.circle(x + (y // 60 % 2) * 28, y, 4, tint(wall, 0.12), line=False)


def curtains(p, x, y, w, h, color):
    p.rect(x - 30, y - 24, w + 60, 12, OCHRE, rx=6)
    for cx in (x - 24, x + w - 10):
        p.path("M%d %d Q%d %d %d %d L%d %d Q%d %d %d %d Z" % (cx, y - 14, cx - 6, y + h / 2, cx + 6, y + h + 20,
                                                            cx + 34, y + h + 20, cx + 42, y + h / 2, cx + 34, y - 14),
               color)


@drawing(C2 + "m2_livingroom1", W, H, beyond=True)
def m2_livingroom1(p):
    # The old man's parlour: he sits in his armchair by the wall, the doll's lamp on the
    # dresser, the witness's card pinned to the wall, the television on its low table in front.
    wall = "#7c6a5c"
    living(p, wall, 690)
    window(p, 470, 200, 120, 170, night=True)
    curtains(p, 470, 200, 120, 170, PLUM)
    # the dresser: its top at the lamp's foot
    p.rect(76, 414, 188, 14, tint(WOOD, 0.1))
    p.rect(84, 428, 172, 256, shade(WOOD, 0.85))
    for y in (446, 526, 606):
        p.rect(96, y, 148, 66, shade(WOOD, 0.75), rx=3)
        p.rect(158, y + 28, 24, 8, OCHRE, rx=3)
    contact(p, 170, 688, 100, 6)
    p.circle(360, 312, 3, SLATE)  # the nail the witness's card is later pinned to
    contact(p, 300, 690, 80, 7)  # the armchair's shadow
    p.ellipse(320, 900, 280, 70, SAGE)  # the rug
    p.ellipse(320, 900, 210, 48, tint(SAGE, 0.2), opacity=0.7)
    # the television's low table in front, clear of the phone's button below it
    p.rect(56, 830, 228, 14, WOOD)
    p.rect(66, 844, 208, 56, shade(WOOD, 0.8))
    p.rect(80, 854, 80, 36, shade(WOOD, 0.65), rx=3)
    p.rect(180, 854, 80, 36, shade(WOOD, 0.65), rx=3)
    contact(p, 170, 902, 120, 8)
    p.rect(X0, 1200, X1 - X0, 14, shade("#6b4f3a", 0.7), line=False)


@drawing(C2 + "m2_livingroom2", W, H, beyond=True)
def m2_livingroom2(p):
    # The front room: the television on its cabinet against the wall, the empty frame over it
    # to the left, the sofa in the foreground turned to the screen (its back to us).
    wall = "#6c6a70"
    living(p, wall, 830)
    window(p, 430, 190, 130, 170, night=True)
    curtains(p, 430, 190, 130, 170, TEAL)
    p.rect(230, 508, 180, 120, NAVY, rx=8)  # the television, its screen the tap's place
    p.rect(244, 520, 152, 96, "#5b7a9a", line=False)
    p.rect(300, 628, 40, 14, SLATE)
    p.rect(200, 642, 240, 14, tint(WOOD, 0.1))
    p.rect(210, 656, 220, 170, shade(WOOD, 0.85))
    for x in (222, 326):
        p.rect(x, 670, 92, 140, shade(WOOD, 0.72), rx=3)
        p.circle(x + 80, 740, 5, OCHRE)
    contact(p, 320, 830, 130, 8)
    p.rect(60, 720, 60, 110, shade(PLUM, 0.8), rx=6)  # a floor lamp's stand and its shade
    p.rect(86, 440, 8, 280, SLATE)
    p.path("M58 440 L70 396 H110 L122 440 Z", OCHRE)
    lamp_glow(p, 90, 430, 70, OCHRE, 0.18)
    contact(p, 90, 832, 40, 5)
    # the sofa, seen from behind, its seat's cushions over its back
    p.ellipse(320, 1030, 270, 24, NAVY, line=False, opacity=0.25)
    p.rect(90, 890, 460, 140, ROSE, rx=26)
    p.rect(110, 870, 200, 40, tint(ROSE, 0.1), rx=16)
    p.rect(330, 870, 200, 40, tint(ROSE, 0.1), rx=16)
    p.rect(70, 910, 60, 120, shade(ROSE, 0.85), rx=18)
    p.rect(510, 910, 60, 120, shade(ROSE, 0.85), rx=18)
    rug(p, 320, 1190, 440, 66, shade(SAGE, 0.85), CREAM)


@drawing(C2 + "m2_desklamp", 160, 100)
def m2_desklamp(p):
    lamp_glow(p, 80, 40, 50, OCHRE, 0.3)
    p.path("M56 44 L70 10 H90 L104 44 Z", OCHRE)
    p.rect(76, 44, 8, 40, SLATE)
    p.rect(56, 84, 48, 10, SLATE, rx=3)


@drawing(C2 + "m2_witness_card", 160, 100)
def m2_witness_card(p):
    p.rect(6, 6, 148, 88, PAPER, rx=6)
    p.circle(36, 40, 16, SAND)
    p.rect(22, 58, 28, 24, TEAL, rx=6)


@drawing(C2 + "m2_oldman", 140, 200)
def m2_oldman(p):
    p.rect(10, 100, 120, 96, WOOD, rx=14)
    p.rect(34, 90, 72, 90, SLATE, rx=20)
    p.circle(70, 60, 30, SAND)
    p.path("M40 52 Q44 24 70 26 Q96 24 100 52 Q90 40 70 40 Q50 40 40 52 Z", PAPER)
    p.circle(60, 62, 3, NAVY, line=False)
    p.circle(80, 62, 3, NAVY, line=False)
    p.stroke("M60 76 Q70 82 80 76", shade(SAND, 0.6), 3)
    p.path("M52 74 Q70 100 88 74 Q70 86 52 74 Z", PAPER)


@part("news_broadcast", 392, 272)
def news_broadcast(p):
    # The harbour news: the newsreader at her desk, beside her the picture of the freighter
    # aground on the reef below the lighthouse, a headline band whose bars stand for its words.
    studio = "#27406a"
    p.rect(0, 0, 392, 272, studio, line=False)
    for i in range(6):  # the studio wall's light panels
        p.rect(8 + i * 30, 14, 24, 150, tint(studio, 0.1 + (i % 2) * 0.06), line=False)
    # the newsreader
    p.path("M34 214 Q40 150 74 142 L122 142 Q156 150 162 214 Z", TEAL)
    p.poly([(86, 142), (98, 168), (110, 142)], CREAM)
    p.rect(90, 118, 16, 28, shade(SKIN, 0.92))
    p.path("M62 100 Q60 54 98 52 Q136 54 134 100 L138 140 Q98 146 58 140 Z", "#3a2a20")
    p.ellipse(98, 94, 26, 32, SKIN)
    p.path("M72 90 Q74 58 98 58 Q122 58 124 90 Q108 70 72 90 Z", "#3a2a20")
    for ex in (88, 108):
        p.circle(ex, 94, 2.6, NAVY, line=False)
    p.stroke("M90 110 Q98 115 106 110", shade(SKIN, 0.5), 2.4)
    # her desk, and the sheet in her hands
    p.rect(20, 178, 160, 40, NAVY)
    p.rect(20, 178, 160, 8, tint(NAVY, 0.25), line=False)
    p.poly([(70, 172), (118, 168), (122, 180), (72, 184)], PAPER)
    # the picture from the harbour, framed beside her
    p.rect(192, 20, 188, 136, CREAM)
    p.rect(196, 24, 180, 128, "#3d5a80", line=False)
    p.rect(196, 108, 180, 44, "#2f4a66", line=False)
    for i in range(3):
        p.stroke("M%d %d q10 -4 20 0 t20 0" % (206 + i * 50, 124 + i * 8), tint("#2f4a66", 0.3), 2)
    # the cliff and the dark lighthouse on the left of it
    p.poly([(196, 116), (196, 80), (226, 74), (254, 94), (266, 116)], shade(STONE, 0.7))
    p.poly([(218, 76), (222, 40), (232, 40), (236, 76)], PAPER)
    p.rect(220, 30, 14, 10, "#3a4256")
    p.poly([(218, 30), (227, 23), (236, 30)], NAVY)
    # the freighter heeled over on the reef, the surf breaking on it
    p.poly([(280, 120), (296, 112), (326, 118), (308, 128)], shade(STONE, 0.55))
    p.parts.append('<g transform="rotate(-14 320 110)">')
    p.path("M284 100 L364 100 L354 118 L292 118 Z", BRICK)
    p.rect(332, 82, 22, 18, CREAM)
    p.rect(300, 88, 26, 12, OCHRE)
    p.rect(342, 68, 6, 14, NAVY)
    p.parts.append("</g>")
    p.stroke("M276 124 q30 -8 80 0", CREAM, 2.4, opacity=0.8)
    # the headline band, the ticker under it, the live mark
    p.rect(0, 222, 392, 32, PAPER, line=False)
    p.rect(0, 222, 70, 32, BRICK, line=False)
    p.circle(16, 238, 5, CREAM, line=False)
    for lx, lw in ((84, 120), (214, 70), (294, 84)):
        p.rect(lx, 234, lw, 8, shade(PAPER, 0.55), rx=3, line=False)
    p.rect(0, 254, 392, 18, NAVY, line=False)
    for lx in range(12, 392, 64):
        p.rect(lx, 260, 44, 6, tint(NAVY, 0.45), rx=2, line=False)
    p.circle(372, 14, 6, BRICK, line=False)


def screen_of(p, source, w, h, x, y, sw, sh):
    """Draws the part `source` (w x h units) stretched over the screen (x, y, sw, sh)."""
    inner = Pic(w, h)
    DRAWINGS[source][3](inner)
    p.parts.append('<g transform="translate(%s %s) scale(%s %s)">%s</g>' % (
        n(x), n(y), "%.4f" % (sw / w), "%.4f" % (sh / h), "".join(inner.parts)))


@drawing(C2 + "m2_tv", 200, 140)
def m2_tv(p):
    # The living room's television, on and showing the harbour news.
    p.rect(20, 10, 160, 100, NAVY, rx=10)
    screen_of(p, "news_broadcast", 392, 272, 32, 20, 136, 80)
    p.rect(60, 110, 80, 24, WOOD, rx=4)
    p.line(70, 10, 50, 0, SLATE, 3)
    p.line(130, 10, 150, 0, SLATE, 3)


@drawing(C2 + "m2_tv_pop", 520, 520)
def m2_tv_pop(p):
    # The television close: the harbour news playing; the knob below turns up its sound.
    p.rect(4, 4, 512, 512, "#3a3236", rx=20)
    p.rect(40, 60, 440, 320, NAVY, rx=24)
    screen_of(p, "news_broadcast", 392, 272, 64, 84, 392, 272)
    p.rect(64, 84, 392, 272, "none", line=shade(NAVY, 0.8))
    p.rect(180, 380, 160, 60, WOOD, rx=6)


@drawing(C2 + "m2_tv_knob", 120, 80)
def m2_tv_knob(p):
    # The television's tuning knob on its plate.
    p.rect(6, 6, 108, 68, SLATE, rx=10)
    for i in range(9):
        a = math.pi * (0.85 + i * 0.1625)
        p.line(60 + 28 * math.cos(a), 44 + 28 * math.sin(a), 60 + 33 * math.cos(a), 44 + 33 * math.sin(a), CREAM, 2)
    p.circle(60, 44, 22, shade(STONE, 0.8))
    p.circle(60, 44, 16, STONE, line=False)
    p.line(60, 44, 60, 26, CREAM, 4)


@part("m2_frame_wood", 140, 100)
def m2_frame_wood(p):
    p.rect(4, 4, 132, 92, OCHRE, rx=3)
    p.rect(14, 14, 112, 72, shade(OCHRE, 0.8), line=False)
    p.rect(20, 20, 100, 60, "#4a4d55", line=shade(OCHRE, 0.6))
    p.line(70, 4, 70, -6, shade(STONE, 0.7), 2)


@drawing(C2 + "m2_frame_empty", 140, 100)
def m2_frame_empty(p):
    # A gilt frame on the wall with nothing in it: a paler square where a photo hung.
    m2_frame_wood(p)
    p.rect(30, 28, 80, 44, "#5a5d66", line=False)
    p.stroke("M34 32 L46 44 M104 66 L94 56", tint("#5a5d66", 0.3), 2)


@drawing(C2 + "m2_frame_photo", 100, 60)
def m2_frame_photo(p):
    # The old photo as it hangs in the frame.
    p.rect(0, 0, 100, 60, PAPER, line=False)
    p.rect(6, 5, 88, 50, SKY, line=False)
    p.poly([(6, 42), (94, 38), (94, 55), (6, 55)], "#2f4a66", line=False)
    for x, c in ((38, NAVY), (62, BRICK)):
        p.circle(x, 22, 7, SAND, line=False)
        p.rect(x - 8, 29, 16, 22, c, rx=4, line=False)


@drawing(C2 + "m2_frame_pop", 600, 800)
def m2_frame_pop(p):
    # The frame seen close: the wall round it, the nail it hangs from, its empty back board.
    p.rect(4, 4, 592, 792, "#5c5f66", rx=18)
    for y in range(60, 800, 120):
        p.line(4, y, 596, y, shade("#5c5f66", 0.9), 2)
    p.rect(4, 640, 592, 156, shade(WOOD, 0.8), rx=18)
    p.circle(300, 150, 7, SLATE)
    p.stroke("M300 150 L180 225 M300 150 L420 225", shade(STONE, 0.6), 3)
    p.rect(150, 220, 300, 240, OCHRE, rx=6)
    p.rect(168, 238, 264, 204, shade(OCHRE, 0.8), line=False)
    p.rect(184, 254, 232, 172, "#45474d", line=shade(OCHRE, 0.6))
