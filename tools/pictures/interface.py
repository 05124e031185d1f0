"""The interface's drawings: buttons and their plates, panels, the title's name, the phone's
tabs and marks, the store's rows, the permission icons and the logo."""

import math

from .base import (BRICK, CREAM, DRAWINGS, NAVY, NIGHT, OCHRE, PAPER, PLUM, SAGE, SAND, SH, SKY, SLATE, STONE,
    TEAL, WOOD, drawing, n, shade, tint)
from .pieces import H, PLACE, TIP, W, X0, X1, Y0, Y1, lamp_glow
from .portraits import SKIN


def nav_plate(p, arrow):
    p.rect(6, 6, 208, 68, OCHRE, rx=34)
    p.rect(14, 12, 192, 56, tint(OCHRE, 0.15), rx=28, line=False)
    p.stroke(arrow, NAVY, 9)


@drawing(SH + "nav_next", 220, 80)
def nav_next(p):
    nav_plate(p, "M80 40 H140 M118 22 L140 40 L118 58")


@drawing(SH + "nav_back", 220, 80)
def nav_back(p):
    nav_plate(p, "M140 40 H80 M102 22 L80 40 L102 58")


@drawing(SH + "nav_down", 220, 80)
def nav_down(p):
    nav_plate(p, "M110 20 V58 M92 42 L110 60 L128 42")


@drawing(SH + "nav_up", 220, 80)
def nav_up(p):
    nav_plate(p, "M110 60 V22 M92 38 L110 20 L128 38")


@drawing(SH + "gold_coin", 30, 30)
def gold_coin(p):
    # The gold bar's coin, ringed in navy so that it shows on a gold button too.
    p.circle(15, 15, 14, NAVY, line=False)
    coin(p, 15, 15, 12)


@drawing(SH + "pop_frame", 500, 500)
def pop_frame(p):
    p.rect(4, 4, 492, 492, shade(WOOD, 0.75), rx=18)
    p.rect(26, 26, 448, 448, "#3d3430", rx=10)
    p.rect(40, 40, 420, 420, "#463c37", rx=6, line=False)
    for x, y in ((26, 26), (474, 26), (26, 474), (474, 474)):
        p.circle(x, y, 8, OCHRE)


@drawing(SH + "chat_photo1", 400, 200)
def chat_photo1(p):
    p.rect(4, 4, 392, 192, PAPER, rx=6)
    p.rect(18, 18, 364, 164, "#4f6b48")
    p.rect(18, 18, 364, 70, SKY, line=False)
    for x, coat, hair, bald in ((150, SAGE, "#e8e4dc", True), (250, BRICK, "#3a2a20", False)):
        p.circle(x, 80, 24, SKIN)
        if bald:
            p.path("M%d 78 Q%d 70 %d 62" % (x - 24, x - 26, x - 14), "none", line=hair)
        else:
            p.path("M%d 76 Q%d 50 %d 56 Q%d 50 %d 76 Q%d 64 %d 76 Z" % (x - 24, x - 20, x, x + 20, x + 24, x, x - 24), hair)
        p.rect(x - 32, 104, 64, 78, coat, rx=16)


@drawing(SH + "chat_photo2", 400, 200)
def chat_photo2(p):
    p.rect(4, 4, 392, 192, "#3a3f4c", rx=6)
    p.poly([(40, 30), (196, 40), (196, 180), (40, 170)], PAPER)
    p.poly([(204, 40), (360, 30), (360, 170), (204, 180)], PAPER)
    for y in range(60, 160, 20):
        p.line(60, y, 180, y + 3, shade(PAPER, 0.6), 3)
    p.stroke("M212 40 l10 12 l-8 12 l10 12 l-8 12 l10 12 l-8 12 l10 12 l-8 12 l10 12 l-8 12 l8 12", shade(PAPER, 0.5), 3)
    p.line(200, 36, 200, 184, NAVY, 4)


@drawing(SH + "result1", 300, 300)
def result1(p):
    p.rect(4, 4, 292, 292, PLUM, rx=16)
    p.embed(DRAWINGS["m1_brokenglass"][3], 200, 200, 10, 20, 0.9)
    p.embed(DRAWINGS["m1_teacup"][3], 160, 120, 150, 40, 0.8)
    p.embed(DRAWINGS["m1_spare_key"][3], 120, 80, 160, 150, 1.0)
    p.circle(150, 240, 34, OCHRE)
    p.stroke("M132 240 L146 254 L170 226", CREAM, 8)


@drawing(SH + "result2", 300, 300)
def result2(p):
    p.rect(4, 4, 292, 292, "#2f4a66", rx=16)
    p.embed(DRAWINGS["m2_wreck"][3], 300, 120, 10, 120, 0.95)
    p.embed(DRAWINGS["m2_lantern"][3], 120, 90, 20, 20, 0.9)
    p.embed(DRAWINGS["m2_fuse"][3], 100, 100, 180, 10, 0.9)
    p.circle(150, 250, 30, OCHRE)
    p.stroke("M134 250 L146 262 L168 238", CREAM, 7)


def review(source):
    def fn(p):
        k = 170 / W
        p.embed(DRAWINGS[source][3], W, H, 0, (220 - H * k) / 2, k)
        p.rect(1, 1, 168, 218, "none", line=OCHRE)
    return fn


drawing(SH + "Review_Pic1", 170, 220)(review("m1_film_start"))
drawing(SH + "Review_Pic2", 170, 220)(review("m2_film_start"))


@drawing(SH + "开关按钮On", 50, 50)
def sound_on(p):
    p.circle(25, 25, 21, OCHRE)
    p.circle(25, 25, 13, tint(OCHRE, 0.4), line=False)


