"""Chapter 1, the corridor: its background, its objects, their close-ups and opened looks."""

import math

from ..base import (BRICK, C1, CREAM, NAVY, OCHRE, PAPER, PLUM, ROSE, SAGE, SAND, SKY, TEAL, WOOD, drawing,
    shade, tint)
from ..pieces import H, W, X0, X1, Y0, Y1, closeup, contact, door, lamp_glow, room
from ..portraits import PH, PW, portrait
from .common import M1_JARS


@drawing(C1 + "m1_corridor", W, H, beyond=True)
def m1_corridor(p):
    # The corridor's end: a high panelled wall holding the pictures and the art room's door, the
    # side walls closing in towards it, the floorboards running up to its skirting.
    wall, floor = "#5a5068", "#4a3e36"
    p.rect(X0, Y0, X1 - X0, Y1 - Y0, wall, line=False)
    p.rect(70, 240, 500, 676, wall)
    p.rect(70, 700, 500, 200, shade(wall, 0.85), line=False)  # the wainscot
    p.line(70, 700, 570, 700, shade(wall, 0.65), 4)
    for x in range(84, 560, 70):
        p.rect(x, 716, 54, 170, shade(wall, 0.8), rx=3, line=shade(wall, 0.7))
    p.rect(70, 900, 500, 16, shade(wall, 0.6), line=False)
    p.rect(60, 232, 520, 14, shade(wall, 0.7))  # the cornice
    p.poly([(X0, Y0), (70, 240), (70, 916), (X0, Y1)], shade(wall, 0.8))
    p.poly([(X1, Y0), (570, 240), (570, 916), (X1, Y1)], shade(wall, 0.8))
    p.poly([(X0, Y0), (X1, Y0), (570, 240), (70, 240)], shade(wall, 0.62))
    p.line(X0, 760, 70, 700, shade(wall, 0.65), 3)  # the side walls' rails, running to the end wall
    p.line(X1, 760, 570, 700, shade(wall, 0.65), 3)
    p.poly([(70, 916), (570, 916), (X1, Y1), (X0, Y1)], floor)
    for i in range(-8, 9):
        p.line(320 + i * 32, 916, 320 + i * 110, Y1, shade(floor, 0.8), 2)
    p.line(70, 916, 570, 916, shade(floor, 0.6), 3)
    # right of the door: a console table with a vase, a sconce over it
    p.rect(430, 760, 120, 12, WOOD)
    for x in (440, 536):
        p.rect(x, 772, 8, 128, shade(WOOD, 0.75))
    contact(p, 490, 904, 70, 5)
    p.path("M476 760 Q466 730 480 716 H500 Q514 730 504 760 Z", TEAL)
    p.stroke("M484 716 Q478 690 470 676 M494 716 Q498 686 508 670", SAGE, 4)
    p.rect(482, 560, 16, 30, OCHRE, rx=4)
    lamp_glow(p, 490, 560, 60)
    # a long runner on the floor a tall screen shows
    p.poly([(250, 960), (390, 960), (440, Y1), (200, Y1)], BRICK, opacity=0.85)
    lamp_glow(p, 320, 300, 90)


@drawing(C1 + "m1_photo", 120, 120)
def m1_photo(p):
    p.rect(6, 6, 108, 108, OCHRE, rx=4)
    p.rect(18, 18, 84, 84, SKY)
    p.circle(60, 52, 16, SAND)
    p.path("M30 102 Q60 62 90 102 Z", NAVY)


@drawing(C1 + "m1_noticeboard", 160, 100)
def m1_noticeboard(p):
    p.rect(4, 4, 152, 92, WOOD, rx=4)
    p.rect(14, 14, 132, 72, SAND, line=False)
    for x, y, c in ((22, 20, PAPER), (70, 26, CREAM), (110, 18, ROSE), (40, 54, TEAL)):
        p.rect(x, y, 34, 26, c)
        p.circle(x + 17, y + 3, 3, BRICK, line=False)


@drawing(C1 + "m1_painting", 160, 100)
def m1_painting(p):
    p.rect(4, 4, 152, 92, OCHRE, rx=3)
    p.rect(16, 16, 128, 68, "#3c4a66")
    p.circle(112, 34, 10, CREAM, line=False)
    p.poly([(16, 84), (60, 40), (90, 66), (110, 52), (144, 84)], SAGE, line=False)


@drawing(C1 + "m1_artgate", 170, 280)
def m1_artgate(p):
    # The art room's door in the corridor's end wall, its name plate over it.
    door(p, 16, 28, 138, 252, fill=PLUM)
    p.rect(55, 4, 60, 18, PAPER, rx=3)


@drawing(C1 + "m1_painting_bands", 320, 60)
def m1_painting_bands(p):
    p.rect(2, 2, 316, 56, OCHRE, rx=6)
    for k, (_, c) in enumerate((M1_JARS[2], M1_JARS[0], M1_JARS[3], M1_JARS[1])):
        p.rect(14 + k * 74, 12, 66, 36, c, rx=4)
        p.circle(47 + k * 74, 30, 4 + k * 2, CREAM, line=False, opacity=0.7)


