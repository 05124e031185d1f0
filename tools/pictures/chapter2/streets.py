"""Chapter 2, the four streets: its background, its objects, their close-ups and opened looks."""

from ..base import (BRICK, C2, CREAM, DRAWINGS, NAVY, OCHRE, PAPER, PLUM, SAGE, SAND, SKY, SLATE, STONE, TEAL, drawing,
    shade, tint)
from ..pieces import H, W, X0, X1, Y1, contact, lamp_glow, outdoor
from .common import standing, street_lamp


def house_row(p, top, colors, seed=0, lit=()):
    """The row of houses along the far pavement, on from the box's left edge beyond its right
    one (the houses a wide screen shows left of the box are the row's last ones)."""
    x = -20
    i = 0
    while x < X1:
        w = 140 + ((i + seed) * 37) % 60
        h = 260 + ((i + seed) * 53) % 120
        c = colors[(i + seed) % len(colors)]
        p.rect(x, top - h, w, h + 200, c)
        p.poly([(x - 8, top - h), (x + w / 2, top - h - 60), (x + w + 8, top - h)], shade(c, 0.7))
        for wy in (top - h + 50, top - h + 150):
            for wx in (x + 24, x + w - 64):
                lit_one = (i * 3 + int(wx)) % 5 in lit
                p.rect(wx, wy, 40, 56, OCHRE if lit_one else NAVY, rx=2)
        x += w + 6
        i += 1
    x, i = -20, -1
    while x > X0:  # and leftwards
        w = 140 + ((i + seed) * 37) % 60
        h = 260 + ((i + seed) * 53) % 120
        c = colors[(i + seed) % len(colors)]
        x -= w + 6
        p.rect(x, top - h, w, h + 200, c)
        p.poly([(x - 8, top - h), (x + w / 2, top - h - 60), (x + w + 8, top - h)], shade(c, 0.7))
        for wy in (top - h + 50, top - h + 150):
            for wx in (x + 24, x + w - 64):
                p.rect(wx, wy, 40, 56, NAVY, rx=2)
        i -= 1


def street(p, seed, sky="#2f3a58", extra=None, gaps=()):
    """A night street; the centre line's dashes leave out the spans of x in `gaps`."""
    outdoor(p, sky, "#3a3c44", horizon=780, night=True)
    house_row(p, 780, [BRICK, TEAL, PLUM, SLATE, SAND], seed, lit=(1, 3))
    p.rect(X0, 780, X1 - X0, 70, STONE, line=False)
    for x in range(X0, X1, 64):
        p.line(x, 780, x - 6, 850, shade(STONE, 0.85), 2)
    p.line(X0, 850, X1, 850, shade(STONE, 0.7), 4)
    p.rect(X0, 850, X1 - X0, Y1 - 850, "#33353d", line=False)
    for x in range(20 - 120 * 2, X1, 120):
        if not any(a - 4 < x + 60 and x < b + 4 for a, b in gaps):
            p.rect(x, 990, 60, 10, PAPER, line=False, opacity=0.7)
    # the near pavement and its kerb, below the box on a tall screen
    p.rect(X0, 1150, X1 - X0, 16, shade(STONE, 0.8), line=False)
    p.rect(X0, 1166, X1 - X0, Y1 - 1166, STONE, line=False)
    for x in range(X0, X1, 64):
        p.line(x, 1166, x + 8, Y1, shade(STONE, 0.85), 2)
    street_lamp(p, 60 + seed * 40 % 200, 800)
    if extra:
        extra(p)


@drawing(C2 + "m2_street1", W, H, beyond=True)
def m2_street1(p):
    street(p, 0)


@drawing(C2 + "m2_street2", W, H, beyond=True)
def m2_street2(p):
    # The zebra crossing runs from the near kerb across the road below the traffic light:
    # its stripes lie along the road, and the centre line stops short of it on both sides.
    left, right = 200, 440

    def crossing(p):
        p.rect(294, 640, 12, 172, NAVY)  # the light's pole, down to the pavement
        for y in range(864, 1150, 38):
            p.rect(left, y, right - left, 20, PAPER, line=False, opacity=0.8)
    street(p, 2, extra=crossing, gaps=((left, right),))


@drawing(C2 + "m2_street3", W, H, beyond=True)
def m2_street3(p):
    def kerb(p):
        p.rect(X0, 840, X1 - X0, 12, OCHRE, line=False)
        contact(p, 300, 900, 120, 10)  # the car's shadow on the road
    street(p, 4, sky="#2c3552", extra=kerb)