@drawing(SH + "开关按钮Off", 50, 50)
def sound_off(p):
    p.circle(25, 25, 21, STONE)
    p.circle(25, 25, 13, shade(STONE, 0.8), line=False)


# Tinted by the images that show them: white, so an image's colour is the colour seen.
@drawing(SH + "placeholder_square", 64, 64)
def placeholder_square(p):
    # Stretched to every size, so no outline: it would thicken with the stretch.
    p.rect(0, 0, 64, 64, "#ffffff", line=False)


@drawing(SH + "placeholder_circle", 128, 128)
def placeholder_circle(p):
    p.circle(64, 64, 62, "#ffffff", line="#b4b4b4")


# The chat list's soft edges, tinted the list's colour: a bubble scrolled past an edge fades out
# there instead of ending in a cut. Opaque at the edge, clear inwards.
def list_fade(top):
    def fn(p):
        at_top, at_bottom = ("1", "0") if top else ("0", "1")
        p.parts.append('<defs><linearGradient id="fade" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                       'stop-color="#ffffff" stop-opacity="%s"/><stop offset="1" stop-color="#ffffff" '
                       'stop-opacity="%s"/></linearGradient></defs>' % (at_top, at_bottom))
        p.rect(0, 0, 8, 32, "url(#fade)", line=False)
    return fn


drawing(SH + "chat_fade_top", 8, 32)(list_fade(True))
drawing(SH + "chat_fade_bottom", 8, 32)(list_fade(False))


# The windows' cards, buttons and marks. Their labels are texts of the windows, laid over them.
def card_panel(w, h, back=NAVY, frame=OCHRE):
    """A window's card: a ground framed twice, the corners cut by short strokes."""
    def fn(p):
        p.rect(3, 3, w - 6, h - 6, back, rx=16, line=shade(frame, 0.85))
        p.rect(14, 14, w - 28, h - 28, "none", rx=10, line=frame)
        p.stroke("M14 40 L40 14 M%d 14 L%d 40 M14 %d L40 %d M%d %d L%d %d" % (
            w - 40, w - 14, h - 40, h - 14, w - 40, h - 14, w - 14, h - 40), frame, 2.5)
    return fn


drawing(SH + "ui_store_panel", 640, 1000)(card_panel(640, 1000))
drawing(SH + "ui_map_panel", 600, 900)(card_panel(600, 900))
drawing(SH + "ui_tips_panel", 620, 900)(card_panel(620, 900, back=PAPER))


def button_plate(w, h, color):
    """A button: a rounded plate with a lighter face; its label is the button's text."""
    def fn(p):
        r = min(h / 2 - 4, 22)
        p.rect(4, 4, w - 8, h - 8, color, rx=r)
        p.rect(12, 10, w - 24, h - 24, tint(color, 0.12), rx=max(r - 6, 4), line=False)
        p.rect(22, 14, w - 44, 6, tint(color, 0.35), rx=3, line=False, opacity=0.8)
    return fn


# The buttons' plates, one style for every button with a label: a rounded plate with a lighter
# face over a darker lip and a highlight along its top, in the colour of what the button does.
# They are nine-sliced (textures/plates/, a border of 24 pixels): the corners keep a texel to a
# unit whatever the button's size, so they are drawn at half the size they show at.
PLATES = {
    "ochre": (OCHRE, NAVY), "cream": (CREAM, NAVY), "slate": ("#525b70", CREAM), "blue": ("#3d5f8c", CREAM),
    "green": ("#3f6b4f", CREAM), "brick": ("#9a4c37", CREAM), "navy": (NIGHT, CREAM), "plum": ("#5e4463", CREAM),
}


def plate(color):
    def fn(p):
        lip, edge = shade(color, 0.78), shade(color, 0.55)
        p.parts.append('<rect x="0.6" y="0.6" width="30.8" height="30.8" rx="9" fill="%s" stroke="%s" '
                       'stroke-width="0.7"/>' % (lip, edge))
        p.parts.append('<rect x="2.2" y="2" width="27.6" height="25.2" rx="7.5" fill="%s"/>' % color)
        p.parts.append('<rect x="7" y="4.2" width="18" height="2.4" rx="1.2" fill="%s" opacity="0.75"/>'
                       % tint(color, 0.35))
    return fn


for _name, (_face, _ink) in PLATES.items():
    drawing("textures/plates/ui_plate_" + _name, 32, 32)(plate(_face))


@drawing("textures/plates/ui_closeup_frame", 32, 32)
def ui_closeup_frame(p):
    # The one ground every close-up stands on: a navy plate a little larger than the close-up,
    # so its rim and an ochre line inside it frame whatever the close-up's own picture is.
    # Nine-sliced like the plates, so it keeps its width round a note as round a lock.
    p.parts.append('<rect x="0.5" y="0.5" width="31" height="31" rx="8" fill="%s" stroke="%s" stroke-width="0.7"/>'
                   % (NIGHT, shade(NIGHT, 0.6)))
    p.parts.append('<rect x="3.6" y="3.6" width="24.8" height="24.8" rx="6" fill="none" stroke="%s" '
                   'stroke-width="1.2"/>' % OCHRE)


def plate_at(w, h, color):
    """The same plate drawn whole at one size, for the screens shown before the bundles load."""
    def fn(p):
        lip, edge = shade(color, 0.78), shade(color, 0.55)
        p.parts.append('<rect x="1.2" y="1.2" width="%s" height="%s" rx="18" fill="%s" stroke="%s" '
                       'stroke-width="1.4"/>' % (n(w - 2.4), n(h - 2.4), lip, edge))
        p.parts.append('<rect x="4.4" y="4" width="%s" height="%s" rx="15" fill="%s"/>' % (n(w - 8.8), n(h - 13.6), color))
        p.parts.append('<rect x="14" y="8.4" width="%s" height="4.8" rx="2.4" fill="%s" opacity="0.75"/>'
                       % (n(w - 28), tint(color, 0.35)))
    return fn


