"""The sample locks' pictures: the wall lamps' butterfly and the colour code's lamps, the
pipe pieces and the escape field's cells."""

import math

from .base import BRICK, C1, CREAM, NAVY, OCHRE, PLUM, SAGE, SH, SLATE, STONE, WOOD, drawing, n, shade, tint


LAMPS = ("#5fae62", "#4a6fd0", "#c8463c", "#e3c545", "#9a5cc0", "#45b5b5")  # the colour code's six lamps


def lamp_disc(color):
    def fn(p):
        p.circle(30, 30, 26, color)
        p.circle(30, 30, 18, tint(color, 0.25), line=False)
        p.ellipse(22, 20, 8, 5, CREAM, line=False, opacity=0.7)
    return fn


for _i, _c in enumerate(LAMPS):
    drawing(SH + "light_%d" % _i, 60, 60)(lamp_disc(_c))


def butterfly(p, angle, spread):
    """The wall lamps' butterfly, head towards `angle` degrees (0 up, clockwise); `spread`
    opens the wings from 0 (folded) to 1."""
    p.parts.append('<g transform="rotate(%s 60 60)">' % n(angle))
    for side in (-1, 1):
        wx = 60 + side * (10 + 20 * spread)
        p.ellipse(wx, 46, 8 + 14 * spread, 22, PLUM)
        p.ellipse(60 + side * (8 + 14 * spread), 78, 5 + 10 * spread, 15, tint(PLUM, 0.3))
        p.circle(wx, 43, 4 + 4 * spread, OCHRE, line=False)
    p.ellipse(60, 62, 6, 30, NAVY)
    p.stroke("M57 34 Q52 20 46 14 M63 34 Q68 20 74 14", NAVY, 3)
    p.parts.append("</g>")


# From the butterfly (0, 300) towards each lamp (x, 150) of the sample: its wings point there.
for _i, _x in enumerate((-250, -150, -50, 50)):
    _a = math.degrees(math.atan2(_x, 150))  # 0 up, clockwise; the lamps lie below
    drawing(SH + "wing_%d" % _i, 120, 120)(lambda p, a=180 - _a: butterfly(p, a, 0.8))
drawing(SH + "wing_rest0", 120, 120)(lambda p: butterfly(p, 0, 1.0))
drawing(SH + "wing_rest1", 120, 120)(lambda p: butterfly(p, 0, 0.35))


@drawing(SH + "wall_lamp", 90, 90)
def wall_lamp(p):
    # A wall lamp of the butterfly's lock: its glow (a child) lights when it is tapped.
    p.rect(38, 62, 14, 24, WOOD, rx=3)
    p.path("M20 60 L30 18 H60 L70 60 Z", tint(OCHRE, 0.45))
    p.rect(26, 56, 38, 8, shade(OCHRE, 0.85), rx=3)
    p.rect(38, 10, 14, 10, WOOD, rx=3)


PIPE = 100  # a pipe piece: one grid cell


def pipe_piece(opens, back=STONE, metal=SLATE):
    """A square tile with a pipe from its middle to each open side (0 left, 1 up, 2 right, 3 down)."""
    def fn(p):
        c = PIPE / 2
        p.rect(3, 3, PIPE - 6, PIPE - 6, back, rx=10)
        ends = {0: (0, c), 1: (c, 0), 2: (PIPE, c), 3: (c, PIPE)}
        for d in opens:
            x, y = ends[d]
            d_ = "M%s %sL%s %s" % (n(c), n(c), n(x), n(y))
            p.stroke(d_, shade(metal, 0.7), 34, cap="butt")
            p.stroke(d_, metal, 26, cap="butt")
            p.stroke(d_, tint(metal, 0.35), 8, cap="butt")
        if opens:
            p.circle(c, c, 17, metal)
            p.circle(c, c, 7, tint(metal, 0.35), line=False)
        for d in opens:  # the flange at each open side
            x, y = ends[d]
            if d in (0, 2):
                p.rect(x - 5, c - 19, 10, 38, OCHRE, rx=2)
            else:
                p.rect(c - 19, y - 5, 38, 10, OCHRE, rx=2)
    return fn


for _name, _opens in (("m1_pipe_cross", (0, 1, 2, 3)), ("m1_pipe_line", (0, 2)), ("m1_pipe_corner", (2, 3)),
                      ("m1_pipe2_end", (0,)), ("m1_pipe2_corner", (0, 1)), ("m1_pipe2_tee", (0, 1, 2)),
                      ("m1_pipe2_none", ())):
    drawing(C1 + _name, PIPE, PIPE)(pipe_piece(_opens))

ESC = 60  # a cell of the escape field


def escape_cell(color, lit, cross=False):
    def fn(p):
        p.rect(3, 3, ESC - 6, ESC - 6, tint(color, 0.35) if lit else shade(color, 0.85), rx=8)
        p.rect(10, 10, ESC - 20, ESC - 20, tint(color, 0.6) if lit else color, rx=5, line=False)
        if lit:
            p.ellipse(22, 18, 8, 4, CREAM, line=False, opacity=0.8)
        if cross:
            p.stroke("M16 16 L44 44 M44 16 L16 44", CREAM, 9)
    return fn


drawing(C1 + "楼梯口_0006_绿格子亮", ESC, ESC)(escape_cell(SAGE, True))
drawing(C1 + "楼梯口_0007_绿格子", ESC, ESC)(escape_cell(SAGE, False))
drawing(C1 + "楼梯口_0004_黄格子亮", ESC, ESC)(escape_cell(OCHRE, True))
drawing(C1 + "楼梯口_0005_黄格子", ESC, ESC)(escape_cell(OCHRE, False))
drawing(C1 + "楼梯口_0007_红叉", ESC, ESC)(escape_cell(BRICK, False, cross=True))
