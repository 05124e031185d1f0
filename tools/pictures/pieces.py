"""Pieces every family of drawings draws with: rooms, windows, doors, shelves, glows, and the
makers of close-ups, bag icons, clue cards and hint pictures from other drawings."""
import hashlib

from .base import (BRICK, CREAM, DRAWINGS, EX, EY, NAVY, NIGHT, OCHRE, PAPER, PLUM, SAGE, SAND, SKY, SLATE, TEAL,
    WOOD, drawing, part, shade, tint)


W, H = 640, 1136  # a panel: the reference screen
# What a full-screen picture drawn beyond the box covers: EX units past each side, EY above
# and below (the bands a taller or a wider screen shows).
X0, X1, Y0, Y1 = -EX, W + EX, -EY, H + EY


def floor_lines(p, floor, horizon, top=None, spread=260):
    """The boards of a floor in perspective, from the back wall's foot to the bottom of what a
    tall screen shows, as far out as a wide one shows."""
    fall = (spread - 40) / (H - horizon)
    for i in range(-9, 10):
        x0 = 320 + i * 40
        p.line(x0, horizon, x0 + i * fall * (Y1 - horizon), Y1, shade(floor, 0.85), 2)


def contact(p, cx, y, rx, ry=None, strength=0.35):
    """The soft shadow under a thing standing on a floor or a surface."""
    ry = ry or max(3, rx * 0.16)
    p.ellipse(cx, y, rx, ry, NAVY, line=False, opacity=strength * 0.6)
    p.ellipse(cx, y, rx * 0.72, ry * 0.7, NAVY, line=False, opacity=strength)


def room(p, wall, floor, ceiling=None, horizon=800, trim=None):
    """A room seen from its door: back wall, a floor in perspective, skirting; the ceiling goes
    on above the box with its cornice and beams, the floor below it, the wall at its sides."""
    ceiling = ceiling or shade(wall, 0.8)
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, wall, line=False)
    p.rect(X0, Y0, X1 - X0, 110 - Y0, ceiling, line=False)
    for y in (-120, -40, 40):  # beams across the ceiling, nearer ones lower and wider apart
        p.rect(X0, y, X1 - X0, 16, shade(ceiling, 0.88), line=False)
        p.line(X0, y + 16, X1, y + 16, shade(ceiling, 0.75), 2)
    p.line(X0, 110, X1, 110, shade(ceiling), 3)
    p.rect(X0, horizon, X1 - X0, Y1 - horizon, floor, line=False)
    floor_lines(p, floor, horizon)
    p.rect(X0, horizon - 22, X1 - X0, 22, trim or shade(wall, 0.75), line=False)
    p.line(X0, horizon, X1, horizon, shade(floor, 0.7), 3)


def window(p, x, y, w, h, sky=SKY, frame=PAPER, night=False):
    p.rect(x - 10, y - 10, w + 20, h + 20, frame, rx=4)
    p.rect(x, y, w, h, NIGHT if night else sky)
    if night:
        p.circle(x + w * 0.72, y + h * 0.3, min(w, h) * 0.12, CREAM, line=False)
    else:
        p.ellipse(x + w * 0.3, y + h * 0.35, w * 0.22, h * 0.08, tint(sky, 0.6), line=False)
    p.line(x + w / 2, y, x + w / 2, y + h, frame, 8)
    p.line(x, y + h / 2, x + w, y + h / 2, frame, 8)
    p.rect(x - 18, y + h + 6, w + 36, 14, frame, rx=3)


def door(p, x, y, w, h, fill=WOOD, knob=OCHRE):
    p.rect(x - 8, y - 8, w + 16, h + 8, shade(fill, 0.8))
    p.rect(x, y, w, h, fill)
    p.rect(x + w * 0.15, y + h * 0.08, w * 0.7, h * 0.36, tint(fill, 0.1), rx=3)
    p.rect(x + w * 0.15, y + h * 0.52, w * 0.7, h * 0.4, tint(fill, 0.1), rx=3)
    p.circle(x + w * 0.85, y + h * 0.5, 7, knob)


