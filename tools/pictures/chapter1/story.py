"""Chapter 1: its title card, its films, its map and the quick-move map's places."""

from ..base import (BRICK, C1, CREAM, DRAWINGS, NAVY, NIGHT, OCHRE, PAPER, SAND, STONE, TEAL, WOOD, drawing, shade,
    tint)
from ..pieces import (H, PLACE, W, X0, X1, Y0, Y1, card_backdrop, contact, door, lamp_glow, medal, outdoor, place,
    plan, room, tree, window)
from ..portraits import SKIN, standing


@drawing(C1 + "card_chapter1", 240, 240)
def card_chapter1(p):
    # The first chapter's card: the study's door locked from inside, a spare key before it.
    p.circle(120, 120, 112, NIGHT, line=OCHRE)
    door(p, 80, 50, 80, 140)
    p.circle(140, 124, 6, OCHRE)
    p.rect(137, 128, 6, 12, NAVY, line=False)
    p.embed(DRAWINGS["m1_spare_key"][3], 120, 80, 86, 180, 0.6)


def manor(p, cx, base, s=1.0, lit=(3,), dawn=False):
    """The professor's manor on its rise: gabled roof, chimneys, a row of windows (those in
    `lit` warm, the study the fourth), its door and steps."""
    wall, roof = ("#4a4350", "#3a3342") if dawn else ("#3a3442", "#2c2633")
    w, h = 400 * s, 240 * s
    x = cx - w / 2
    p.rect(x + w * 0.12, base - h - 120 * s, 36 * s, 90 * s, roof)  # chimneys
    p.rect(x + w * 0.78, base - h - 110 * s, 36 * s, 80 * s, roof)
    p.rect(x, base - h, w, h, wall)
    p.poly([(x - 20 * s, base - h + 8 * s), (cx, base - h - 140 * s), (x + w + 20 * s, base - h + 8 * s)], roof)
    p.poly([(cx - 46 * s, base - h - 40 * s), (cx, base - h - 84 * s), (cx + 46 * s, base - h - 40 * s)],
           shade(roof, 0.8))
    for i, wx in enumerate((0.1, 0.3, 0.6, 0.8)):
        for row in (0.18, 0.55):
            on = i in lit and row > 0.5
            p.rect(x + w * wx, base - h + h * row, 44 * s, 58 * s, OCHRE if on else NAVY, rx=2)
    p.rect(cx - 30 * s, base - 120 * s, 60 * s, 120 * s, shade(WOOD, 0.6))
    p.rect(cx - 50 * s, base - 6 * s, 100 * s, 10 * s, shade(wall, 0.8))


@drawing(C1 + "m1_film_start", W, H, beyond=True)
def m1_film_start(p):
    # The opening: the manor on its rise on a still night, the moon over it, one window lit (the
    # study's); the sky's middle left calm for the chapter's title written over it.
    outdoor(p, "#1c2236", "#263322", horizon=900, night=True)
    p.circle(480, 220, 50, CREAM, line=False, opacity=0.9)
    p.circle(462, 208, 9, tint(SAND, 0.5), line=False)
    p.path("M%d 900 Q160 760 320 780 Q480 760 %d 900 Z" % (X0, X1), "#2b3a28")  # the rise
    for x, sc in ((60, 1.2), (600, 1.0), (X0 + 20, 1.1), (W + 80, 1.0)):
        tree(p, x, 860, sc, leaf="#2f4630")
    manor(p, 320, 860, 0.9)
    p.poly([(300, 860), (340, 860), (420, Y1), (220, Y1)], shade(SAND, 0.55))  # the drive
    for x in range(X0, X1, 40):  # the garden's railings
        p.line(x, 960, x, 1010, "#1b1f2a", 4)
    p.line(X0, 970, X1, 970, "#1b1f2a", 4)
    p.rect(X0, Y0, X1 - X0, 330 - Y0, NAVY, line=False, opacity=0.3)


