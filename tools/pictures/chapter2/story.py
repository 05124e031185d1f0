"""Chapter 2: its title card, its films, its map and the quick-move map's places."""

from ..base import BRICK, C2, CREAM, DRAWINGS, NAVY, NIGHT, OCHRE, PAPER, SLATE, WOOD, drawing, shade, tint
from ..pieces import H, PLACE, W, X0, X1, Y0, Y1, card_backdrop, contact, lamp_glow, medal, outdoor, place, plan
from .common import lighthouse_tower, sea


@drawing(C2 + "card_chapter2", 240, 240)
def card_chapter2(p):
    # The second chapter's card: the lighthouse gone dark above a stormy sea.
    p.circle(120, 120, 112, NIGHT, line=OCHRE)
    p.parts.append('<clipPath id="disc"><circle cx="120" cy="120" r="104"/></clipPath><g clip-path="url(#disc)">')
    p.rect(0, 170, 240, 70, "#2f4a66", line=False)
    for y in (182, 200, 218):
        p.stroke("M0 %d Q30 %d 60 %d T120 %d T180 %d T240 %d" % (y, y - 8, y, y, y, y), tint("#2f4a66", 0.3), 3)
    lighthouse_tower(p, 120, 176, 90, 0.6, lit=False)
    p.parts.append("</g>")


def fishing_boat(p, x, water, s=1.0, lit=False):
    """A small harbour boat on the water: a curved hull, its wheelhouse, a mast with a light."""
    p.path("M%d %d H%d Q%d %d %d %d H%d Q%d %d %d %d Z" % (
        x - 90 * s, water - 30 * s, x + 100 * s, x + 92 * s, water + 4 * s, x + 60 * s, water + 10 * s,
        x - 70 * s, x - 86 * s, water + 4 * s, x - 90 * s, water - 30 * s), BRICK)
    p.rect(x - 90 * s, water - 30 * s, 190 * s, 8 * s, tint(BRICK, 0.25), line=False)
    p.rect(x - 20 * s, water - 74 * s, 56 * s, 44 * s, PAPER)
    for dx in (-10, 12):
        p.rect(x + dx * s, water - 66 * s, 14 * s, 12 * s, OCHRE if lit else NAVY, line=False)
    p.line(x - 50 * s, water - 30 * s, x - 50 * s, water - 130 * s, SLATE, 4 * s)
    p.circle(x - 50 * s, water - 134 * s, 5 * s, OCHRE if lit else CREAM, line=False)
    p.stroke("M%d %d q18 -6 36 0 t36 0" % (x - 100 * s, water + 14 * s), tint("#23384e", 0.3), 3, 0.8)


@drawing(C2 + "m2_film_start", W, H, beyond=True)
def m2_film_start(p):
    # The opening: the harbour at night, the lighthouse dark on its point, a boat coming in;
    # the sky's middle left calm for the chapter's title written over it.
    outdoor(p, "#1e2740", "#23384e", horizon=700, night=True)
    sea(p, 700, H, "#23384e")
    p.poly([(430, 720), (500, 680), (X1, 660), (X1, 740), (420, 740)], "#2b3430")  # the point
    lighthouse_tower(p, 560, 690, 260, 0.8, lit=False)
    fishing_boat(p, 200, 820, 1.0)
    p.rect(X0, Y0, X1 - X0, 300 - Y0, NAVY, line=False, opacity=0.3)


@drawing(C2 + "m2_end_sensibility", W, H, beyond=True)
def m2_end_sensibility(p):
    # The Heart's ending: the lighthouse burning again, its beam across the night sea, the
    # keeper and his daughter by the lamp's foot, a boat coming home by the light.
    outdoor(p, "#24304c", "#2f4a66", horizon=620, night=True)
    sea(p, 620, H)
    p.poly([(160, 420), (X1, 300), (X1, 420), (160, 440)], CREAM, line=False, opacity=0.14)  # the beam
    p.poly([(X0, 560), (60, 600), (300, 640), (300, 700), (X0, 720)], "#2b3430")
    lighthouse_tower(p, 150, 640, 300, 0.9, lit=True)
    lamp_glow(p, 150, 300, 120, CREAM, 0.25)
    fishing_boat(p, 470, 780, 0.9, lit=True)
    p.embed(DRAWINGS["m2_keeper"][3], 80, 170, 220, 560, 0.8)
    p.embed(DRAWINGS["m2_su_yan"][3], 80, 170, 262, 566, 0.76)
    contact(p, 270, 698, 50, 5)


