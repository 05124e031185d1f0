"""Chapter 1, the hidden room: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C1, CREAM, NAVY, OCHRE, PAPER, SAND, SLATE, STONE, TEAL, WOOD, drawing, shade, tint
from ..pieces import H, W, X0, X1, closeup, contact, lamp_glow, rug, room


@drawing(C1 + "m1_hiddenroom", W, H, beyond=True)
def m1_hiddenroom(p):
    room(p, "#3e3e4a", "#33302c", ceiling="#2e2e38", horizon=900)
    for row in range(11):
        for x in range(X0 - 20 + (row % 2) * 50, X1, 100):
            p.rect(x, 130 + row * 70, 98, 68, "#474755", line="#34343f")
    # the professor's wall unit: the box on its top, the records and the phonograph in its left
    # bays, the radio and its speaker in its right ones, the computer on the desk before it
    wood = WOOD
    p.rect(112, 374, 336, 14, tint(wood, 0.08))  # the top, the box stands on it
    p.rect(24, 388, 440, 324, shade(wood, 0.75))
    for y in (533, 663):
        p.rect(34, y, 188, 10, tint(wood, 0.08))
    for y in (593, 693):
        p.rect(236, y, 218, 10, tint(wood, 0.08))
    p.rect(34, 398, 188, 135, shade(wood, 0.45), line=False)
    p.rect(34, 543, 188, 120, shade(wood, 0.45), line=False)
    p.rect(236, 398, 218, 195, shade(wood, 0.45), line=False)
    p.rect(236, 603, 218, 90, shade(wood, 0.45), line=False)
    p.rect(222, 388, 14, 324, shade(wood, 0.7))
    p.rect(24, 673, 198, 39, shade(wood, 0.6), line=False)
    p.rect(236, 703, 218, 9, shade(wood, 0.6), line=False)
    # the desk: its top at the computer's foot, its legs to the floor
    p.rect(120, 826, 380, 14, wood)
    p.rect(134, 840, 352, 20, shade(wood, 0.8))
    for x in (140, 470):
        p.rect(x, 860, 12, 44, shade(wood, 0.7))
    contact(p, 310, 904, 200, 8)
    # the slip pinned above the box; maps on the wall
    p.circle(110, 170, 4, BRICK)
    p.rect(470, 140, 140, 110, PAPER, rx=2)
    p.stroke("M482 175 Q518 158 550 190 T600 182", BRICK, 3)
    p.circle(526, 210, 5, BRICK)
    p.rect(490, 300, 110, 150, SAND, rx=2)
    p.stroke("M505 330 H585 M505 360 H570 M505 390 H580", shade(SAND, 0.6), 3)
    rug(p, 300, 1164, 360, 70, "#4a3a44")  # a worn rug
    # a wall lamp between the slip and the title, its light clear of both
    p.rect(196, 196, 34, 20, SLATE, rx=4)
    p.path("M188 216 L238 216 L226 242 L200 242 Z", OCHRE)
    lamp_glow(p, 213, 232, 70, strength=0.2)


@drawing(C1 + "m1_paperslip", 160, 70)
def m1_paperslip(p):
    p.poly([(6, 10), (150, 4), (154, 62), (10, 66)], PAPER)


@drawing(C1 + "m1_box", 300, 120)
def m1_box(p):
    p.rect(6, 10, 288, 104, WOOD, rx=8)
    p.rect(20, 24, 260, 76, shade(WOOD, 0.8), rx=6)
    for x in (6, 282):
        p.rect(x, 10, 12, 104, OCHRE, rx=3)


@drawing(C1 + "m1_box_lid", 300, 20)
def m1_box_lid(p):
    p.rect(2, 2, 296, 16, shade(WOOD, 0.85), rx=6)
    p.rect(130, 4, 40, 12, OCHRE, rx=3)


@drawing(C1 + "m1_box_open", 300, 70)
def m1_box_open(p):
    # The lid thrown back: its lighter inside shows above the box, the latch hanging free.
    p.poly([(14, 66), (30, 6), (270, 6), (286, 66)], shade(WOOD, 0.9))
    p.poly([(28, 62), (40, 14), (260, 14), (272, 62)], tint(WOOD, 0.3), line=False)
    for x in (90, 150, 210):
        p.line(x, 16, x + (x - 150) * 0.1, 60, shade(tint(WOOD, 0.3), 0.8), 2)
    p.rect(136, 52, 28, 16, OCHRE, rx=3)


@drawing(C1 + "m1_wheel", 60, 80)
def m1_wheel(p):
    p.rect(6, 4, 48, 72, CREAM, rx=8)
    p.rect(6, 4, 48, 14, tint(STONE, 0.4), rx=8, line=False)
    p.rect(6, 62, 48, 14, tint(STONE, 0.4), rx=8, line=False)


@drawing(C1 + "m1_doc", 120, 90)
def m1_doc(p):
    p.rect(20, 8, 80, 76, SAND)
    p.rect(14, 4, 80, 76, PAPER)
    for y in (20, 32, 44, 56):
        p.line(24, y, 84, y, shade(PAPER, 0.6), 2)
    p.circle(78, 66, 8, BRICK)


@drawing(C1 + "m1_radio", 120, 90)
def m1_radio(p):
    # A valve radio in a wooden case: the cloth of its speaker behind a fretted ring, the tuning
    # dial's scale and needle, its two knobs, the aerial drawn out at its back.
    p.line(60, 18, 90, 2, SLATE, 3)
    p.rect(6, 18, 108, 66, WOOD, rx=10)
    p.rect(6, 18, 108, 8, tint(WOOD, 0.15), rx=6, line=False)
    p.circle(40, 52, 20, SAND)
    for y in range(38, 68, 5):  # the speaker's cloth
        p.line(24, y, 56, y, shade(SAND, 0.8), 1.2)
    for r in (8, 14):
        p.circle(40, 52, r, "none", line=shade(SAND, 0.6))
    p.rect(68, 32, 38, 16, CREAM, rx=3)
    for x in range(72, 104, 5):  # the dial's scale and its needle
        p.line(x, 35, x, 39, shade(CREAM, 0.6), 1)
    p.line(86, 34, 88, 46, BRICK, 1.5)
    for x in (80, 96):
        p.circle(x, 64, 6, OCHRE)
        p.line(x, 60, x, 64, shade(OCHRE, 0.6), 1.5)
    for x in (16, 104):
        p.rect(x - 4, 82, 8, 5, shade(WOOD, 0.6), rx=2)


@drawing(C1 + "m1_speaker", 120, 70)
def m1_speaker(p):
    p.rect(10, 6, 100, 58, shade(WOOD, 0.85), rx=8)
    for x in (38, 82):
        p.circle(x, 35, 20, NAVY)
        p.circle(x, 35, 8, SLATE)


@drawing(C1 + "m1_phonograph", 120, 70)
def m1_phonograph(p):
    # The professor's gramophone: its wooden case with the crank at its side, a record on the
    # turntable under the tone arm, the brass horn flaring up from the back.
    for x in (20, 84):
        p.rect(x, 62, 8, 6, shade(WOOD, 0.6), rx=2)
    p.rect(14, 40, 84, 24, WOOD, rx=4)
    p.rect(22, 46, 68, 13, shade(WOOD, 0.8), rx=3, line=False)
    p.stroke("M98 52 L108 56 L108 62", shade(STONE, 0.8), 2.5)  # the crank
    p.circle(108, 63, 3, shade(WOOD, 0.6))
    p.ellipse(52, 40, 32, 7, "#1b1b22")  # the record and its grooves
    p.ellipse(52, 40, 22, 4.6, "none", line="#34343e")
    p.ellipse(52, 40, 7, 2, BRICK, line=False)
    p.path("M82 38 Q82 26 90 20 L108 4 Q122 10 116 26 L102 28 Q92 30 88 38 Z", OCHRE)  # the horn
    p.ellipse(112, 15, 6, 11, shade(OCHRE, 0.6), line=False, opacity=0.8)
    p.stroke("M84 30 Q96 20 104 10", tint(OCHRE, 0.5), 2, 0.8)
    p.stroke("M86 37 L66 40", STONE, 3)  # the tone arm on the record
    p.circle(86, 37, 3, SLATE)


@drawing(C1 + "m1_computer", 160, 100)
def m1_computer(p):
    p.rect(30, 4, 100, 70, SLATE, rx=6)
    p.rect(40, 12, 80, 52, TEAL, line=False)
    p.rect(70, 74, 20, 10, shade(SLATE, 0.8))
    p.rect(20, 84, 120, 12, PAPER, rx=3)


closeup(C1 + "m1_radio_pop", "m1_radio", 120, 90)
closeup(C1 + "m1_phonograph_pop", "m1_phonograph", 120, 70)


@drawing(C1 + "m1_folded_letter", 200, 100)
def m1_folded_letter(p):
    # A folded letter lying in the box, its lines showing at the fold.
    p.rect(10, 10, 180, 80, PAPER, rx=4)
    p.path("M10 10 L100 56 L190 10", "none", line=shade(PAPER, 0.7))
    for y, w in ((66, 120), (76, 90)):
        p.line(40, y, 40 + w, y, shade(PAPER, 0.55), 2.5)
    p.circle(100, 56, 9, BRICK)