# The consent and real-name screens' buttons.
for _name, _w, _h in (("blue", 240, 80), ("blue", 200, 76), ("slate", 200, 76), ("blue", 260, 80),
                      ("slate", 140, 50), ("brick", 260, 80), ("blue", 220, 80), ("slate", 220, 80)):
    drawing("../resources/Prefab/Sprites/btn_%s_%dx%d" % (_name, _w, _h), _w, _h)(plate_at(_w, _h, PLATES[_name][0]))

# The game's name on the title, in its own lettering: upright strokes of even weight, rounded
# ends, the Q's tail a key's bit. Each letter is drawn in a box 52 wide and
# 80 high; the strokes are laid twice, dark under ochre, as every outline is.
TITLE_LETTERS = {
    "Q": "M26 4 Q48 4 48 40 Q48 76 26 76 Q4 76 4 40 Q4 4 26 4 Z M30 58 L50 84 M42 73 L48 67",
    "U": "M6 2 V50 Q6 76 26 76 Q46 76 46 50 V2",
    "O": "M26 4 Q48 4 48 40 Q48 76 26 76 Q4 76 4 40 Q4 4 26 4 Z",
    "R": "M8 78 V4 H28 Q46 4 46 22 Q46 40 28 40 H8 M26 40 L46 78",
    "V": "M4 2 L26 76 L48 2",
    "A": "M4 78 L26 4 L48 78 M13 52 H39",
    "N": "M7 78 V3 L45 77 V2",
}


@drawing(SH + "ui_title_name", 440, 100)
def ui_title_name(p):
    x = 6
    for ch in "QUORVAN":
        d = TITLE_LETTERS[ch]
        p.parts.append('<g transform="translate(%s 8)">' % n(x))
        p.stroke(d, shade(OCHRE, 0.45), 16)
        p.stroke(d, OCHRE, 11)
        p.parts.append("</g>")
        x += 61


@drawing(SH + "ui_btn_start", 320, 96)
def ui_btn_start(p):
    # The title's start button: a night-blue plate framed in the windows' ochre, so its white
    # label reads at every step of its blink.
    p.rect(4, 4, 312, 88, NAVY, rx=18, line=OCHRE)
    p.rect(12, 12, 296, 72, NIGHT, rx=12, line=False)
    p.rect(28, 16, 264, 6, tint(NIGHT, 0.3), rx=3, line=False, opacity=0.8)


@drawing(SH + "ui_btn_phone", 150, 60)
def ui_btn_phone(p):
    # The main window's phone button: a plate with a handset on its left, the label to its right.
    button_plate(150, 60, "#3d5f8c")(p)
    p.rect(16, 12, 22, 36, NAVY, rx=5)
    p.rect(19, 16, 16, 24, tint(SKY, 0.3), rx=2, line=False)
    p.circle(27, 44, 1.8, CREAM, line=False)


@drawing(SH + "ui_btn_hint", 150, 60)
def ui_btn_hint(p):
    # The hint button: an ochre plate under its navy label, as every ochre plate has; its lamp
    # (a picture of its own) sits on the left.
    button_plate(150, 60, OCHRE)(p)
    p.circle(26, 30, 17, shade(OCHRE, 0.55), line=False, opacity=0.6)


@drawing(SH + "ui_btn_map", 120, 56)
def ui_btn_map(p):
    # The map button: a folded map on a green plate, the label to its right.
    button_plate(120, 56, "#3f6b4f")(p)
    p.poly([(12, 16), (22, 12), (32, 16), (42, 12), (42, 42), (32, 46), (22, 42), (12, 46)], CREAM)
    p.line(22, 12, 22, 42, shade(CREAM, 0.7), 1.5)
    p.line(32, 16, 32, 46, shade(CREAM, 0.7), 1.5)
    p.circle(27, 27, 3.5, BRICK, line=False)


# The developer's scene list's rows (the buttons with labels take the sliced plates).
drawing(SH + "ui_btn_row", 500, 70)(button_plate(500, 70, "#4a6f9c"))


@drawing(SH + "ui_btn_close", 70, 70)
def ui_btn_close(p):
    p.circle(35, 35, 31, BRICK)
    p.circle(35, 35, 24, tint(BRICK, 0.12), line=False)
    p.stroke("M24 24 L46 46 M46 24 L24 46", CREAM, 7)


def page_arrow(left):
    def fn(p):
        p.rect(4, 4, 62, 102, SLATE, rx=18)
        p.rect(11, 11, 48, 88, tint(SLATE, 0.12), rx=13, line=False)
        p.stroke("M42 35 L26 55 L42 75" if left else "M28 35 L44 55 L28 75", CREAM, 8)
    return fn


drawing(SH + "ui_page_prev", 70, 110)(page_arrow(True))
drawing(SH + "ui_page_next", 70, 110)(page_arrow(False))


def coin(p, x, y, r):
    p.circle(x, y, r, OCHRE)
    p.circle(x, y, r * 0.66, tint(OCHRE, 0.3), line=False)
    p.rect(x - r * 0.14, y - r * 0.4, r * 0.28, r * 0.8, shade(OCHRE, 0.85), rx=r * 0.1, line=False)


@drawing(SH + "ui_gold_bar", 300, 50)
def ui_gold_bar(p):
    p.rect(3, 3, 294, 44, tint(OCHRE, 0.55), rx=22)
    coin(p, 28, 25, 18)


