"""Chapter 1: pieces and pictures its places share."""

from ..base import BRICK, C1, CREAM, OCHRE, SAGE, SLATE, drawing, shade


def tiles(p, x, y, w, h, fill, size=40):
    p.rect(x, y, w, h, fill, line=False)
    c = shade(fill, 0.85)
    i = x
    while i <= x + w:
        p.line(i, y, i, y + h, c, 2)
        i += size
    j = y
    while j <= y + h:
        p.line(x, j, x + w, j, c, 2)
        j += size


M1_JARS = (("red", BRICK), ("yellow", OCHRE), ("blue", "#41679a"), ("green", SAGE))


@drawing(C1 + "m1_restart", 120, 60)
def m1_restart(p):
    p.rect(4, 4, 112, 52, SLATE, rx=26)
    p.stroke("M74 22 A14 14 0 1 0 76 38", CREAM, 5)
    p.poly([(68, 14), (82, 22), (68, 28)], CREAM, line=False)


MUD = "#5b4330"
