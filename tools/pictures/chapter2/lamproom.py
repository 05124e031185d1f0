"""Chapter 2, the lamp room: its background, its objects, their close-ups and opened looks."""

import math

from ..base import (BRICK, C2, CREAM, NAVY, NIGHT, OCHRE, PAPER, SAGE, SLATE, STONE, WOOD, drawing, n, shade,
    tint)
from ..pieces import H, W, X0, X1, Y0, Y1, lamp_glow


LENS = (290, 250)  # the great lamp's lens in the lamp room; its darkness circles it


def fresnel_lens(p, cx, cy, s=1.0, lit=False):
    """The lighthouse's great lamp: a beehive of glass rings on a brass drum."""
    glass = tint(OCHRE, 0.55) if lit else "#9fb3c0"
    ring = shade(OCHRE, 0.8) if lit else "#6f8494"
    p.rect(cx - 70 * s, cy + 70 * s, 140 * s, 22 * s, shade(OCHRE, 0.75), rx=4 * s)
    p.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        n(cx - 64 * s), n(cy + 72 * s), n(cx - 86 * s), n(cy - 40 * s), n(cx), n(cy - 92 * s),
        n(cx + 86 * s), n(cy - 40 * s), n(cx + 64 * s), n(cy + 72 * s)), glass)
    for k in range(1, 6):
        y = cy + 72 * s - k * 28 * s
        half = 64 * s + math.sin(k / 5 * math.pi) * 18 * s - k * 6 * s
        p.line(cx - half, y, cx + half, y, ring, 3 * s)
    p.line(cx, cy - 90 * s, cx, cy + 70 * s, ring, 3 * s)
    p.ellipse(cx, cy - 4 * s, 18 * s, 24 * s, CREAM if lit else "#c9d4da", line=ring)
    p.rect(cx - 8 * s, cy - 108 * s, 16 * s, 18 * s, shade(OCHRE, 0.75), rx=3 * s)
    if lit:
        lamp_glow(p, cx, cy - 4 * s, 150 * s, CREAM, 0.2)


@drawing(C2 + "m2_lamproom", W, H, beyond=True)
def m2_lamproom(p):
    # The lighthouse's lamp room: glass all round on the night sea, the great lamp on its iron
    # pedestal (where the control box hangs once it can be seen), the keeper's desk by the
    # rail and the hatch of the ladder in the floor.
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, NIGHT, line=False)
    # the glazing: sky, the horizon and the sea through every pane
    p.rect(X0, 130, X1 - X0, 300, "#2f3a58", line=False)
    p.rect(X0, 430, X1 - X0, 230, "#2f4a66", line=False)
    for i in range(14):
        p.circle((i * 89) % 600 + 20, 150 + (i * 53) % 230, 2 + i % 2, CREAM, line=False, opacity=0.8)
    p.circle(520, 200, 26, CREAM, line=False)
    for i in range(6):
        y = 450 + i * 34
        p.stroke("M%d %d q20 -8 40 0 t40 0" % ((i * 97) % 260, y), tint("#2f4a66", 0.25), 3, 0.7)
        p.stroke("M%d %d q20 -8 40 0 t40 0" % ((i * 97) % 260 + 330, y + 12), tint("#2f4a66", 0.25), 3, 0.7)
    for x in range(-128, X1 + 1, 128):
        p.rect(x - 7, 120, 14, 560, NAVY, line=False)
    p.rect(X0, 392, X1 - X0, 10, NAVY, line=False)
    # the domed roof and its vent, its ribs going up into the dark above the box
    p.path("M%d 130 L%d 60 Q320 -40 %d 60 L%d 130 Z" % (X0, X0, X1, X1), NAVY)
    p.rect(X0, Y0, X1 - X0, 40 - Y0, shade(NAVY, 0.85), line=False)
    for x in range(-60, X1, 140):
        p.line(320 + (x - 320) * 0.3, Y0, x, 60, shade(NAVY, 0.7), 4)
    p.rect(X0, 118, X1 - X0, 16, shade(NAVY, 0.8), line=False)
    # the parapet wall under the glass and the floor
    p.rect(X0, 660, X1 - X0, 70, SLATE, line=False)
    p.line(X0, 660, X1, 660, shade(SLATE, 0.7), 4)
    p.rect(X0, 730, X1 - X0, Y1 - 730, "#3a3f4c", line=False)
    for i in range(-7, 8):
        p.line(320 + i * 40, 730, 320 + i * 40 + i * 110 * (Y1 - 730) / (H - 730), Y1, shade("#3a3f4c", 0.85), 2)
    # the pedestal, the lens on it
    cx, cy = LENS
    p.rect(cx - 40, cy + 90, 80, 520, "#2a3040")
    p.rect(cx - 70, 800, 140, 24, shade("#2a3040", 0.8))
    fresnel_lens(p, cx, cy)
    # the keeper's desk by the rail, for the logbook
    p.rect(300, 846, 200, 18, WOOD)
    p.rect(310, 864, 14, 130, shade(WOOD, 0.8))
    p.rect(476, 864, 14, 130, shade(WOOD, 0.8))
    p.rect(324, 872, 152, 40, shade(WOOD, 0.9))
    p.rect(376, 884, 48, 8, OCHRE, rx=3)
    # the ladder's hatch and its rail
    p.poly([(40, 930), (210, 930), (230, 1010), (20, 1010)], "#1c202a")
    for y in (950, 975, 1000):
        p.line(70, y, 180, y, WOOD, 5)
    p.line(30, 930, 30, 860, STONE, 5)
    p.line(220, 930, 220, 860, STONE, 5)
    p.line(30, 864, 220, 864, STONE, 5)