@drawing(C2 + "m2_street4", W, H, beyond=True)
def m2_street4(p):
    def shop(p):
        p.rect(270, 520, 230, 260, SAGE)
        p.rect(290, 600, 190, 150, tint(OCHRE, 0.3))
        for i in range(5):
            p.rect(270 + i * 46, 500, 46, 30, [BRICK, PAPER][i % 2])
        contact(p, 260, 880, 120, 10)  # the police car's shadow, and the officer's
        contact(p, 415, 850, 30, 5)
    street(p, 6, extra=shop)


@drawing(C2 + "m2_trafficlight", 100, 200)
def m2_trafficlight(p):
    p.rect(44, 110, 12, 90, NAVY)
    p.rect(22, 6, 56, 110, NAVY, rx=12)
    p.circle(50, 32, 13, BRICK)
    p.circle(50, 60, 13, shade(OCHRE, 0.7))
    p.circle(50, 88, 13, shade(SAGE, 0.7))


@drawing(C2 + "m2_traffic_pop", 520, 520)
def m2_traffic_pop(p):
    # The crossing's control box opened: the camera's screen holds its last still (the mate's
    # car on the crossing at night, the time along its foot), four keys below it.
    p.rect(4, 4, 512, 512, SLATE, rx=20)
    p.rect(40, 40, 440, 300, NAVY, rx=8)
    p.parts.append('<clipPath id="still"><rect x="56" y="56" width="408" height="268"/></clipPath>'
                   '<g clip-path="url(#still)">')
    p.rect(56, 56, 408, 268, "#1f2a3c", line=False)
    p.rect(56, 56, 408, 110, "#27324a", line=False)  # the houses across the road, dark
    for x in (70, 170, 300, 400):
        p.rect(x, 90, 70, 76, "#2c3850", line=False)
        p.rect(x + 14, 110, 16, 20, OCHRE, line=False, opacity=0.6)
    p.rect(56, 166, 408, 16, "#4a4e58", line=False)  # the far kerb
    p.rect(56, 182, 408, 142, "#2a2c33", line=False)  # the road
    for x in range(150, 380, 38):  # the crossing's stripes
        p.rect(x, 190, 22, 118, PAPER, line=False, opacity=0.55)
    p.embed(DRAWINGS["m2_car"][3], 200, 100, 160, 196, 1.0)
    lamp_glow(p, 356, 250, 40, CREAM, 0.25)  # its lamps caught in the dark
    for y in range(58, 324, 6):  # the screen's lines
        p.line(56, y, 464, y, "#000000", 1, 0.12)
    p.rect(56, 300, 408, 24, "#000000", line=False, opacity=0.45)
    for x, w in ((66, 60), (134, 30), (172, 44), (380, 74)):  # the time and the camera's number
        p.rect(x, 307, w, 10, CREAM, line=False, opacity=0.75)
    p.circle(446, 74, 6, BRICK, line=False)  # the recording lamp
    p.parts.append("</g>")
    p.rect(40, 40, 440, 300, "none", rx=8, line=shade(NAVY, 0.6))
    for i in range(4):
        c = [BRICK, OCHRE, SAGE, STONE][i]
        p.circle(120 + i * 90, 424, 34, shade(SLATE, 0.75))
        p.circle(120 + i * 90, 420, 26, c)
        p.ellipse(112 + i * 90, 410, 10, 6, tint(c, 0.5), line=False)


@drawing(C2 + "m2_record_card", 190, 90)
def m2_record_card(p):
    p.rect(4, 4, 182, 82, PAPER, rx=6)
    p.rect(4, 4, 182, 14, OCHRE, rx=6)


@drawing(C2 + "m2_car", 200, 100)
def m2_car(p):
    p.path("M10 70 Q12 40 40 38 L60 12 H140 L166 38 Q192 40 192 70 Z", BRICK)
    p.poly([(68, 18), (98, 18), (98, 38), (54, 38)], tint(SKY, 0.3))
    p.poly([(104, 18), (134, 18), (150, 38), (104, 38)], tint(SKY, 0.3))
    p.circle(52, 74, 18, NAVY)
    p.circle(150, 74, 18, NAVY)
    p.circle(52, 74, 7, STONE)
    p.circle(150, 74, 7, STONE)