def shelf(p, x, y, w, h, rows=4, seed=1, shadows=False, bare_row=None, low=None):
    """A bookcase of `rows` boards of books. With `shadows`, a lamp at the upper left throws each
    book's shadow on the back board, except on the row `bare_row`; `low` (row, x0, x1) makes the
    books between x0 and x1 of that row low ones, leaving room above them."""
    p.rect(x, y, w, h, WOOD)
    colors = [BRICK, TEAL, OCHRE, SAGE, PLUM, SLATE, PAPER]
    rh = h / rows
    k = seed
    for r in range(rows):
        top = y + r * rh
        p.rect(x + 6, top + 6, w - 12, rh - 12, shade(WOOD, 0.6), line=False)
        books = []
        bx = x + 10
        while bx < x + w - 24:
            k = (k * 37 + 11) % 101
            bw = 10 + k % 14
            bh = rh - 20 - (k % 4) * 6
            if bx + bw > x + w - 10:
                break
            if low and low[0] == r and low[1] <= bx and bx + bw <= low[2]:
                bh = rh * 0.36
            books.append((bx, top + rh - 8 - bh, bw, bh, colors[k % len(colors)]))
            bx += bw + 2
        cast = shadows and r != bare_row
        bottom = top + rh - 8
        if cast:
            for bx, by, bw, bh, _ in books:
                p.poly([(bx + bw, by), (bx + bw + 12, by + 9), (bx + bw + 12, bottom), (bx + bw, bottom)],
                       NAVY, line=False, opacity=0.6)
        for bx, by, bw, bh, color in books:
            p.rect(bx, by, bw, bh, color, line=True)
            if cast:
                p.rect(bx + bw * 0.62, by + 1, bw * 0.38 - 1, bh - 2, NAVY, line=False, opacity=0.3)
        p.rect(x, bottom, w, 8, shade(WOOD, 0.85), line=False)
        if cast:
            for bx, by, bw, bh, _ in books:
                p.poly([(bx, bottom), (bx + bw, bottom), (bx + bw + 7, bottom + 7), (bx + 7, bottom + 7)],
                       NAVY, line=False, opacity=0.5)