DARK = "#07080c"


@drawing(C2 + "m2_darkness", 420, 420)
def m2_darkness(p):
    # The unlit lamp room: pitch dark, but for a faint circle about the great lamp, its glass
    # and brass just made out. Its edge is the darkness that the scene lays round it.
    p.parts.append('<defs><radialGradient id="lampdark" gradientUnits="userSpaceOnUse" cx="210" cy="210" r="200">'
                   '<stop offset="0" stop-color="%s" stop-opacity="0.8"/>'
                   '<stop offset="0.45" stop-color="%s" stop-opacity="0.84"/>'
                   '<stop offset="0.75" stop-color="%s" stop-opacity="0.93"/>'
                   '<stop offset="1" stop-color="%s" stop-opacity="1"/></radialGradient></defs>' % ((DARK,) * 4))
    p.rect(0, 0, 420, 420, "url(#lampdark)", line=False)


@drawing(C2 + "m2_controlbox", 260, 200)
def m2_controlbox(p):
    p.rect(10, 10, 240, 180, SLATE, rx=10)
    p.rect(28, 28, 204, 100, shade(SLATE, 0.8), rx=6)
    for i, c in enumerate((BRICK, OCHRE, SAGE)):
        p.circle(70 + i * 60, 78, 18, c)
    p.rect(40, 146, 180, 24, NAVY, rx=6)


@drawing(C2 + "m2_desk_logbook", 140, 90)
def m2_desk_logbook(p):
    # The lighthouse's logbook: a worn blue book with an anchor on its cover.
    p.rect(14, 10, 116, 74, tint(PAPER, 0.2), rx=3)
    p.rect(8, 6, 116, 74, "#34507a", rx=4)
    p.rect(8, 6, 14, 74, shade("#34507a", 0.8), rx=3, line=False)
    p.circle(72, 28, 5, "none", line=OCHRE)
    p.line(72, 33, 72, 62, OCHRE, 3.5)
    p.line(62, 40, 82, 40, OCHRE, 3)
    p.stroke("M56 52 Q60 64 72 64 Q84 64 88 52", OCHRE, 3.5)
