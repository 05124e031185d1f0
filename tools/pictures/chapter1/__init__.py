"""Chapter 1's drawings: a module per place, the pieces its places share (common), its bag
items and clue cards (cards), its hint book (tips), and its title card, films and map (story)."""

# Each module registers its drawings as it is imported.
from . import (  # noqa: F401
    artroom, cards, cellar, common, compartment, corridor, garden, gazebo, hall, hiddenroom, lab,
    story, study, tips, toilet, toiletgate)
