"""The dialogue window's portraits and the phone's contact heads, one face per person and mood."""

from .base import (BRICK, CREAM, NAVY, OCHRE, PAPER, PLUM, SAGE, SAND, SH, SKY, SLATE, TEAL, drawing, shade,
    tint)


PW, PH = 360, 540  # the dialogue window shows a portrait 360 x 540 units
SKIN, SKIN2 = "#e2b99a", "#c99a78"
KEEPER = "#3e5a6e"  # the lighthouse keeper's coat and cap


def portrait(p, coat, hair, style, mood="", skin=SKIN, extra=()):
    cx = PW / 2
    # shoulders and coat
    p.path("M20 540 Q24 400 110 372 L250 372 Q336 400 340 540 Z", coat)
    p.poly([(150, 372), (180, 440), (210, 372)], PAPER if "tie" not in extra else CREAM)
    if "tie" in extra:
        p.poly([(172, 392), (188, 392), (194, 470), (180, 490), (166, 470)], BRICK)
    if "buttons" in extra:
        for y in (420, 470, 520):
            p.circle(cx - 40, y, 7, OCHRE)
            p.circle(cx + 40, y, 7, OCHRE)
    p.rect(cx - 26, 320, 52, 60, shade(skin, 0.92))
    # head
    if style == "long":
        p.path("M92 200 Q90 120 180 110 Q270 120 268 200 L280 400 Q180 420 80 400 Z", hair)
    p.ellipse(cx, 230, 82, 104, skin)
    p.ellipse(cx - 84, 236, 12, 20, skin)
    p.ellipse(cx + 84, 236, 12, 20, skin)
    # hair
    if style == "short":
        p.path("M98 212 Q92 122 180 118 Q268 122 262 212 Q250 160 180 156 Q110 160 98 212 Z", hair)
    elif style == "side":
        p.path("M98 220 Q90 118 190 116 Q272 126 262 206 Q230 150 150 168 Q120 180 98 220 Z", hair)
    elif style == "bald":
        p.path("M98 240 Q96 200 110 190 Q118 230 112 262 Z", hair)
        p.path("M262 240 Q264 200 250 190 Q242 230 248 262 Z", hair)
    elif style == "long":
        p.path("M98 214 Q96 130 180 124 Q264 130 262 214 Q240 150 180 150 Q130 150 98 214 Z", hair)
    elif style == "bun":
        p.circle(cx, 118, 34, hair)
        p.path("M98 214 Q96 134 180 130 Q264 134 262 214 Q236 160 180 160 Q124 160 98 214 Z", hair)
    # hats
    if "fedora" in extra:
        p.ellipse(cx, 158, 130, 24, NAVY)
        p.path("M110 158 Q112 86 180 84 Q248 86 250 158 Z", NAVY)
        p.rect(112, 136, 136, 16, OCHRE, line=False)
    if "cap" in extra:
        p.path("M100 160 Q104 100 180 96 Q256 100 260 160 Z", coat)
        p.rect(96, 150, 168, 18, shade(coat, 0.7), rx=6)
        p.circle(cx, 126, 12, OCHRE)
    if "captain" in extra:
        p.path("M100 160 Q100 104 180 100 Q260 104 260 160 Z", PAPER)
        p.rect(96, 150, 168, 20, NAVY, rx=6)
        p.circle(cx, 130, 12, OCHRE)
    # brows, eyes, mouth by mood
    brow = shade(hair, 0.9) if style != "bald" else "#bbbbbb"
    ey = 230
    if mood == "angry":
        p.line(128, 196, 164, 210, brow, 7); p.line(232, 196, 196, 210, brow, 7)
    elif mood in ("sad", "nervous"):
        p.line(128, 210, 164, 198, brow, 7); p.line(232, 210, 196, 198, brow, 7)
    elif mood == "doubt":
        p.line(128, 200, 164, 200, brow, 7); p.line(196, 192, 232, 184, brow, 7)
    elif mood == "serious":
        p.line(126, 204, 166, 204, brow, 8); p.line(194, 204, 234, 204, brow, 8)
    else:
        p.stroke("M128 204 Q146 194 164 202", brow, 7); p.stroke("M196 202 Q214 194 232 204", brow, 7)
    if mood == "smile":
        p.stroke("M132 %d Q146 %d 160 %d" % (ey + 4, ey - 8, ey + 4), NAVY, 6)
        p.stroke("M200 %d Q214 %d 228 %d" % (ey + 4, ey - 8, ey + 4), NAVY, 6)
    else:
        p.ellipse(146, ey, 9, 12, NAVY, line=False)
        p.ellipse(214, ey, 9, 12, NAVY, line=False)
    if "glasses" in extra:
        p.circle(146, ey, 24, "none", line=NAVY); p.circle(214, ey, 24, "none", line=NAVY)
        p.line(170, ey, 190, ey, NAVY, 3)
    p.stroke("M178 246 Q172 272 184 276", shade(skin, 0.7), 4)
    if mood == "smile":
        p.path("M146 298 Q180 330 214 298 Z", BRICK)
    elif mood in ("sad", "angry"):
        p.stroke("M152 312 Q180 294 208 312", shade(skin, 0.5), 6)
    elif mood == "nervous":
        p.stroke("M150 306 q10 -8 20 0 t20 0 t20 0", shade(skin, 0.5), 5)
        p.path("M250 190 Q262 212 250 222 Q238 212 250 190 Z", tint(SKY, 0.4))
    elif mood == "doubt":
        p.stroke("M156 304 L206 298", shade(skin, 0.5), 6)
    else:
        p.stroke("M154 302 Q180 316 206 302", shade(skin, 0.5), 6)
    if "moustache" in extra:
        p.path("M146 286 Q180 268 214 286 Q196 296 180 286 Q164 296 146 286 Z", hair)
    if "beard" in extra:
        p.path("M104 250 Q110 352 180 360 Q250 352 256 250 Q240 330 180 326 Q120 330 104 250 Z", hair)
        p.path("M150 290 Q180 278 210 290 Q180 300 150 290 Z", hair)