def store_row(draw_icon):
    """A store item: a plate, the item's picture at the left, a price tag at the right."""
    def fn(p):
        p.rect(3, 3, 554, 104, "#3a4763", rx=16)
        p.rect(14, 12, 112, 86, tint(NIGHT, 0.1), rx=12, line=False)
        p.rect(385, 30, 160, 50, PLATES["green"][0], rx=25)
        draw_icon(p)
    return fn


def _coins(p):
    for i, (x, y) in enumerate(((50, 72), (86, 72), (68, 58), (52, 46), (88, 46), (70, 32))):
        coin(p, x, y, 17)


def _gift(p):
    p.rect(34, 44, 68, 46, BRICK, rx=4)
    p.rect(28, 32, 80, 18, tint(BRICK, 0.2), rx=4)
    p.rect(62, 32, 12, 58, OCHRE, line=False)
    p.path("M68 32 Q50 10 40 24 Q44 34 68 32 Z M68 32 Q86 10 96 24 Q92 34 68 32 Z", OCHRE)


def _no_advert(p):
    p.rect(38, 26, 60, 56, SLATE, rx=6)
    p.rect(44, 32, 48, 36, SKY, line=False)
    p.circle(68, 55, 30, "none", line=BRICK)
    p.line(47, 76, 89, 34, BRICK, 6)


drawing(SH + "ui_store_gold", 560, 110)(store_row(_coins))
drawing(SH + "ui_store_gift", 560, 110)(store_row(_gift))
drawing(SH + "ui_store_noad", 560, 110)(store_row(_no_advert))


def night_sky(p, gid, top="#141826", bottom="#262d43", stars=46):
    """One smooth fall of night over all a screen of any shape shows, scattered with stars."""
    p.parts.append('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
                   '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                   '</linearGradient></defs>' % (gid, top, bottom))
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, "url(#%s)" % gid, line=False)
    for i in range(stars):
        x, y = X0 + (i * 137) % (X1 - X0), Y0 + (i * 89) % 760
        p.circle(x, y, 1.6 + (i % 3) * 0.6, CREAM, line=False, opacity=0.35 + (i % 4) * 0.14)


def moon(p, cx, cy, r, color=OCHRE):
    p.circle(cx, cy, r * 1.5, color, line=False, opacity=0.08)
    p.circle(cx, cy, r, color)
    for dx, dy, k in ((-0.3, -0.22, 0.2), (0.28, 0.3, 0.13), (0.05, 0.38, 0.09)):
        p.circle(cx + dx * r, cy + dy * r, r * k, shade(color, 0.9), line=False)


@drawing(SH + "ui_title_bg", W, H, beyond=True)
def ui_title_bg(p):
    # The title: the manor at night under an ochre moon, the sky above left for the game's name
    # (a picture of its own); its door at the screen's centre, where the title's lit door (a
    # picture of its own) fades in and the start zooms. A taller screen shows more sky and more
    # of the lawn and the drive, a wider one more of the grounds and their trees.
    night_sky(p, "titlesky", top="#10131f", bottom="#1f2433")
    moon(p, 572, 292, 40)  # clear of the chimney and the roof, its halo too
    for x, sc in ((X0 + 30, 1.2), (30, 1.35), (610, 1.3), (W + 80, 1.1)):  # dark trees either side
        p.rect(x - 12 * sc, 760 - 200 * sc, 24 * sc, 200 * sc, "#151a26", line=False)
        p.circle(x, 760 - 250 * sc, 80 * sc, "#171c2a", line=False)
        p.circle(x - 50 * sc, 760 - 200 * sc, 56 * sc, "#161b28", line=False)
    p.rect(X0, 748, X1 - X0, Y1 - 748, "#181c28", line=False)  # the lawn
    wall, roof, edge = "#2a3044", "#212638", "#141824"
    p.rect(440, 250, 44, 110, wall, line=edge)  # the chimney
    p.rect(432, 240, 60, 16, roof, line=edge)
    p.path("M70 748 L70 400 L320 250 L570 400 L570 748 Z", wall, line=edge)
    p.stroke("M44 414 L320 238 L596 414", edge, 12)
    for x0 in (96, 430):  # bay windows, lit
        p.rect(x0, 462, 110, 110, edge)
        p.rect(x0 + 8, 470, 94, 94, OCHRE, line=shade(OCHRE, 0.78))
        p.line(x0 + 55, 470, x0 + 55, 564, shade(OCHRE, 0.7), 3)
        p.line(x0 + 8, 517, x0 + 102, 517, shade(OCHRE, 0.7), 3)
        p.rect(x0 - 6, 572, 122, 10, shade(wall, 0.8), line=edge)
    p.circle(320, 336, 32, edge)
    p.circle(320, 336, 26, OCHRE, line=shade(OCHRE, 0.78))  # the gable's round window
    p.line(320, 310, 320, 362, shade(OCHRE, 0.7), 3)
    p.line(294, 336, 346, 336, shade(OCHRE, 0.7), 3)
    # the door's frame and the door, where the lit door shows
    p.rect(210, 428, 220, 320, edge)
    p.rect(222, 440, 196, 308, "#3a3224", line="#0f121a")
    p.rect(240, 460, 70, 120, shade("#3a3224", 0.85), rx=3, line=False)
    p.rect(330, 460, 70, 120, shade("#3a3224", 0.85), rx=3, line=False)
    p.circle(392, 610, 7, OCHRE)
    p.rect(196, 748, 248, 14, "#20242f", line=edge)  # the steps
    p.rect(184, 762, 272, 14, "#1c202b", line=edge)
    # the drive from the steps out of the picture, the lamps along it
    p.path("M208 776 L432 776 L560 %d L80 %d Z" % (Y1, Y1), "#d9a441", line=False, opacity=0.12)
    for x, y, k in ((150, 820, 1.0), (490, 820, 1.0), (60, 1060, 1.3), (580, 1060, 1.3)):
        p.rect(x - 3 * k, y - 90 * k, 6 * k, 90 * k, "#0f121a", line=False)
        p.rect(x - 9 * k, y - 104 * k, 18 * k, 16 * k, OCHRE, line=False, opacity=0.85)
        lamp_glow(p, x, y - 96 * k, 40 * k, OCHRE, 0.12)
    for x in range(X0, X1, 36):  # the lawn's hedge along the house
        p.circle(x, 752, 22, "#141a22", line=False)


