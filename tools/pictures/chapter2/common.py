"""Chapter 2: pieces and pictures its places share."""

from ..base import BRICK, C2, CREAM, NAVY, OCHRE, PAPER, SAGE, drawing, shade, tint
from ..pieces import W, lamp_glow
from ..portraits import SKIN


def sea(p, top, bottom, color="#2f4a66"):
    p.rect(0, top, W, bottom - top, color, line=False)
    for i in range(8):
        y = top + 20 + i * (bottom - top - 30) / 8
        x0 = (i * 83) % 200
        p.stroke("M%d %d q20 -8 40 0 t40 0" % (x0, y), tint(color, 0.25), 3, 0.7)
        p.stroke("M%d %d q20 -8 40 0 t40 0" % (x0 + 320, y + 10), tint(color, 0.25), 3, 0.7)


def lighthouse_tower(p, x, base, h, s=1.0, lit=True):
    w0, w1 = 60 * s, 40 * s
    p.poly([(x - w0, base), (x - w1, base - h), (x + w1, base - h), (x + w0, base)], PAPER)
    for k in (0.25, 0.55):
        y = base - h * k
        p.poly([(x - w0 + (w0 - w1) * k - 1, y), (x + w0 - (w0 - w1) * k + 1, y),
                (x + w0 - (w0 - w1) * (k + 0.12), y - h * 0.12), (x - w0 + (w0 - w1) * (k + 0.12), y - h * 0.12)],
               BRICK, line=False)
    p.rect(x - w1 - 6 * s, base - h - 10 * s, (w1 + 6 * s) * 2, 10 * s, NAVY)
    # its lamp room: lit, or dark glass while the light is out
    p.rect(x - w1 * 0.7, base - h - 50 * s, w1 * 1.4, 40 * s, OCHRE if lit else "#3a4256")
    p.poly([(x - w1, base - h - 50 * s), (x, base - h - 80 * s), (x + w1, base - h - 50 * s)], NAVY)


def street_lamp(p, x, base, h=380):
    p.rect(x - 6, base - h, 12, h, NAVY)
    p.rect(x - 20, base - h - 40, 40, 44, OCHRE, rx=6)
    lamp_glow(p, x, base - h - 18, 90, OCHRE, 0.22)


@drawing(C2 + "m2_parklight_solved", 120, 120)
def m2_parklight_solved(p):
    lamp_glow(p, 60, 60, 58, OCHRE, 0.3)
    p.circle(60, 60, 40, SAGE)
    p.stroke("M40 60 L54 74 L82 44", CREAM, 9)


def standing(p, coat, hair, skin=SKIN, cap=None, moustache=False, beard=False, buttons=False, long_hair=False,
             skirt=False):
    """A person standing, 80 x 170 units, in the people's flat style of the street scenes."""
    legs = shade(coat, 0.6)
    if skirt:
        p.path("M18 104 L62 104 L68 146 H12 Z", shade(coat, 0.85))
        for x in (28, 42):
            p.rect(x, 144, 10, 20, shade(skin, 0.9), rx=3)
    else:
        for x in (26, 44):
            p.rect(x, 110, 12, 54, legs, rx=3)
    for x in (24, 42):
        p.rect(x, 160, 16, 8, "#2a2a2e", rx=3)
    p.path("M16 56 Q20 46 40 44 Q60 46 64 56 L66 116 H14 Z", coat)
    p.poly([(34, 46), (40, 58), (46, 46)], PAPER)
    if buttons:
        for y in (66, 80, 94):
            p.circle(40, y, 2.5, OCHRE, line=False)
    p.path("M16 58 Q8 80 12 104 L20 104 Q20 84 24 70 Z", shade(coat, 0.9))
    p.path("M64 58 Q74 72 70 92 L62 92 Q62 78 58 70 Z", shade(coat, 0.9))
    p.circle(16, 106, 5, skin)
    p.rect(35, 34, 10, 12, shade(skin, 0.9), line=False)
    if long_hair:
        p.path("M24 20 Q26 4 40 4 Q54 4 56 20 L58 46 H22 Z", hair)
    p.ellipse(40, 24, 13, 15, skin)
    if beard:
        p.path("M27 26 Q30 42 40 42 Q50 42 53 26 Q48 34 40 34 Q32 34 27 26 Z", hair)
    if moustache:
        p.path("M33 31 Q40 27 47 31 Q40 33 33 31 Z", hair)
    if cap:
        p.rect(24, 6, 32, 12, cap, rx=4)
        p.rect(22, 15, 36, 5, shade(cap, 0.6), rx=2)
        p.circle(40, 11, 3, OCHRE, line=False)
    else:
        p.path("M27 20 Q28 8 40 8 Q52 8 53 20 Q46 13 40 14 Q32 14 27 20 Z", hair)
    p.circle(35, 25, 1.8, NAVY, line=False)
    p.circle(45, 25, 1.8, NAVY, line=False)