FACES = {
    "face_detective_": dict(coat=SAND, hair=NAVY, style="side", extra=("fedora", "tie")),
    "face_li_": dict(coat=SLATE, hair="#2a2a2a", style="short", extra=("cap", "moustache", "buttons")),
    "face_li_doubt": dict(coat=SLATE, hair="#2a2a2a", style="short", mood="doubt", extra=("cap", "moustache", "buttons")),
    "face_li_serious": dict(coat=SLATE, hair="#2a2a2a", style="short", mood="serious", extra=("cap", "moustache", "buttons")),
    "face_lin_": dict(coat=SAGE, hair="#e8e4dc", style="bald", extra=("glasses", "tie")),
    "face_lin_sad": dict(coat=SAGE, hair="#e8e4dc", style="bald", mood="sad", extra=("glasses", "tie")),
    "face_chen_": dict(coat=BRICK, hair="#3a2a20", style="side"),
    "face_chen_smile": dict(coat=BRICK, hair="#3a2a20", style="side", mood="smile"),
    "face_wang_": dict(coat=TEAL, hair="#dcdcdc", style="bald", skin=SKIN2, extra=("beard",)),
    "face_wang_nervous": dict(coat=TEAL, hair="#dcdcdc", style="bald", mood="nervous", skin=SKIN2, extra=("beard",)),
    "face_su_": dict(coat=PLUM, hair="#1f1a1a", style="long"),
    "face_su_sad": dict(coat=PLUM, hair="#1f1a1a", style="long", mood="sad"),
    "face_su_smile": dict(coat=PLUM, hair="#1f1a1a", style="long", mood="smile"),
    "face_gao_": dict(coat=NAVY, hair="#6a5a4a", style="short", skin=SKIN2, extra=("captain", "beard", "buttons")),
    "face_gao_angry": dict(coat=NAVY, hair="#6a5a4a", style="short", mood="angry", skin=SKIN2, extra=("captain", "beard", "buttons")),
    "face_zhou_": dict(coat=OCHRE, hair="#2a2a2a", style="bun", extra=("glasses",)),
    "face_butler_": dict(coat="#2a2d36", hair="#b8b4ac", style="side", extra=("tie", "buttons")),
    # Old Mr He of the old house across the park, as he sits on his sofa: white hair and beard.
    "face_he_": dict(coat=SLATE, hair="#e8e4dc", style="short", extra=("beard",)),
    # Old Su, the keeper: his cap and coat are those of the lighthouse, his face weathered.
    "face_keeper_": dict(coat=KEEPER, hair="#dedad2", style="short", skin=SKIN2, extra=("cap", "beard", "buttons")),
}
for _name, _kw in FACES.items():
    drawing(SH + _name, PW, PH)(lambda p, kw=_kw: portrait(p, **kw))
    if _name.endswith("_"):
        # the phone's contact head: the same face in a round frame, 64 units across
        def _head(p, kw=_kw):
            p.circle(40, 40, 38, kw["coat"])
            p.embed(lambda q: portrait(q, **kw), PW, PH, 40 - 180 * 0.3, 40 - 240 * 0.3, 0.3)
        _icon = "m" + _name[5:-1] + "icon"
        drawing(SH + _icon, 80, 80)(_head)