@drawing(C1 + "m1_end_sense", W, H, beyond=True)
def m1_end_sense(p):
    # The Head's ending: dawn over the manor, the police car at the gate, its lamp turning;
    # Inspector Li leads Chen Ming to it, the case closed.
    outdoor(p, "#4a5478", "#34442f", horizon=860)
    p.parts.append('<defs><linearGradient id="dawn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                   'stop-color="#c99a6a" stop-opacity="0"/><stop offset="1" stop-color="#c99a6a" '
                   'stop-opacity="0.75"/></linearGradient></defs>')
    p.rect(X0, 560, X1 - X0, 300, "url(#dawn)", line=False)  # the dawn low over the roofs
    p.path("M%d 860 Q160 740 320 760 Q480 740 %d 860 Z" % (X0, X1), "#3b4a35")
    manor(p, 320, 820, 0.8, lit=(), dawn=True)
    p.poly([(300, 820), (340, 820), (440, Y1), (200, Y1)], shade(SAND, 0.7))
    for x in range(X0, X1, 40):
        if not 180 < x < 460:
            p.line(x, 930, x, 990, "#262a34", 4)
    p.line(X0, 942, 180, 942, "#262a34", 4)
    p.line(460, 942, X1, 942, "#262a34", 4)
    for x in (180, 460):  # the gate's posts, its wings open
        p.rect(x - 12, 890, 24, 110, STONE)
    p.embed(DRAWINGS["m2_police_car"][3], 220, 120, 350, 930, 1.1)
    lamp_glow(p, 471, 948, 60, "#6a8ad0", 0.35)
    contact(p, 470, 1064, 130, 10)
    p.embed(DRAWINGS["m2_officer_li"][3], 80, 170, 170, 900, 1.0)
    p.embed(chen_ming, 80, 170, 250, 904, 0.98)
    contact(p, 250, 1072, 70, 7)


def chen_ming(p):
    # Chen Ming, the professor's nephew, head down in his grey coat.
    standing(p, coat="#6a6e78", hair="#2a2420")


def professor(p):
    # Professor Lin in his armchair, a rug over his knees, awake.
    p.rect(6, 60, 128, 130, BRICK, rx=22)
    p.rect(0, 100, 30, 90, shade(BRICK, 0.85), rx=12)
    p.rect(110, 100, 30, 90, shade(BRICK, 0.85), rx=12)
    p.path("M36 70 Q40 50 70 48 Q100 50 104 70 L108 150 H32 Z", "#5a5f4a")
    p.circle(70, 36, 22, SKIN)
    p.path("M48 30 Q52 8 70 10 Q88 8 92 30 Q80 20 70 22 Q60 20 48 30 Z", "#dedad2")
    p.rect(28, 130, 84, 50, TEAL, rx=8)  # the rug
    p.circle(62, 38, 2.5, NAVY, line=False)
    p.circle(78, 38, 2.5, NAVY, line=False)


@drawing(C1 + "m1_end_sensibility", W, H, beyond=True)
def m1_end_sensibility(p):
    # The Heart's ending: the study at night, the lamp lit again; the professor awake in his
    # armchair, his nephew standing before him, forgiven.
    room(p, "#5e4a3c", "#4a3628", horizon=820)
    window(p, 420, 220, 140, 200, night=True)
    p.rect(X0, 560, X1 - X0, 240, "#524034", line=False)
    p.line(X0, 560, X1, 560, shade("#5e4a3c", 0.7), 4)
    p.rect(40, 600, 90, 220, shade(WOOD, 0.8))  # a side table and the lamp on it, lit
    p.rect(30, 590, 110, 12, WOOD)
    p.embed(DRAWINGS["m1_lamp"][3], 100, 100, 36, 490, 1.0)
    lamp_glow(p, 86, 530, 110, OCHRE, 0.25)
    p.ellipse(320, 930, 280, 70, BRICK)
    p.ellipse(320, 930, 210, 50, OCHRE, opacity=0.6)
    p.embed(professor, 140, 200, 130, 640, 1.3)
    contact(p, 220, 906, 110, 10)
    p.embed(chen_ming, 80, 170, 380, 650, 1.4)
    contact(p, 436, 892, 50, 7)
    lamp_glow(p, 320, 720, 260, OCHRE, 0.06)