@drawing(SH + "ui_notice_bg", W, H, beyond=True)
def ui_notice_bg(p):
    # the night over the sleeping town, one smooth fall of colour on a screen of any shape; the
    # crescent keeps its shape (the picture is never stretched)
    night_sky(p, "night", top="#161a28", bottom="#262d43", stars=30)
    p.circle(520, 150, 40, tint(SAND, 0.4), line=False)
    p.circle(536, 140, 36, "#1a1f30", line=False)
    # the town asleep along the foot of the page, clear of the buttons, on out to the sides
    p.path("M%d %d V1075 H-60 V1045 H0 V1070 H60 V1040 H110 V1075 H170 V1030 L200 1010 L230 1030 V1070 H300 "
           "V1050 H360 V1080 H420 V1020 H470 V1060 H540 V1045 H590 V1075 H640 V1050 H700 V1072 H%d V%d Z"
           % (X0, Y1, X1, Y1), "#10131d", line=False)
    for x, y in ((80, 1055), (190, 1040), (440, 1035), (560, 1060), (-40, 1056), (670, 1060)):
        p.rect(x, y, 10, 12, OCHRE, line=False, opacity=0.8)


@drawing(SH + "ui_quickmove_bg", 640, 960)
def ui_quickmove_bg(p):
    p.rect(3, 3, 634, 954, "#3c4a3a", rx=16, line=shade(OCHRE, 0.85))
    p.rect(14, 14, 612, 932, "none", rx=10, line=OCHRE)
    # fields and a river under the places
    p.path("M14 620 Q200 560 330 640 T626 600 V700 Q420 740 300 700 T14 720 Z", "#465a44", line=False)
    p.stroke("M14 820 Q180 760 320 830 T626 790", tint(SKY, 0.1), 22, opacity=0.7)
    # trees in the margins the places and their names leave free
    for x, y in ((70, 46), (330, 40), (590, 50), (40, 760), (600, 765), (230, 880)):
        p.circle(x, y, 22, SAGE)
        p.circle(x - 6, y - 6, 8, tint(SAGE, 0.3), line=False)
    # the road runs below the rows of places, clear of their pictures and names
    p.stroke("M14 572 Q200 548 330 580 T626 556", SAND, 16, opacity=0.8)
    p.stroke("M14 572 Q200 548 330 580 T626 556", shade(SAND, 0.8), 3, opacity=0.6)
    # the map's lower half: the grounds drawn as a plan (a pond, hedges, the outbuildings, the
    # paths between them) in the map's own faint ink, for the places that reach down there
    ink = tint("#3c4a3a", 0.18)
    p.ellipse(470, 700, 90, 40, tint(SKY, 0.05), line=ink)
    for x, y, w, h in ((150, 640, 90, 50), (260, 860, 70, 40), (420, 860, 110, 46), (520, 640, 60, 44)):
        p.rect(x, y, w, h, "#46543f", line=ink, rx=4)
        p.poly([(x - 6, y), (x + w / 2, y - 18), (x + w + 6, y)], shade("#46543f", 0.85), line=ink)
    for y in (760, 790):
        p.stroke("M120 %d H360" % y, shade(SAGE, 0.75), 10, 0.6)
    p.stroke("M195 690 Q220 760 300 860 M470 740 Q480 800 470 860", tint(SAND, 0.1), 5, 0.6)
    for x, y in ((140, 700), (380, 660), (560, 860), (330, 780), (180, 900), (500, 920)):
        p.circle(x, y, 14, shade(SAGE, 0.85))
    # the outbuildings' doors and windows, and a well in the yard of the first
    for x, y, w, h in ((150, 640, 90, 50), (260, 860, 70, 40), (420, 860, 110, 46), (520, 640, 60, 44)):
        p.rect(x + w / 2 - 7, y + h - 20, 14, 20, shade("#46543f", 0.75), line=False)
        p.rect(x + 8, y + 10, 12, 10, shade("#46543f", 0.8), line=False)
        p.rect(x + w - 20, y + 10, 12, 10, shade("#46543f", 0.8), line=False)
    p.circle(262, 664, 9, shade("#46543f", 0.9), line=ink)
    p.circle(262, 664, 4, tint(SKY, 0.05), line=False, opacity=0.8)
    # a ploughed field on the hill, its furrows, and the hedgerows' fences along the river
    p.path("M300 610 L380 604 L392 650 L312 658 Z", "#4e5f45", line=ink)
    for i in range(1, 6):
        p.line(300 + i * 2, 610 + i * 8, 380 + i * 2, 604 + i * 8, shade("#4e5f45", 0.8), 1.5, 0.8)
    p.stroke("M120 775 H360", tint(SAND, 0.05), 1.5, 0.5, dash=(6, 5))
    # the reeds at the pond's edge and the bridges where the paths cross the river
    for x, y in ((424, 740), (432, 746), (440, 742), (506, 744), (514, 740)):
        p.line(x, y, x + 2, y - 14, shade(SAGE, 0.8), 2, 0.9)
    for x, y in ((262, 804), (471, 806)):
        p.rect(x - 10, y - 18, 20, 36, shade(WOOD, 0.95), line=shade(WOOD, 0.6), rx=2)
        for k in range(1, 4):
            p.line(x - 10, y - 18 + k * 9, x + 10, y - 18 + k * 9, shade(WOOD, 0.7), 1.5)
        p.line(x - 12, y - 20, x - 12, y + 20, shade(WOOD, 0.55), 2.5)
        p.line(x + 12, y - 20, x + 12, y + 20, shade(WOOD, 0.55), 2.5)
    # a sheep or two on the hill, a cart by the second outbuilding
    for x, y in ((60, 660), (84, 648)):
        p.ellipse(x, y, 9, 6, tint(PAPER, 0.1), line=ink)
        p.circle(x + 8, y - 3, 3, shade(STONE, 0.6), line=False)
    p.rect(588, 662, 22, 12, shade(WOOD, 0.9), line=ink, rx=2)
    p.circle(592, 676, 4, shade(WOOD, 0.6), line=False)
    p.circle(606, 676, 4, shade(WOOD, 0.6), line=False)
    # the compass at the lower left
    p.circle(80, 880, 36, "none", line=SAND)
    p.poly([(80, 846), (88, 880), (80, 914), (72, 880)], SAND)
    p.poly([(80, 846), (88, 880), (72, 880)], BRICK, line=False)


