"""Chapter 2, the cliff: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C2, CREAM, PAPER, SAGE, SLATE, drawing
from ..pieces import H, W, outdoor
from .common import sea


@drawing(C2 + "m2_cliff", W, H)
def m2_cliff(p):
    outdoor(p, "#3a4766", "#2f4a66", horizon=520, night=True)
    sea(p, 520, H)
    p.poly([(0, 640), (180, 600), (300, 660), (360, 760), (300, 900), (340, H), (0, H)], "#5a5448")
    p.poly([(0, 640), (180, 600), (300, 660), (250, 700), (0, 690)], SAGE)
    for x, y, r in ((470, 720, 40), (540, 760, 30), (420, 780, 24)):
        p.circle(x, y, r, "#4a453c")
    p.circle(140, 160, 36, CREAM, line=False)


@drawing(C2 + "m2_wreck", 300, 120)
def m2_wreck(p):
    p.poly([(0, 120), (40, 80), (110, 96), (180, 70), (260, 92), (300, 120)], "#4a453c")
    p.poly([(60, 80), (250, 40), (240, 70), (70, 104)], BRICK)
    p.rect(140, 14, 60, 40, PAPER, line=True)
    p.line(120, 40, 110, 0, SLATE, 4)