drawing(C1 + "m1_medal_sense", 300, 300)(medal("m1_end_sense", 900))
drawing(C1 + "m1_medal_sensibility", 300, 300)(medal("m1_end_sensibility", 760))


def m1_card_scene(p):
    # the manor dark on its rise along the card's foot, one window lit
    p.path("M%d %d V980 Q160 890 320 905 Q480 890 %d 980 V%d Z" % (X0, Y1, X1, Y1), "#151a24")
    for x, sc in ((70, 1.2), (580, 1.0), (X0 + 30, 1.1), (W + 70, 1.0)):
        p.rect(x - 8 * sc, 960 - 120 * sc, 16 * sc, 120 * sc, "#151a24", line=False)
        p.circle(x, 960 - 170 * sc, 70 * sc, "#151a24", line=False)
    manor_shadow = "#1a1f2c"
    p.rect(180, 860, 280, 130, manor_shadow, line=False)
    p.poly([(160, 866), (320, 760), (480, 866)], manor_shadow, line=False)
    p.rect(220, 770, 26, 70, manor_shadow, line=False)
    p.rect(395, 890, 30, 40, OCHRE, line=False, opacity=0.85)
    lamp_glow(p, 410, 910, 60, OCHRE, 0.15)
    # the dark windows and the door of the manor, drawn a shade lighter than its wall
    for x, y in ((215, 890), (290, 890), (215, 945), (395, 945)):
        p.rect(x, y, 30, 40, "#232a3a", line=False)
        p.line(x + 15, y, x + 15, y + 40, manor_shadow, 2)
    p.rect(300, 940, 40, 50, "#232a3a", line=False)
    p.circle(331, 966, 2.5, shade(OCHRE, 0.6), line=False)
    # the path from the door down the rise, between the lawns, to the gate at the card's foot
    p.path("M300 990 H340 Q370 1050 420 1100 Q460 1140 470 %d H370 Q360 1140 330 1100 Q300 1050 300 990 Z" % Y1,
           "#1d2330", line=False)
    # the railings along the foot of the rise, the gate open on the path, a lamp by the gate
    rail = "#0f131b"
    p.line(X0, 1080, 345, 1080, rail, 3)
    p.line(465, 1080, X1, 1080, rail, 3)
    for x in list(range(X0 + 10, 345, 22)) + list(range(470, X1, 22)):
        p.line(x, 1080, x, 1048, rail, 2.5)
        p.poly([(x - 3, 1050), (x, 1042), (x + 3, 1050)], rail, line=False)
    for x in (345, 465):
        p.rect(x - 6, 1030, 12, 60, rail, line=False)
        p.circle(x, 1028, 7, rail, line=False)
    p.rect(496, 990, 5, 90, rail, line=False)
    p.rect(489, 978, 19, 16, OCHRE, line=False, opacity=0.8)
    lamp_glow(p, 498, 986, 46, OCHRE, 0.14)
    # shrubs along the railings and the lawns, in the night's own dark
    for x, y, r in ((60, 1060, 26), (120, 1066, 20), (250, 1062, 24), (560, 1060, 26), (620, 1066, 18)):
        p.circle(x, y, r, "#121722", line=False)
        p.circle(x - r * 0.3, y - r * 0.35, r * 0.45, "#182030", line=False)


drawing(C1 + "m1_card_bg", W, H, beyond=True)(card_backdrop(m1_card_scene))


@drawing(C1 + "m1_map", 500, 700)
def m1_map(p):
    plan(p, [(80, 150, 340, 100, "#7a6452"), (80, 300, 340, 100, "#5d6a72"), (80, 450, 340, 100, "#4f6b48")])


for _src in ("study", "hall", "garden", "corridor", "gazebo", "toilet", "toiletgate", "lab", "artroom",
             "hiddenroom"):
    drawing(C1 + "place_" + _src, *PLACE)(place("m1_" + _src))