def map_pin(color):
    def fn(p):
        p.path("M20 38 Q6 22 6 16 A14 14 0 1 1 34 16 Q34 22 20 38 Z", color)
        p.circle(20, 16, 6, CREAM, line=False)
    return fn


drawing(SH + "ui_pin_player", 40, 40)(map_pin(TEAL))
drawing(SH + "ui_pin_pick", 40, 40)(map_pin(OCHRE))


@drawing(SH + "ui_forbid", 80, 80)
def ui_forbid(p):
    p.circle(40, 40, 34, CREAM, opacity=0.9, line=BRICK)
    p.circle(40, 40, 30, "none", line=BRICK)
    p.line(19, 61, 61, 19, BRICK, 9)


@drawing(SH + "ui_place_open", *PLACE)
def ui_place_open(p):
    p.rect(3, 3, PLACE[0] - 6, PLACE[1] - 6, "none", rx=10, line=OCHRE)
    p.rect(1, 1, PLACE[0] - 2, PLACE[1] - 2, "none", rx=11, line=tint(OCHRE, 0.4))


# A place not yet visited but open: dimmed, with no padlock, for the words saying the way there.
@drawing(SH + "ui_place_unseen", *PLACE)
def ui_place_unseen(p):
    p.rect(6, 6, PLACE[0] - 12, PLACE[1] - 12, NAVY, rx=8, line=False, opacity=0.72)
    p.rect(9, 9, PLACE[0] - 18, PLACE[1] - 18, "none", rx=6, line=tint(OCHRE, 0.3))


@drawing(SH + "ui_place_locked", *PLACE)
def ui_place_locked(p):
    p.rect(6, 6, PLACE[0] - 12, PLACE[1] - 12, NAVY, rx=8, line=False, opacity=0.75)
    # The padlock in the upper half: the lower one holds the line saying what shuts the place.
    cx, cy = PLACE[0] / 2, PLACE[1] * 0.3
    p.stroke("M%s %s V%s A11 11 0 0 1 %s %s V%s" % (n(cx - 11), n(cy), n(cy - 9), n(cx + 11), n(cy - 9), n(cy)),
             STONE, 6)
    p.rect(cx - 18, cy - 3, 36, 26, OCHRE, rx=4)
    p.circle(cx, cy + 8, 4, NAVY, line=False)


@drawing(SH + "ui_tab", 130, 70)
def ui_tab(p):
    p.rect(3, 3, 124, 64, "#2a3042", rx=12)


@drawing(SH + "ui_tab_lit", 130, 70)
def ui_tab_lit(p):
    # The chosen tab: a deep teal under its white label.
    p.rect(3, 3, 124, 64, shade(TEAL, 0.78), rx=12)
    p.rect(10, 8, 110, 8, tint(shade(TEAL, 0.78), 0.3), rx=4, line=False)


TAB_ICON = 40


@drawing(SH + "ui_tab_survey", TAB_ICON, TAB_ICON)
def ui_tab_survey(p):
    p.line(25, 25, 36, 36, OCHRE, 7)
    p.circle(17, 17, 12, tint(SKY, 0.4), line=CREAM)


@drawing(SH + "ui_tab_chats", TAB_ICON, TAB_ICON)
def ui_tab_chats(p):
    p.path("M6 8 H34 Q37 8 37 11 V25 Q37 28 34 28 H16 L8 35 V28 H6 Q3 28 3 25 V11 Q3 8 6 8 Z", CREAM)
    for x in (13, 20, 27):
        p.circle(x, 18, 2.5, NAVY, line=False)


@drawing(SH + "ui_tab_mail", TAB_ICON, TAB_ICON)
def ui_tab_mail(p):
    p.rect(3, 8, 34, 24, CREAM, rx=3)
    p.stroke("M4 10 L20 22 L36 10", shade(CREAM, 0.6), 2.5)


@drawing(SH + "ui_tab_settings", TAB_ICON, TAB_ICON)
def ui_tab_settings(p):
    for i in range(8):
        a = i * math.pi / 4
        p.line(20 + 10 * math.cos(a), 20 + 10 * math.sin(a), 20 + 17 * math.cos(a), 20 + 17 * math.sin(a), CREAM, 6)
    p.circle(20, 20, 12, CREAM)
    p.circle(20, 20, 5, "#2a3042", line=False)


