"""Chapter 2, the cliff: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C2, CREAM, NAVY, OCHRE, PAPER, SAGE, SLATE, STONE, drawing, shade
from ..pieces import H, W, X0, Y1, outdoor
from .common import sea


@drawing(C2 + "m2_cliff", W, H, beyond=True)
def m2_cliff(p):
    # From the cliff's top: the sea far below to the horizon, the reef where the ship struck
    # and broke, the cliff's grassy edge and rocks in the foreground.
    outdoor(p, "#3a4766", "#2f4a66", horizon=300, night=True)
    sea(p, 300, H)
    p.circle(140, 160, 36, CREAM, line=False)
    for i, y in enumerate(range(316, 600, 26)):  # the moon's glints on the water
        w = 18 + i * 5
        p.line(140 - w / 2 + (i % 2) * 8, y, 140 + w / 2 + (i % 2) * 8, y, CREAM, 2.5, 0.35)
    # the reef breaking the sea under the wreck, foam round it
    p.poly([(130, 430), (200, 404), (300, 414), (420, 398), (500, 424), (520, 440), (110, 444)], "#3d3a34")
    for x in (150, 260, 380, 480):
        p.stroke("M%d 440 q14 -8 28 0 t28 0" % (x - 28), CREAM, 3, 0.7)
    # the cliff's edge
    p.poly([(X0, 640), (180, 600), (300, 660), (360, 760), (300, 900), (340, H), (360, Y1), (X0, Y1)], "#5a5448")
    p.poly([(X0, 646), (180, 600), (300, 660), (250, 700), (X0, 700)], SAGE)
    for x, y in ((40, 760), (120, 840), (60, 980), (200, 1060), (90, 1200), (-60, 900)):
        p.poly([(x, y), (x + 40, y - 20), (x + 70, y + 6), (x + 30, y + 24)], shade("#5a5448", 0.85))
    for x, y, r in ((470, 720, 40), (540, 760, 30), (420, 780, 24), (600, 1000, 50), (470, 1180, 36)):
        p.circle(x, y, r, "#4a453c")
        p.stroke("M%d %d q%d -10 %d 0" % (x - r, y + r * 0.6, r, r * 2), CREAM, 3, 0.6)


@drawing(C2 + "m2_wreck", 300, 120)
def m2_wreck(p):
    # The cargo ship struck on the reef: her hull heeled over, the bow up, a broken mast, the
    # wheelhouse askew; the sea breaking white along her side.
    p.path("M18 96 L40 62 L250 36 Q284 32 292 44 L276 88 Q160 104 18 96 Z", shade(BRICK, 0.85))
    p.path("M40 62 L250 36 Q284 32 292 44 L288 52 Q170 62 46 74 Z", "#2f2f36")  # the deck's edge
    p.line(60, 80, 270, 56, shade(BRICK, 0.6), 2)
    p.poly([(150, 48), (206, 40), (212, 8), (160, 14)], PAPER)  # the wheelhouse
    for x, y in ((168, 20), (190, 17)):
        p.rect(x, y, 12, 10, NAVY, line=False)
    p.line(110, 56, 96, 4, SLATE, 5)  # the mast, snapped
    p.line(96, 4, 126, 14, SLATE, 4)
    p.stroke("M110 56 L60 70 M96 10 L40 66", STONE, 1.5, 0.8)  # its stays trailing
    p.rect(236, 24, 26, 14, OCHRE, rx=2)  # cargo crates on the tilted deck
    p.rect(212, 30, 22, 12, shade(OCHRE, 0.8), rx=2)
    p.path("M0 104 Q40 90 80 100 T160 98 T240 92 T300 100 V120 H0 Z", CREAM, line=False, opacity=0.75)
