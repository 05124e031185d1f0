"""Chapter 2: pieces and pictures its places share."""

from ..base import BRICK, C2, CREAM, NAVY, OCHRE, PAPER, SAGE, drawing, shade, tint
from ..pieces import H, W, X0, X1, Y1, lamp_glow
from ..portraits import SKIN, standing  # noqa: F401 (the streets' people)


def sea(p, top, bottom, color="#2f4a66"):
    """The sea from its horizon down, as wide as a wide screen shows; bottom H reaches on to
    the foot of a tall one, its waves nearer and larger there."""
    if bottom >= H:
        bottom = Y1
    p.rect(X0, top, X1 - X0, bottom - top, color, line=False)
    p.line(X0, top, X1, top, tint(color, 0.2), 2)
    for i in range(8):
        y = top + 20 + i * (min(bottom, H) - top - 30) / 8
        x0 = (i * 83) % 200
        for x in (x0 - 320, x0, x0 + 320, x0 + 640):
            p.stroke("M%d %d q20 -8 40 0 t40 0" % (x, y + (10 if x in (x0 + 320, x0 - 320) else 0)),
                     tint(color, 0.25), 3, 0.7)
    for i in range(4):  # nearer waves below the box
        y = H + 30 + i * 40
        for x in range(X0 + (i * 57) % 90, X1, 160):
            p.stroke("M%d %d q26 -10 52 0 t52 0" % (x, y), tint(color, 0.25), 3.5, 0.7)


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
