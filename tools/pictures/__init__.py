"""The game's drawings, one module per family: base (the palette, the drawing surface, the
registry and the writer), pieces (what every family draws with), interface, portraits,
samples (the sample locks' pictures), and a package per chapter with a module per place
(its background, objects, close-ups and opened looks) beside the chapter's cards, tips and
story. A drawing lives beside the bundle it is written to; a drawing that embeds another by
name finds it in the registry, wherever it is drawn, once every module is imported here."""

# Each module registers its drawings as it is imported.
from . import base, chapter1, chapter2, interface, portraits, samples  # noqa: F401
