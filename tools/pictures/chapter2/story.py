"""Chapter 2: its title card, its films, its map and the quick-move map's places."""

from ..base import BRICK, C2, NAVY, NIGHT, OCHRE, WOOD, drawing, tint
from ..pieces import H, PLACE, W, outdoor, place, plan
from .common import lighthouse_tower, sea


@drawing(C2 + "card_chapter2", 240, 240)
def card_chapter2(p):
    # The second chapter's card: the lighthouse gone dark above a stormy sea.
    p.circle(120, 120, 112, NIGHT, line=OCHRE)
    p.parts.append('<clipPath id="disc"><circle cx="120" cy="120" r="104"/></clipPath><g clip-path="url(#disc)">')
    p.rect(0, 170, 240, 70, "#2f4a66", line=False)
    for y in (182, 200, 218):
        p.stroke("M0 %d Q30 %d 60 %d T120 %d T180 %d T240 %d" % (y, y - 8, y, y, y, y), tint("#2f4a66", 0.3), 3)
    lighthouse_tower(p, 120, 176, 90, 0.6, lit=False)
    p.parts.append("</g>")


@drawing(C2 + "m2_film_start", W, H)
def m2_film_start(p):
    outdoor(p, "#1e2740", "#23384e", horizon=640, night=True)
    sea(p, 640, H, "#23384e")
    lighthouse_tower(p, 420, 640, 300, 0.9, lit=False)
    p.poly([(60, 700), (200, 690), (230, 730), (40, 740)], BRICK)
    p.rect(0, 0, W, 300, NAVY, line=False, opacity=0.3)


@drawing(C2 + "m2_film_end", W, H)
def m2_film_end(p):
    outdoor(p, "#3a4a6a", "#2f4a66", horizon=640)
    sea(p, 640, H)
    p.circle(320, 640, 120, OCHRE, line=False, opacity=0.8)
    sea(p, 640, H)
    lighthouse_tower(p, 160, 660, 260, 0.8)
    p.rect(0, 0, W, H, NAVY, line=False, opacity=0.25)


@drawing(C2 + "m2_map", 500, 700)
def m2_map(p):
    plan(p, [(80, 150, 340, 100, WOOD), (80, 300, 340, 100, "#6d6a66"), (80, 450, 340, 100, "#5a5448")],
         back="#2c3550")


for _src in ("pier", "lighthouse", "cliff", "street1", "street2", "street3", "street4", "park1", "park2", "park3", "park4", "livingroom1",
             "livingroom2", "storage1", "storage2", "basement1", "basement2", "bookstore1", "bookstore2"):
    drawing(C2 + "place_" + _src, *PLACE)(place("m2_" + _src))
