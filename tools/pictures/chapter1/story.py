"""Chapter 1: its title card, its films, its map and the quick-move map's places."""

from ..base import C1, CREAM, DRAWINGS, NAVY, NIGHT, OCHRE, PAPER, WOOD, drawing, shade
from ..pieces import H, PLACE, W, door, lamp_glow, outdoor, place, plan, room, window


@drawing(C1 + "card_chapter1", 240, 240)
def card_chapter1(p):
    # The first chapter's card: the study's door locked from inside, a spare key before it.
    p.circle(120, 120, 112, NIGHT, line=OCHRE)
    door(p, 80, 50, 80, 140)
    p.circle(140, 124, 6, OCHRE)
    p.rect(137, 128, 6, 12, NAVY, line=False)
    p.embed(DRAWINGS["m1_spare_key"][3], 120, 80, 86, 180, 0.6)


@drawing(C1 + "m1_film_start", W, H)
def m1_film_start(p):
    outdoor(p, "#1c2236", "#263322", horizon=820, night=True)
    p.circle(470, 200, 50, CREAM, line=False, opacity=0.9)
    # the mansion on its hill
    p.rect(120, 560, 400, 260, "#3a3442")
    p.poly([(100, 570), (320, 430), (540, 570)], "#2c2633")
    p.rect(280, 380, 40, 100, "#2c2633")
    for x in (160, 240, 360, 440):
        p.rect(x, 610, 44, 60, NAVY, rx=2)
    p.rect(360, 610, 44, 60, OCHRE, rx=2)  # the study's lamp is still lit
    p.rect(290, 700, 60, 120, shade(WOOD, 0.6))
    p.rect(0, 0, W, 330, NAVY, line=False, opacity=0.3)
    p.rect(0, 900, W, 236, NAVY, line=False, opacity=0.5)


@drawing(C1 + "m1_film_end", W, H)
def m1_film_end(p):
    room(p, "#3a2f2a", "#2e2520", horizon=820)
    window(p, 250, 240, 140, 200, night=True)
    p.rect(150, 640, 340, 30, WOOD)
    p.rect(170, 670, 300, 150, shade(WOOD, 0.85))
    p.ellipse(320, 630, 40, 10, PAPER)
    lamp_glow(p, 320, 600, 140, OCHRE, 0.18)
    p.rect(0, 0, W, H, NAVY, line=False, opacity=0.35)


@drawing(C1 + "m1_map", 500, 700)
def m1_map(p):
    plan(p, [(80, 150, 340, 100, "#7a6452"), (80, 300, 340, 100, "#5d6a72"), (80, 450, 340, 100, "#4f6b48")])


for _src in ("study", "hall", "garden", "corridor", "gazebo", "toilet", "toiletgate", "lab", "artroom",
             "hiddenroom"):
    drawing(C1 + "place_" + _src, *PLACE)(place("m1_" + _src))
