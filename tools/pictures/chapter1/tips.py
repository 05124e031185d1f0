"""Chapter 1: the hint book's pictures, in the order of the book."""

from ..base import C1, NIGHT, PLUM, TEAL
from ..pieces import tip, tip_of


# Chapter 1, in the order of the hint book: each page the one object its text names.
tip_of(C1 + "tip1_11", [("m1_lamp", 120, 50, 2.6)], back=NIGHT)
tip_of(C1 + "tip1_1", [("m1_teatable", 30, 100, 2.6), ("m1_spare_key", 320, 40, 1.3)], back=NIGHT)
tip_of(C1 + "tip1_12", [("m1_teacup", 90, 60, 2.0)], back=NIGHT)
tip_of(C1 + "tip1_2", [("m1_hall_footprints", 42, 63, 2.6)])
tip_of(C1 + "tip1_13", [("m1_spare_key", 30, 120, 1.4), ("arrow_hint", 180, 160, 0.7),
                        ("m1_gardener_coat", 250, 27, 1.7)])
# The garden lock's two digits: the tag beside the lock, the roses by the stake.
tip(C1 + "tip1_3", [("m1_tag", 120, 60, 40, 60, 1.4), ("m1_lockbox_small", 220, 80, 20, 200, 1.0),
                    ("m1_roses", 140, 100, 290, 110, 1.4)])
tip_of(C1 + "tip1_4", [("m1_litlamp", 20, 105, 1.5), ("arrow_hint", 172, 165, 0.5), ("m1_burner", 236, 40, 1.8)],
       back=PLUM)
tip_of(C1 + "tip1_7", [("m1_phonestart", 20, 110, 1.2), ("arrow_hint", 262, 152, 0.5),
                       ("m1_schoolbag_small", 300, 100, 1.5)])
tip_of(C1 + "tip1_14", [("m1_bell", 40, 110, 1.8), ("arrow_hint", 205, 155, 0.6), ("m1_musicbox_small", 290, 110, 1.6)])
tip(C1 + "tip1_8", [("m1_lattice", 160, 90, 20, 110, 1.2), ("arrow_hint", 120, 60, 220, 150, 0.8),
                    ("m1_tiles", 180, 100, 310, 120, 1.0)])
tip(C1 + "tip1_9", [("m1_labnote", 120, 90, 30, 110, 1.4), ("arrow_hint", 120, 60, 220, 150, 0.8),
                    ("m1_cabinet", 140, 150, 330, 70, 1.2)])
tip(C1 + "tip1_10", [("m1_painting_bands", 320, 60, 90, 60, 1.0), ("m1_paintjars", 180, 110, 160, 170, 1.0)])

tip_of(C1 + "tip1_5", [("m1_paperslip", 154, 30, 1.2), ("m1_box", 55, 170, 1.3)], back=TEAL)
tip_of(C1 + "tip1_15", [("m1_letter", 120, 50, 2.6)], back=TEAL)
tip(C1 + "tip1_6", [("m1_brokenglass", 200, 200, 10, 20, 0.9), ("m1_footprints", 200, 200, 10, 180, 0.8),
                    ("arrow_hint", 120, 60, 200, 150, 0.8), ("m1_letter", 100, 100, 320, 20, 1.0),
                    ("m1_teacup", 160, 120, 320, 130, 0.8), ("m1_spare_key", 120, 80, 330, 240, 1.0)], back=PLUM)