def rug(p, cx, y, w, h, color, trim=None, fringe=True):
    """A rug lying on the floor below the box, seen in the room's perspective (its near edge
    wider), with a border and a fringe at its near edge: a thing on the floor, not a band."""
    trim = trim or tint(color, 0.35)
    near = w * 1.12
    p.ellipse(cx, y + h + 4, near / 2, 6, NAVY, line=False, opacity=0.18)
    p.poly([(cx - w / 2, y), (cx + w / 2, y), (cx + near / 2, y + h), (cx - near / 2, y + h)], color)
    inset = 10
    p.poly([(cx - w / 2 + inset, y + inset * 0.6), (cx + w / 2 - inset, y + inset * 0.6),
            (cx + near / 2 - inset * 1.1, y + h - inset * 0.6), (cx - near / 2 + inset * 1.1, y + h - inset * 0.6)],
           "none", line=trim)
    p.line(cx - w * 0.2, y + h * 0.5, cx + w * 0.2, y + h * 0.5, trim, 3)
    if fringe:
        for k in range(int(near // 14)):
            x = cx - near / 2 + 8 + k * 14
            p.line(x, y + h, x, y + h + 7, trim, 2)


def lamp_glow(p, cx, cy, r, color=OCHRE, strength=0.25):
    """A lamp's light: a soft falloff from its middle to nothing at r, no rings. The gradient's
    name follows from its looks, so two drawings embedded in one picture never differ on it."""
    name = "glow" + hashlib.md5(("%s %s %s" % (color, strength, r)).encode()).hexdigest()[:10]
    stops = ((0, min(0.9, strength * 2.6)), (0.4, min(0.85, strength * 1.9)), (0.72, strength * 0.9), (1, 0))
    p.parts.append('<defs><radialGradient id="%s">%s</radialGradient></defs>' % (name, "".join(
        '<stop offset="%s" stop-color="%s" stop-opacity="%.3f"/>' % (o, color, a) for o, a in stops)))
    p.circle(cx, cy, r, "url(#%s)" % name, line=False)


def outdoor(p, sky, ground, horizon=760, night=False):
    """Sky over ground; the sky goes on higher above the box, the ground nearer below it."""
    p.rect(X0, Y0, X1 - X0, horizon - Y0, sky, line=False)
    for i in range(4):
        p.rect(X0, horizon - 140 + i * 35, X1 - X0, 35, tint(sky, 0.08 * (i + 1)), line=False)
    # higher up, above the box, the sky darkens smoothly (no band's edge on a tall screen)
    p.parts.append('<defs><linearGradient id="skytop" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                   'stop-color="%s"/><stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient></defs>'
                   % (shade(sky, 0.8), shade(sky, 0.8)))
    p.rect(X0, Y0, X1 - X0, EY + 60, "url(#skytop)", line=False)
    if night:
        for i in range(18):
            p.circle((i * 97) % 620 + 10, (i * 61) % 300 + 40, 2 + i % 2, CREAM, line=False, opacity=0.8)
        for i in range(14):  # and more over the box, and beside it up to the horizon
            p.circle(X0 + (i * 131) % (X1 - X0), Y0 + 14 + (i * 53) % (EY - 20), 2 + i % 2, CREAM, line=False,
                     opacity=0.8)
            side = X0 + (i * 37) % EX if i % 2 else W + (i * 41) % EX
            p.circle(side, 40 + (i * 89) % (horizon - 200), 2 + i % 2, CREAM, line=False, opacity=0.8)
    p.rect(X0, horizon, X1 - X0, Y1 - horizon, ground, line=False)
    p.line(X0, horizon, X1, horizon, shade(ground, 0.7), 3)


def tree(p, x, y, s=1.0, leaf=SAGE):
    p.rect(x - 10 * s, y - 120 * s, 20 * s, 120 * s, WOOD)
    p.circle(x, y - 170 * s, 70 * s, leaf)
    p.circle(x - 50 * s, y - 130 * s, 45 * s, shade(leaf, 0.9))
    p.circle(x + 50 * s, y - 135 * s, 48 * s, tint(leaf, 0.1))


def closeup(path, source, w, h, back="#463c37"):
    """A close-up pop-up: a scene drawing enlarged inside the pop-up frame."""
    def fn(p):
        p.rect(4, 4, 492, 492, shade(WOOD, 0.75), rx=18)
        p.rect(26, 26, 448, 448, back, rx=10)
        k = 380 / max(w, h)
        p.embed(DRAWINGS[source][3], w, h, 250 - w * k / 2, 250 - h * k / 2, k)
    drawing(path, 500, 500)(fn)


ICON = 200  # bag icons are shown up to 200 units wide (the item hint)


def icon(path, source, w, h):
    """A bag icon drawn from a scene drawing, centred and scaled to fit."""
    def fn(p):
        k = (ICON - 16) / max(w, h)
        p.embed(DRAWINGS[source][3], w, h, (ICON - w * k) / 2, (ICON - h * k) / 2, k)
    drawing(path, ICON, ICON)(fn)


CARD = 400  # clue and inference pictures are shown 392 units wide


def card(path, sources, back=PAPER, ring=None):
    """A clue card: one or more scene drawings (name, w, h, x, y, scale) on a framed ground."""
    def fn(p):
        p.rect(4, 4, CARD - 8, CARD - 8, back, rx=18)
        p.rect(22, 22, CARD - 44, CARD - 44, tint(back, 0.4), rx=12, line=False)
        for name, w, h, x, y, k in sources:
            p.embed(DRAWINGS[name][3], w, h, x, y, k)
        if ring:
            p.circle(CARD - 70, 70, 40, ring, opacity=0.9)
            p.circle(CARD - 70, 70, 24, tint(ring, 0.5), line=False)
    drawing(path, CARD, CARD)(fn)


TIP = (500, 360)  # the hint book shows its picture 500 x 360 units


def tip(path, sources, back=SAND):
    def fn(p):
        p.rect(4, 4, TIP[0] - 8, TIP[1] - 8, back, rx=16)
        for name, w, h, x, y, k in sources:
            p.embed(DRAWINGS[name][3], w, h, x, y, k)
    drawing(path, *TIP)(fn)


@part("arrow_hint", 120, 60)
def arrow_hint(p):
    p.stroke("M10 30 H100 M78 10 L104 30 L78 50", BRICK, 12)


def tip_of(path, sources, back=SAND):
    """A hint page's picture from scene drawings given as (name, x, y, scale): each hint shows
    the one object it names (and where it helps, the thing that tells how)."""
    def fn(p):
        p.rect(4, 4, TIP[0] - 8, TIP[1] - 8, back, rx=16)
        for name, x, y, k in sources:
            _, w, h, draw = DRAWINGS[name]
            p.embed(draw, w, h, x, y, k)
    drawing(path, *TIP)(fn)


def plan(p, rooms, back="#33403a"):
    p.rect(4, 4, 492, 692, back, rx=20)
    p.rect(30, 30, 440, 640, tint(back, 0.1), rx=10, line=False)
    for x, y, w, h, c in rooms:
        p.rect(x, y, w, h, c, rx=6)
    for i in range(len(rooms) - 1):
        a, b = rooms[i], rooms[i + 1]
        p.line(a[0] + a[2] / 2, a[1] + a[3], b[0] + b[2] / 2, b[1], PAPER, 6)


PLACE = (150, 110)  # a place of the quick-move map


def place(source):
    """A place of the map: its panel's picture, the middle of it, in a frame."""
    def fn(p):
        w, h = PLACE
        k = w / W
        top = (H * k - h) / 2
        p.parts.append('<clipPath id="cut"><rect x="6" y="6" width="%d" height="%d" rx="8"/></clipPath>' % (w - 12, h - 12))
        p.parts.append('<g clip-path="url(#cut)">')
        p.embed(DRAWINGS[source][3], W, H, 0, -top, k)
        p.parts.append("</g>")
        p.rect(6, 6, w - 12, h - 12, "none", rx=8, line=PAPER)
        p.rect(2, 2, w - 4, h - 4, "none", rx=10, line=shade(WOOD, 0.75))
    return fn


def medal(source, cy, k=0.75):
    """An ending's picture in a round frame, for the chapter's closing card: the part of it
    round (320, cy), at k of its size."""
    def fn(p):
        top = cy * k - 150
        p.circle(150, 150, 148, OCHRE)
        p.parts.append('<clipPath id="medal"><circle cx="150" cy="150" r="136"/></clipPath><g clip-path="url(#medal)">')
        p.embed(DRAWINGS[source][3], W, H, 150 - 320 * k, -top, k)
        p.parts.append("</g>")
        p.circle(150, 150, 136, "none", line=shade(OCHRE, 0.7))
    return fn


def card_backdrop(scene):
    """A chapter's card: the night sky over the chapter's place, whose silhouette fills the
    card's lower third; the middle is left calm for the card's words."""
    def fn(p):
        p.parts.append('<defs><linearGradient id="cardsky" x1="0" y1="0" x2="0" y2="1">'
                       '<stop offset="0" stop-color="#10131d"/><stop offset="0.6" stop-color="#1f2638"/>'
                       '<stop offset="1" stop-color="#2a3350"/></linearGradient></defs>')
        p.rect(X0, Y0, X1 - X0, Y1 - Y0, "url(#cardsky)", line=False)
        for i in range(40):
            x, y = X0 + (i * 137) % (X1 - X0), Y0 + (i * 71) % 820
            p.circle(x, y, 1.5 + i % 3 * 0.6, CREAM, line=False, opacity=0.35 + (i % 4) * 0.12)
        scene(p)
        # a thin gold frame round the card's words, inside the box, whole over the place below
        p.rect(28, 110, 584, 640, "none", rx=18, line=shade(OCHRE, 0.7))
        p.rect(40, 122, 560, 616, "none", rx=12, line=shade(OCHRE, 0.45))
        for x, y in ((28, 110), (612, 110), (28, 750), (612, 750)):
            p.circle(x, y, 8, OCHRE)
    return fn