def survey_tab(mark):
    """A tab of the phone's survey page: a plate with its mark drawn faintly behind its texts."""
    def fn(p):
        p.rect(3, 3, 214, 134, "#34405a", rx=16)
        p.rect(10, 10, 200, 120, "none", rx=11, line=tint("#34405a", 0.25))
        mark(p)
    return fn


def _clue_mark(p):
    p.rect(120, 30, 60, 80, PAPER, rx=6, opacity=0.3)
    p.rect(140, 22, 60, 80, PAPER, rx=6, opacity=0.3)
    p.circle(60, 62, 26, "none", line=CREAM, opacity=0.35)
    p.line(78, 80, 100, 102, CREAM, 8, opacity=0.35)


def _inference_mark(p):
    pts = ((40, 40), (40, 100), (110, 70), (180, 70))
    for a, b in ((0, 2), (1, 2), (2, 3)):
        p.line(pts[a][0], pts[a][1], pts[b][0], pts[b][1], CREAM, 4, opacity=0.35)
    for x, y in pts:
        p.circle(x, y, 14, OCHRE, opacity=0.4)


drawing(SH + "ui_survey_clues", 220, 140)(survey_tab(_clue_mark))
drawing(SH + "ui_survey_inferences", 220, 140)(survey_tab(_inference_mark))

# The permission explanation's icons are read-only resources.
PERM = "../resources/Cfg/PermissionIcons/"


def permission_icon(mark):
    def fn(p):
        p.circle(40, 40, 37, "#4a6f9c")
        mark(p)
    return fn


def _network(p):
    for r in (26, 17, 8):
        p.stroke("M%s %s A%d %d 0 0 1 %s %s" % (n(40 - r), n(50 - r * 0.2), r, r, n(40 + r), n(50 - r * 0.2)), CREAM, 5)
    p.circle(40, 54, 4, CREAM, line=False)


def _phone(p):
    p.rect(27, 16, 26, 48, CREAM, rx=5)
    p.rect(31, 22, 18, 32, "#4a6f9c", rx=2, line=False)
    p.circle(40, 59, 2.5, "#4a6f9c", line=False)


def _storage(p):
    p.path("M18 28 H34 L38 32 H62 V60 H18 Z", CREAM)
    p.rect(18, 36, 44, 24, tint(CREAM, 0.2), line=False)


for _name, _mark in (("network", _network), ("phone", _phone), ("storage", _storage)):
    drawing(PERM + _name, 80, 80)(permission_icon(_mark))


# The logo screen's mark, a read-only resource: it shows before any bundle is loaded.
@drawing("../resources/LogoTransition/Sprites/logo", 360, 360)
def logo(p):
    # A magnifying glass over a keyhole: the detective's case, in the game's navy and ochre.
    p.circle(180, 180, 170, NAVY)
    p.circle(180, 180, 156, "none", line=OCHRE)
    p.circle(160, 156, 86, tint(SKY, 0.55), line=OCHRE)
    p.circle(160, 156, 70, "none", line=tint(OCHRE, 0.4))
    p.circle(160, 138, 20, NAVY, line=False)
    p.poly([(148, 146), (172, 146), (182, 200), (138, 200)], NAVY, line=False)
    p.line(222, 218, 282, 278, OCHRE, 26)
    p.line(222, 218, 282, 278, shade(OCHRE, 0.8), 12)
    p.ellipse(128, 118, 26, 14, CREAM, line=False, opacity=0.55)


@drawing(SH + "ui_tip_cover", *TIP)
def ui_tip_cover(p):
    # The hint page's cover until the hint is taken: a sealed envelope on the page's ground.
    w, h = TIP
    # edge to edge, so that no picture behind it shows at its corners
    p.rect(0, 0, w, h, PAPER, line=False)
    p.rect(4, 4, w - 8, h - 8, SAND, rx=16)
    p.rect(110, 90, 280, 180, PAPER, rx=8)
    p.path("M110 98 L250 200 L390 98", "none", line=shade(PAPER, 0.7))
    p.stroke("M110 262 L220 180 M390 262 L280 180", shade(PAPER, 0.8), 3)
    p.circle(250, 200, 26, BRICK)
    p.circle(250, 200, 16, tint(BRICK, 0.2), line=False)


@drawing(SH + "ui_finger", 64, 64)
def ui_finger(p):
    # The tutorial's pointing hand; its fingertip (20, 6) is the picture's pivot.
    p.path("M14 10 Q14 2 20 2 Q26 2 26 10 V28 Q30 24 35 26 Q40 22 45 25 Q50 22 55 27 Q60 30 58 40 "
           "L54 54 Q52 62 44 62 H30 Q24 62 20 56 L8 40 Q4 34 10 32 Q14 31 14 36 Z", CREAM, line=NAVY)
    p.stroke("M26 30 V40 M36 28 V40 M46 28 V40", shade(CREAM, 0.7), 2.5)
    p.rect(24, 56, 24, 6, OCHRE, rx=2, line=False)


drawing(SH + "ui_btn_setting", 400, 70)(button_plate(400, 70, PLATES["blue"][0]))


@drawing(SH + "ui_mail_new", 70, 50)
def ui_mail_new(p):
    p.rect(5, 5, 60, 40, tint(OCHRE, 0.5), rx=4)
    p.path("M6 7 L35 30 L64 7", "none", line=shade(OCHRE, 0.8))
    p.circle(58, 10, 7, BRICK)


@drawing(SH + "ui_mail_read", 70, 50)
def ui_mail_read(p):
    p.path("M5 20 L35 2 L65 20 V45 H5 Z", tint(STONE, 0.4))
    p.rect(14, 10, 42, 22, PAPER, line=False)
    p.path("M5 20 L35 38 L65 20 V45 H5 Z", tint(STONE, 0.55))


