"""Chapter 1, the toilet: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C1, CREAM, NIGHT, OCHRE, PAPER, ROSE, SKY, SLATE, STONE, TEAL, WOOD, drawing, shade, tint
from ..pieces import H, W, X0, X1, Y0, Y1, closeup, contact, rug, window
from .common import MUD, tiles


def mirror(p, x, y, w, h, wall):
    """A mirror in a frame: the tiled wall across the room seen in it, the lamp's gleam."""
    p.rect(x - 10, y - 10, w + 20, h + 20, tint(STONE, 0.3), rx=8)
    p.rect(x, y, w, h, tint(SKY, 0.45), rx=4)
    p.parts.append('<clipPath id="glass"><rect x="%d" y="%d" width="%d" height="%d" rx="4"/></clipPath>'
                   '<g clip-path="url(#glass)">' % (x, y, w, h))
    for gy in range(y + 20, y + h, 28):
        p.line(x, gy, x + w, gy, shade(tint(SKY, 0.45), 0.9), 1.5)
    for gx in range(x + 14, x + w, 28):
        p.line(gx, y, gx, y + h, shade(tint(SKY, 0.45), 0.9), 1.5)
    p.rect(x + w * 0.55, y + h * 0.2, w * 0.36, h * 0.8, TEAL, opacity=0.55)  # a cubicle door behind
    p.poly([(x, y + h * 0.9), (x + w * 0.7, y), (x + w, y), (x + w, y + h * 0.1), (x + w * 0.3, y + h)],
           CREAM, line=False, opacity=0.25)
    p.parts.append("</g>")
    p.rect(x - 6, y + h + 12, w + 12, 10, tint(STONE, 0.4), rx=3)  # its glass shelf, soap on it
    p.rect(x + 12, y + h + 2, 26, 10, ROSE, rx=4)


@drawing(C1 + "m1_toilet", W, H, beyond=True)
def m1_toilet(p):
    wall, floor = "#9aa8ae", "#6d7a80"
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, "#7c8b94", line=False)
    tiles(p, X0, 110, X1 - X0, 700, wall, 48)
    p.rect(X0, 520, X1 - X0, 12, tint(wall, 0.3), line=False)  # a border of lighter tiles
    tiles(p, X0, 810, X1 - X0, Y1 - 810, floor, 64)
    p.rect(X0, Y0, X1 - X0, 110 - Y0, "#6a7780", line=False)
    for y in (-120, -40, 40):  # the ceiling's boards
        p.line(X0, y, X1, y, shade("#6a7780", 0.85), 3)
    p.rect(X0, 796, X1 - X0, 14, shade(wall, 0.8), line=False)
    # the basin on its pedestal under the mirror, a towel on its rail, a bin beside it
    mirror(p, 84, 350, 132, 190, wall)
    p.ellipse(150, 690, 100, 30, PAPER)
    p.ellipse(150, 684, 72, 16, tint(SKY, 0.5), line=False)
    p.rect(142, 652, 16, 26, STONE, rx=3)
    p.rect(130, 700, 40, 110, PAPER)
    contact(p, 150, 812, 46, 6)
    p.rect(14, 580, 10, 90, STONE)
    p.rect(4, 600, 30, 80, BRICK, rx=4)
    p.path("M232 760 L240 812 H272 L280 760 Z", SLATE)
    contact(p, 256, 814, 26, 4)
    # two cubicles, the first door ajar on its bowl
    for x in (300, 420):
        p.rect(x - 6, 400, 122, 12, shade(TEAL, 0.8))
    p.rect(306, 412, 110, 398, shade(wall, 0.75))
    p.ellipse(360, 740, 38, 14, PAPER)
    p.rect(336, 680, 48, 60, PAPER, rx=8)
    p.path("M328 740 Q330 800 360 806 Q390 800 392 740 Z", PAPER)
    p.poly([(294, 412), (318, 418), (318, 818), (294, 810)], TEAL)
    p.rect(420, 412, 110, 398, TEAL)
    p.circle(510, 620, 6, OCHRE)
    for x in (300, 416, 532):
        p.rect(x - 3, 406, 6, 406, shade(TEAL, 0.7))
    # a mop in its bucket, a drain in the floor: what fills the floor a tall screen shows
    p.path("M330 850 L338 930 H402 L410 850 Z", OCHRE)  # clear of the hint's button
    p.ellipse(370, 850, 40, 9, shade(OCHRE, 0.7))
    p.line(382, 852, 430, 670, WOOD, 6)
    contact(p, 370, 932, 48, 7)
    p.circle(200, 980, 16, shade(floor, 0.7))
    for dx in (-8, 0, 8):
        p.line(200 + dx, 968, 200 + dx, 992, shade(floor, 0.5), 2)
    rug(p, 320, 1186, 260, 50, shade(floor, 0.8), fringe=False)  # the doormat by the way out


@drawing(C1 + "m1_smallwindow", 160, 100)
def m1_smallwindow(p):
    window(p, 20, 14, 120, 66, night=True, frame=STONE)


closeup(C1 + "m1_smallwindow_pop", "m1_smallwindow", 160, 100)


@drawing(C1 + "m1_window_view", 400, 300)
def m1_window_view(p):
    # Out of the washroom's window at night: the bed of mud below lies smooth, not a print in it;
    # the strip along the foot carries the caption.
    p.rect(0, 0, 400, 300, NIGHT, line=False)
    for x, y in ((40, 30), (120, 60), (300, 24), (360, 70), (210, 40)):
        p.circle(x, y, 2.5, CREAM, line=False, opacity=0.8)
    p.path("M0 120 Q60 90 120 118 T240 110 T400 116 V160 H0 Z", "#2f4a3a", line=False)
    p.rect(0, 150, 400, 100, MUD, line=False)
    for y in (170, 196, 222):
        p.stroke("M20 %d Q120 %d 200 %d T380 %d" % (y, y - 6, y, y - 4), shade(MUD, 0.8), 2.5, opacity=0.7)
    p.ellipse(300, 200, 40, 10, tint(MUD, 0.25), line=False, opacity=0.5)
    p.rect(0, 250, 400, 50, "#1b1f2b", line=False, opacity=0.85)
