"""Chapter 1, the hidden compartment: its background, its objects, their close-ups and opened looks."""

from ..base import BRICK, C1, C1R, DRAWINGS, LINE, OCHRE, PAPER, STONE, WOOD, drawing, n, shade
from ..pieces import H, W, lamp_glow


@drawing(C1 + "m1_compartment", W, H)
def m1_compartment(p):
    p.rect(0, 0, W, H, "#3a2f2f", line=False)
    p.rect(40, 80, 560, 980, "#4a3d3a")
    p.rect(80, 120, 480, 900, "#574743", line=False)
    for x in (160, 320, 480):
        p.line(x, 120, x, 1020, shade("#574743", 0.8), 3)
    p.ellipse(320, 960, 200, 60, "#2e2525")
    p.rect(280, 90, 80, 30, STONE)
    lamp_glow(p, 320, 120, 120, color=BRICK, strength=0.18)


@drawing(C1 + "m1_curtain", 260, 300)
def m1_curtain(p):
    p.rect(4, 4, 252, 18, WOOD, rx=6)
    for i in range(6):
        x = 10 + i * 40
        p.path("M%d 20 Q%d 160 %d 296 H%d Q%d 160 %d 20 Z" % (x, x - 8, x, x + 40, x + 48, x + 40),
               BRICK if i % 2 else shade(BRICK, 0.85))
    p.rect(110, 120, 40, 60, OCHRE, rx=8)


@drawing(C1 + "m1_curtain_alcove", 260, 300)
def m1_curtain_alcove(p):
    # Behind the curtain: a dark alcove where the professor's will lay hidden, its rail left bare.
    p.rect(4, 4, 252, 18, WOOD, rx=6)
    p.rect(16, 22, 228, 274, shade(STONE, 0.45), rx=6)
    p.rect(30, 36, 200, 246, shade(STONE, 0.3), rx=4, line=False)
    p.rect(70, 150, 120, 12, WOOD, rx=3)
    p.poly([(96, 150), (104, 96), (162, 100), (156, 150)], PAPER)
    for y in (112, 124, 136):
        p.line(110, y, 150, y + 1, shade(PAPER, 0.6), 2)
    p.circle(146, 138, 6, BRICK)
    p.ellipse(130, 260, 80, 14, shade(STONE, 0.2), line=False, opacity=0.6)


@drawing(C1 + "m1_compartment_close", 440, 440)
def m1_compartment_close(p):
    # The camera's zoom on the curtain: its hem close, and under it, where it does not reach
    # the sill, the corner of a sheet of paper hidden in the alcove behind.
    p.rect(0, 0, 440, 440, "#574743", line=False)
    p.rect(0, 336, 440, 104, "#3a2f2f", line=False)
    p.rect(0, 326, 440, 14, shade("#574743", 0.7), line=False)
    p.poly([(236, 340), (330, 318), (350, 352), (252, 366)], PAPER)
    for k in range(3):
        p.line(258 + k * 4, 346 + k * 6, 326, 330 + k * 6, shade(PAPER, 0.6), 2)
    p.embed(DRAWINGS["m1_curtain"][3], 260, 300, 12, -150, 1.6)
    p.ellipse(220, 380, 180, 16, shade("#3a2f2f", 0.8), line=False, opacity=0.7)
    rim = shade(WOOD, 0.75)
    p.parts.append('<path d="M0 0 H440 V440 H0 Z M18 30 Q18 18 30 18 H410 Q422 18 422 30 V410 Q422 422 410 422 '
                   'H30 Q18 422 18 410 Z" fill="%s" fill-rule="evenodd" stroke="%s" stroke-width="%s"/>' % (
                       rim, shade(rim), n(LINE)))
    for x, y in ((18, 18), (422, 18), (18, 422), (422, 422)):
        p.circle(x, y, 7, OCHRE)


@drawing(C1 + "m1_magic_circle", 200, 200)
def m1_magic_circle(p):
    p.rect(0, 0, 200, 200, "#574743", line=False)
    p.circle(100, 100, 84, "none", line=OCHRE)
    p.stroke("M100 20 L170 140 L30 140 Z M100 180 L30 60 L170 60 Z", OCHRE, 4)
    p.circle(100, 100, 60, "none", line=OCHRE)
    p.circle(100, 100, 10, OCHRE)


@drawing(C1R + "m1_soot", 200, 200)
def m1_soot(p):
    p.rect(2, 2, 196, 196, "#2e2525", rx=20)
    for i in range(7):
        p.circle(30 + (i * 47) % 140, 30 + (i * 71) % 140, 26, "#3a302e", line=False)