@drawing(SH + "ui_more_below", 60, 30)
def ui_more_below(p):
    # Under a mail that runs past its page: two chevrons pointing down.
    p.stroke("M14 6 L30 14 L46 6", CREAM, 5)
    p.stroke("M14 16 L30 24 L46 16", CREAM, 5, opacity=0.6)


@drawing(SH + "ui_chat_cursor", 28, 28)
def ui_chat_cursor(p):
    # The dialogue's "go on" mark: a small triangle pointing down.
    p.poly([(4, 8), (24, 8), (14, 24)], OCHRE)


@drawing(SH + "ui_hint_cover", 400, 160)
def ui_hint_cover(p):
    # Over an item's hint until it is bought: a sealed envelope's flap round the buy button, a
    # padlock on one side and the hint lamp on the other.
    p.rect(2, 2, 396, 156, "#2e3446", rx=10)
    p.rect(10, 10, 380, 140, tint("#2e3446", 0.08), rx=8, line=False)
    p.stroke("M14 14 L200 64 L386 14", tint("#2e3446", 0.3), 3, 0.8)
    # padlock
    p.rect(28, 78, 44, 36, OCHRE, rx=6)
    p.stroke("M38 78 V66 Q38 52 50 52 Q62 52 62 66 V78", shade(OCHRE, 0.8), 5)
    p.circle(50, 94, 5, NAVY, line=False)
    # the hint lamp
    p.circle(350, 86, 17, tint(OCHRE, 0.25))
    p.rect(342, 104, 16, 10, SLATE, rx=2)
    p.stroke("M350 58 V52 M328 66 L323 61 M372 66 L377 61", tint(OCHRE, 0.25), 3)


# A lock's answer lamps: a green tick for the right code, a red cross for a wrong one.
@drawing(SH + "ui_light_right", 60, 60)
def ui_light_right(p):
    p.circle(30, 30, 27, "#4f9a5c")
    p.circle(30, 30, 21, tint("#4f9a5c", 0.2), line=False)
    p.stroke("M18 31 L27 40 L43 21", CREAM, 6)


@drawing(SH + "ui_light_wrong", 60, 60)
def ui_light_wrong(p):
    p.circle(30, 30, 27, BRICK)
    p.circle(30, 30, 21, tint(BRICK, 0.2), line=False)
    p.stroke("M20 20 L40 40 M40 20 L20 40", CREAM, 6)


# On a bag slot whose item combines with another: two linked rings.
@drawing(SH + "ui_badge_combine", 30, 30)
def ui_badge_combine(p):
    p.circle(15, 15, 14, TEAL)
    p.stroke("M5 15 A6 6 0 1 0 17 15 A6 6 0 1 0 5 15", CREAM, 2.5)
    p.stroke("M13 15 A6 6 0 1 0 25 15 A6 6 0 1 0 13 15", CREAM, 2.5)


# Round a bag slot whose item is put in the combining panel: a bright frame, the icon still seen.
@drawing(SH + "ui_slot_chosen", 110, 110)
def ui_slot_chosen(p):
    p.rect(3, 3, 104, 104, "#6fb6ff", rx=8, opacity=0.22, line=False)
    p.stroke("M11 3 H99 Q107 3 107 11 V99 Q107 107 99 107 H11 Q3 107 3 99 V11 Q3 3 11 3 Z", "#6fb6ff", 6)


@drawing(SH + "ui_slot_selected", 110, 110)
def ui_slot_selected(p):
    # The item in hand: the slot ringed in ochre over a faint warm ground, so the item's own
    # colours (an ochre key as much as a green bottle) keep reading on it.
    p.rect(3, 3, 104, 104, OCHRE, rx=8, opacity=0.25, line=False)
    p.stroke("M11 3 H99 Q107 3 107 11 V99 Q107 107 99 107 H11 Q3 107 3 99 V11 Q3 3 11 3 Z", OCHRE, 6)


@drawing(SH + "ui_btn_store", 44, 44)
def ui_btn_store(p):
    # Beside the gold count: more gold, a plus on a green coin.
    p.circle(22, 22, 20, SAGE)
    p.stroke("M22 12 V32 M12 22 H32", CREAM, 5)


@drawing(SH + "ui_soft_glow", 120, 120)
def ui_soft_glow(p):
    # A round glow fading to nothing at its rim; its image's colour tints it.
    p.parts.append('<defs><radialGradient id="g"><stop offset="0" stop-color="#ffffff" stop-opacity="1"/>'
                   '<stop offset="0.55" stop-color="#ffffff" stop-opacity="0.55"/>'
                   '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient></defs>')
    p.parts.append('<circle cx="60" cy="60" r="60" fill="url(#g)"/>')


@drawing(SH + "ui_btn_restart", 120, 60)
def ui_btn_restart(p):
    button_plate(120, 60, SLATE)(p)
    p.stroke("M72 20 A14 14 0 1 0 74 36", CREAM, 5)
    p.poly([(66, 14), (80, 18), (70, 28)], CREAM, line=False)


@drawing(SH + "ui_click_ring", 80, 80)
def ui_click_ring(p):
    # The ring a touch leaves: a thin bright circle with a softer one inside, open in the middle
    # so that what was touched still shows through it.
    p.circle(40, 40, 34, "none", line="#ffffff", opacity=0.95)
    p.stroke("M40 6 A34 34 0 1 1 39.9 6", "#ffffff", 5)
    p.stroke("M40 16 A24 24 0 1 1 39.9 16", CREAM, 2, opacity=0.6)