@drawing(C2 + "m2_car_pop", 600, 800)
def m2_car_pop(p):
    # The mate's car seen from behind, at the kerb: its rear window, the boot lid, the lamps and
    # the filler flap on the left wing (the flap and the boot's catch are buttons laid over it).
    p.rect(4, 4, 592, 792, "#2c3552", rx=20)
    p.rect(4, 520, 592, 276, "#33353d", rx=20)
    p.rect(4, 500, 592, 28, STONE, line=False)
    p.ellipse(300, 630, 250, 26, "#232429", line=False)
    p.path("M70 600 V330 Q70 250 150 240 H450 Q530 250 530 330 V600 Z", BRICK)
    p.rect(130, 270, 340, 80, tint(SKY, 0.3), rx=12)
    p.rect(180, 372, 240, 120, shade(BRICK, 0.9), rx=10)
    p.rect(96, 380, 56, 30, OCHRE, rx=6)
    p.rect(448, 380, 56, 30, OCHRE, rx=6)
    p.rect(255, 506, 90, 26, PAPER, rx=4)
    p.rect(70, 560, 460, 40, NAVY, rx=10)
    for x in (120, 480):
        p.rect(x - 34, 598, 68, 40, "#2a2a2e", rx=8)


@drawing(C2 + "m2_fuelcap", 120, 80)
def m2_fuelcap(p):
    p.rect(10, 8, 100, 64, shade(BRICK, 0.85), rx=10)
    p.circle(60, 40, 24, STONE)
    p.circle(60, 40, 12, tint(STONE, 0.3))


@drawing(C2 + "m2_trunk", 120, 80)
def m2_trunk(p):
    p.rect(8, 8, 104, 64, shade(BRICK, 0.9), rx=10)
    p.rect(44, 30, 32, 14, STONE, rx=5)


@drawing(C2 + "m2_trunk_open", 120, 80)
def m2_trunk_open(p):
    # The boot opened with the key ring: its lid swung up out of the way, the empty, carpeted
    # inside under the sill, nothing in it.
    p.rect(8, 8, 104, 64, "#1d1a1c", rx=10)
    p.rect(14, 40, 92, 26, "#3a3436", rx=4, line=False)  # the carpet on its floor
    for x in range(24, 104, 14):
        p.line(x, 42, x - 4, 64, shade("#3a3436", 0.8), 1.5)
    p.rect(8, 4, 104, 12, tint(BRICK, 0.15), rx=5)  # the lid's edge, raised over it
    p.rect(8, 66, 104, 8, shade(BRICK, 0.8), rx=3)  # the sill


@drawing(C2 + "m2_poster", 200, 140)
def m2_poster(p):
    # The insurance advert: an umbrella over a house, pinned to the wall.
    p.rect(6, 6, 188, 128, CREAM, rx=4)
    p.rect(14, 14, 172, 112, tint(SKY, 0.5), line=False)
    p.path("M60 66 Q100 20 140 66 Z", BRICK)
    p.line(100, 40, 100, 106, shade(BRICK, 0.6), 3)
    p.rect(80, 78, 40, 30, PAPER)
    p.poly([(74, 80), (100, 62), (126, 80)], SLATE)
    p.rect(30, 114, 140, 6, SLATE, rx=3, line=False, opacity=0.6)
    for x, y in ((12, 12), (188, 12)):
        p.circle(x, y, 4, BRICK, line=False)


@drawing(C2 + "m2_police_car", 220, 120)
def m2_police_car(p):
    # Officer Li's car: navy and white, its lamp on the roof.
    p.path("M10 80 V62 Q12 54 30 52 L60 26 Q66 22 78 22 H150 Q160 22 168 30 L190 52 Q208 54 210 62 V80 Z", PAPER)
    p.rect(10, 62, 200, 18, NAVY, line=False)
    p.path("M66 50 L80 32 H108 V50 Z M116 50 V32 H148 L162 50 Z", tint(SKY, 0.2))
    # the foot of the siren on the roof (the siren is its own picture)
    p.rect(94, 17, 36, 7, SLATE, rx=2)
    for x in (52, 168):
        p.circle(x, 86, 18, "#2a2a2e")
        p.circle(x, 86, 7, STONE, line=False)


# The police car's siren: a glass dome on its foot; its image's colour tints it.
@drawing(C2 + "m2_siren", 30, 24)
def m2_siren(p):
    p.path("M3 22 V14 Q3 3 15 3 Q27 3 27 14 V22 Z", "#ffffff", line="#9a9a9a")
    p.path("M8 12 Q9 7 14 6", "#ffffff", line=False, opacity=0.6)
    p.rect(1, 19, 28, 5, "#d0d0d0", rx=2)


@drawing(C2 + "m2_officer_li", 80, 170)
def m2_officer_li(p):
    # Inspector Li by his car, as his portrait shows him: slate coat with brass buttons, a cap
    # of the same cloth, a dark moustache; a notebook in hand.
    standing(p, coat=SLATE, hair="#2a2a2a", cap=SLATE, moustache=True, buttons=True)
    p.rect(58, 84, 16, 14, CREAM, rx=2)