@drawing(C2 + "m2_end_sense", W, H, beyond=True)
def m2_end_sense(p):
    # The Head's ending: the harbour at night, the police at the pier, the captain's ship held
    # at her mooring; the keeper, found, wrapped in a blanket beside his daughter; the light on
    # the point still dark, to be lit again.
    outdoor(p, "#2a3450", "#2f4a66", horizon=600, night=True)
    sea(p, 600, H)
    p.poly([(X0, 600), (X0, 560), (60, 540), (200, 560), (240, 600)], "#2b3430")
    lighthouse_tower(p, 110, 580, 200, 0.55, lit=False)
    # the captain's ship at the quay, a policeman's lamp on her gangway
    p.path("M300 660 H%d V700 Q560 740 300 730 Z" % X1, shade(BRICK, 0.8))
    p.rect(420, 600, 90, 60, PAPER)
    p.line(360, 660, 360, 520, SLATE, 5)
    # the quay in the foreground, the police car on it
    p.rect(X0, 860, X1 - X0, Y1 - 860, "#4a4540", line=False)
    p.line(X0, 860, X1, 860, shade("#4a4540", 0.7), 4)
    for x in range(X0, X1, 80):
        p.line(x, 860, x - 30, Y1, shade("#4a4540", 0.85), 2)
    p.embed(DRAWINGS["m2_police_car"][3], 220, 120, 330, 760, 1.2)
    lamp_glow(p, 464, 782, 70, "#6a8ad0", 0.35)
    contact(p, 462, 904, 140, 10)
    p.embed(DRAWINGS["m2_officer_li"][3], 80, 170, 250, 710, 0.95)
    contact(p, 288, 874, 36, 5)
    p.embed(DRAWINGS["m2_keeper"][3], 80, 170, 100, 716, 0.92)
    p.path("M108 780 Q140 760 172 780 L176 860 H104 Z", "#8a7a5a", opacity=0.95)  # his blanket
    p.embed(DRAWINGS["m2_su_yan"][3], 80, 170, 160, 722, 0.88)
    contact(p, 160, 876, 70, 6)


drawing(C2 + "m2_medal_sense", 300, 300)(medal("m2_end_sense", 800))
drawing(C2 + "m2_medal_sensibility", 300, 300)(medal("m2_end_sensibility", 560))


def m2_card_scene(p):
    # the harbour's foot of the card: the point and its dark lighthouse, the swell before it
    p.rect(X0, 900, X1 - X0, Y1 - 900, "#141b27", line=False)
    for i in range(6):
        y = 920 + i * 60
        for x in range(X0 + (i * 53) % 80, X1, 150):
            p.stroke("M%d %d q20 -8 40 0 t40 0" % (x, y), "#24324a", 3, 0.8)
    p.poly([(330, 900), (420, 860), (X1, 840), (X1, 900)], "#10151f", line=False)
    p.poly([(474, 860), (484, 790), (528, 790), (538, 860)], "#1a2130", line=False)
    p.rect(478, 770, 56, 22, "#1a2130", line=False)
    p.poly([(474, 770), (506, 750), (538, 770)], "#1a2130", line=False)
    # the lamp room's glass catching the sky, the gallery rail round it, the keeper's window
    for x in (484, 498, 512, 526):
        p.line(x, 772, x, 790, "#2c3a55", 2)
    p.line(472, 792, 540, 792, "#0c1018", 3)
    p.rect(500, 820, 10, 16, "#2a3550", line=False)
    # rocks at the point and the breakwater running out from it, its posts in the swell
    for x, y, r in ((352, 898, 18), (386, 890, 22), (600, 852, 20), (640, 846, 24)):
        p.ellipse(x, y, r, r * 0.55, "#0d1119", line=False)
    p.poly([(330, 900), (180, 930), (172, 944), (330, 916)], "#0e131c", line=False)
    for x, y in ((196, 930), (226, 924), (256, 918), (286, 912)):
        p.rect(x - 3, y - 14, 6, 26, "#0b0f16", line=False)
    # the moon low over the sea, above the card's words, and its path on the water: broken
    # strokes, shorter with the distance
    p.circle(150, 62, 20, tint(CREAM, 0.2), line=False, opacity=0.9)
    p.circle(142, 56, 5, shade(CREAM, 0.9), line=False, opacity=0.5)
    for i in range(8):
        y = 930 + i * 34
        half = 18 + i * 9
        p.line(150 - half, y, 150 - half / 3, y, tint("#24324a", 0.35), 3, 0.7)
        p.line(150 + half / 4, y + 4, 150 + half, y + 4, tint("#24324a", 0.3), 3, 0.6)
    # a boat moored off the breakwater, and a buoy with its small light
    p.path("M60 960 Q100 978 150 960 L142 974 Q100 986 68 974 Z", "#0b0f16", line=False)
    p.line(104, 962, 104, 912, "#0b0f16", 2.5)
    p.line(104, 914, 136, 956, "#0b0f16", 1.5)
    p.poly([(560, 1010), (570, 980), (580, 1010)], "#0d1119", line=False)
    p.circle(570, 976, 4, BRICK, line=False)
    lamp_glow(p, 570, 976, 26, BRICK, 0.2)


drawing(C2 + "m2_card_bg", W, H, beyond=True)(card_backdrop(m2_card_scene))


@drawing(C2 + "m2_map", 500, 700)
def m2_map(p):
    plan(p, [(80, 150, 340, 100, WOOD), (80, 300, 340, 100, "#6d6a66"), (80, 450, 340, 100, "#5a5448")],
         back="#2c3550")


for _src in ("pier", "lighthouse", "cliff", "street1", "street2", "street3", "street4", "park1", "park2", "park3", "park4", "livingroom1",
             "livingroom2", "storage1", "storage2", "basement1", "basement2", "bookstore1", "bookstore2"):
    drawing(C2 + "place_" + _src, *PLACE)(place("m2_" + _src))
