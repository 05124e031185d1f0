"""Chapter 2: the hint book's pictures, in the order of the book."""

from ..base import C2, NAVY, PLUM
from ..pieces import tip_of


# Chapter 2, in the order of the hint book.
tip_of(C2 + "tip2_1", [("m2_drawer", 20, 150, 1.4), ("m2_lantern", 290, 60, 1.6)], back="#2f4a66")
tip_of(C2 + "tip2_11", [("m2_wick", 40, 110, 1.6), ("m2_matches", 270, 110, 1.6)], back="#2f4a66")
tip_of(C2 + "tip2_12", [("m2_lantern", 20, 40, 1.2), ("m2_wick", 30, 170, 0.9), ("m2_matches", 30, 260, 0.9),
                        ("arrow_hint", 190, 150, 0.8), ("m2_light", 280, 100, 1.8)], back="#2f4a66")
tip_of(C2 + "tip2_2", [("m2_controlbox", 55, 30, 1.5)], back=NAVY)
tip_of(C2 + "tip2_3", [("m2_wreck", 25, 90, 1.5)], back="#2f4a66")
tip_of(C2 + "tip2_4", [("m2_carkey", 20, 40, 1.2), ("m2_car", 140, 120, 1.7)])
tip_of(C2 + "tip2_13", [("m2_parklamp", 100, 20, 1.0), ("m2_parklamp", 210, 20, 1.0), ("m2_parklamp", 320, 20, 1.0),
                        ("m2_switchbox", 50, 170, 2.0)], back=NAVY)
tip_of(C2 + "tip2_5", [("m2_doorbell", 10, 90, 1.8), ("m2_cat", 290, 120, 1.2)])
tip_of(C2 + "tip2_14", [("m2_house_window", 42, 50, 2.6)], back=NAVY)
tip_of(C2 + "tip2_6", [("m2_crowbar", 10, 110, 1.6), ("arrow_hint", 196, 155, 0.7), ("m2_cargo", 275, 130, 1.0)])
tip_of(C2 + "tip2_7", [("m2_generator", 58, 60, 2.4)])
tip_of(C2 + "tip2_8", [("m2_breaker", 136, 28, 1.9)], back=NAVY)
tip_of(C2 + "tip2_15", [("m2_lightswitch", 58, 60, 2.4)], back=NAVY)
tip_of(C2 + "tip2_9", [("m2_shelf_lit", 115, 18, 0.9), ("m2_note_tucked", 205, 190.8, 0.9)], back=NAVY)
tip_of(C2 + "tip2_10", [("inf2_dark", 20, 70, 0.55), ("inf2_reef", 260, 70, 0.55)], back=PLUM)