drawing(SH + "face_detective_serious", PW, PH)(
    lambda p: portrait(p, **dict(FACES["face_detective_"], mood="serious")))


def standing(p, coat, hair, skin=SKIN, cap=None, moustache=False, beard=False, buttons=False, long_hair=False,
             skirt=False):
    """A person standing, 80 x 170 units, in the people's flat style of the street scenes."""
    legs = shade(coat, 0.6)
    if skirt:
        p.path("M18 104 L62 104 L68 146 H12 Z", shade(coat, 0.85))
        for x in (28, 42):
            p.rect(x, 144, 10, 20, shade(skin, 0.9), rx=3)
    else:
        for x in (26, 44):
            p.rect(x, 110, 12, 54, legs, rx=3)
    for x in (24, 42):
        p.rect(x, 160, 16, 8, "#2a2a2e", rx=3)
    p.path("M16 56 Q20 46 40 44 Q60 46 64 56 L66 116 H14 Z", coat)
    p.poly([(34, 46), (40, 58), (46, 46)], PAPER)
    if buttons:
        for y in (66, 80, 94):
            p.circle(40, y, 2.5, OCHRE, line=False)
    p.path("M16 58 Q8 80 12 104 L20 104 Q20 84 24 70 Z", shade(coat, 0.9))
    p.path("M64 58 Q74 72 70 92 L62 92 Q62 78 58 70 Z", shade(coat, 0.9))
    p.circle(16, 106, 5, skin)
    p.rect(35, 34, 10, 12, shade(skin, 0.9), line=False)
    if long_hair:
        p.path("M24 20 Q26 4 40 4 Q54 4 56 20 L58 46 H22 Z", hair)
    p.ellipse(40, 24, 13, 15, skin)
    if beard:
        p.path("M27 26 Q30 42 40 42 Q50 42 53 26 Q48 34 40 34 Q32 34 27 26 Z", hair)
    if moustache:
        p.path("M33 31 Q40 27 47 31 Q40 33 33 31 Z", hair)
    if cap:
        p.rect(24, 6, 32, 12, cap, rx=4)
        p.rect(22, 15, 36, 5, shade(cap, 0.6), rx=2)
        p.circle(40, 11, 3, OCHRE, line=False)
    else:
        p.path("M27 20 Q28 8 40 8 Q52 8 53 20 Q46 13 40 14 Q32 14 27 20 Z", hair)
    p.circle(35, 25, 1.8, NAVY, line=False)
    p.circle(45, 25, 1.8, NAVY, line=False)