@drawing(C1 + "m1_noticeboard_pop", 500, 500)
def m1_noticeboard_pop(p):
    # The corridor's notice board close: the timetable and notices pinned round the middle,
    # where the student's photo with its caption (a picture of its own) hangs from a red pin.
    p.rect(4, 4, 492, 492, WOOD, rx=18)
    p.rect(24, 24, 452, 452, SAND, rx=8)
    for i in range(26):
        p.circle(36 + (i * 131) % 430, 36 + (i * 71) % 430, 2, shade(SAND, 0.8), line=False)
    # the timetable, top left: a grid of lessons
    p.rect(34, 40, 80, 110, PAPER)
    for k in range(1, 5):
        p.line(34, 40 + k * 22, 114, 40 + k * 22, shade(PAPER, 0.7), 1.5)
    p.line(60, 40, 60, 150, shade(PAPER, 0.7), 1.5)
    for x, y, c in ((66, 66, TEAL), (66, 110, BRICK), (88, 88, SAGE)):
        p.rect(x, y, 20, 14, c, line=False)
    # notices down the right, a flyer, a lost-and-found card
    p.rect(388, 44, 80, 100, CREAM)
    for y in (64, 80, 96, 112):
        p.line(398, y, 458, y, shade(CREAM, 0.6), 3)
    p.poly([(392, 174), (470, 166), (474, 262), (396, 268)], ROSE)
    p.circle(433, 210, 18, tint(ROSE, 0.4), line=False)
    p.rect(34, 190, 76, 96, tint(SKY, 0.4))
    p.rect(44, 202, 56, 40, SKY, line=False)
    for y in (254, 270):
        p.line(44, y, 100, y, shade(SKY, 0.55), 3)
    # along the bottom: the exam notice and two slips
    p.rect(34, 392, 150, 74, PAPER)
    p.rect(34, 392, 150, 14, BRICK, line=False)
    for y in (422, 438, 452):
        p.line(46, y, 172, y, shade(PAPER, 0.6), 3)
    for x, y, c in ((316, 396, CREAM), (400, 388, TEAL)):
        p.rect(x, y, 66, 60, c)
        p.line(x + 10, y + 22, x + 56, y + 22, shade(c, 0.6), 3)
    for x, y in ((74, 44), (428, 48), (432, 170), (72, 194), (108, 396), (349, 398), (433, 390)):
        p.circle(x, y, 5, BRICK, line=False)
    # the red pin the photo hangs from
    p.circle(250, 48, 8, BRICK)


closeup(C1 + "m1_painting_pop", "m1_painting", 160, 100)
closeup(C1 + "m1_artgate_pop", "m1_artgate", 140, 200)


@drawing(C1 + "m1_scare", 300, 300)
def m1_scare(p):
    # The painting's scare: a pale face with hollow eyes leaning out of the canvas, long dark
    # hair falling about it, two thin hands reaching for whoever looks.
    hair, face, hollow = "#1b1e2a", "#dfe4d4", "#141722"
    # drawn a little smaller, its hands ending above the plaque's colour bands below it
    p.parts.append('<g transform="translate(18 0) scale(0.88)">')
    p.path("M150 14 Q60 16 52 120 Q44 210 20 286 L40 298 L60 276 L80 298 L100 276 L120 298 L140 276 L160 298 L180 276 L200 298 L220 276 L240 298 L260 276 Q256 210 248 120 Q240 16 150 14 Z", hair)
    p.ellipse(150, 132, 66, 86, face)
    p.path("M86 110 Q96 40 150 38 Q206 40 214 110 Q190 70 150 70 Q112 70 86 110 Z", hair)
    for x in (124, 176):
        p.ellipse(x, 124, 17, 22, hollow, line=False)
        p.circle(x + 2, 128, 3.5, CREAM, line=False)
    p.stroke("M104 106 L140 112 M196 106 L160 112", shade(face, 0.55), 4)
    p.ellipse(150, 184, 14, 22, hollow, line=False)
    p.stroke("M112 150 Q118 170 112 188 M188 150 Q182 170 188 188", shade(face, 0.8), 3)
    for x, s in ((62, 1), (238, -1)):
        p.path("M%d 296 Q%d 250 %d 236 L%d 206 L%d 232 L%d 200 L%d 230 L%d 204 L%d 234 L%d 216 L%d 244 Q%d 270 %d 296 Z" % (
            x - 30 * s, x - 28 * s, x - 16 * s, x - 26 * s, x - 12 * s, x - 4 * s, x + 4 * s, x + 14 * s,
            x + 14 * s, x + 28 * s, x + 20 * s, x + 26 * s, x + 30 * s), face)
    p.parts.append("</g>")


@drawing(C1 + "m1_scare_light", 500, 500)
def m1_scare_light(p):
    # The cold light that bursts from the painting with its scare, fading out towards the
    # frame, rays thrown from the canvas's middle.
    pale = "#dfe8d6"
    for k in range(12):
        a = math.radians(k * 30 + 12)
        x1, y1 = 250 + 240 * math.cos(a), 250 + 240 * math.sin(a)
        x2, y2 = 250 + 240 * math.cos(a + 0.16), 250 + 240 * math.sin(a + 0.16)
        p.poly([(250, 250), (x1, y1), (x2, y2)], pale, line=False, opacity=0.12)
    for r, o in ((236, 0.1), (190, 0.14), (140, 0.18), (90, 0.22)):
        p.circle(250, 250, r, pale, line=False, opacity=o)


@drawing(C1 + "m1_eline_portrait", 260, 320)
def m1_eline_portrait(p):
    # Eline's photograph on the corridor's phone thread: the student in a paper frame, her caption
    # on the strip along the foot.
    p.rect(2, 2, 256, 316, PAPER, rx=6)
    p.rect(16, 16, 228, 244, tint(SKY, 0.3), line=False)
    p.parts.append('<clipPath id="photo"><rect x="16" y="16" width="228" height="244"/></clipPath>'
                   '<g clip-path="url(#photo)">')
    p.embed(lambda q: portrait(q, coat=TEAL, hair="#3a2a20", style="long", mood="smile"), PW, PH, 130 - PW * 0.32,
            -24, 0.64)
    p.parts.append("</g>")
    p.rect(2, 270, 256, 48, "#1b1f2b", rx=6, line=False, opacity=0.85)
