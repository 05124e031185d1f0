"""Chapter 1, the toilet: its background, its objects, their close-ups and opened looks."""

from ..base import C1, CREAM, NIGHT, OCHRE, PAPER, STONE, TEAL, drawing, shade, tint
from ..pieces import H, W, closeup, window
from .common import MUD, tiles


@drawing(C1 + "m1_toilet", W, H)
def m1_toilet(p):
    p.rect(0, 0, W, H, "#7c8b94", line=False)
    tiles(p, 0, 110, W, 700, "#9aa8ae", 48)
    tiles(p, 0, 810, W, H - 810, "#6d7a80", 64)
    p.rect(0, 0, W, 110, "#6a7780", line=False)
    # its window is the scene's own button (m1_smallwindow), drawn over the tiles
    # a basin and a mirror
    p.rect(70, 380, 160, 200, "#b9c6cb", rx=6)
    p.rect(84, 394, 132, 172, "#cfe0e6", line=False)
    p.ellipse(150, 690, 100, 30, PAPER)
    p.rect(130, 700, 40, 120, PAPER)
    # cubicle doors, clear of the bag's column on the right
    for x in (270, 390):
        p.rect(x, 420, 110, 390, TEAL)
        p.circle(x + 90, 620, 6, OCHRE)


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
