#!/usr/bin/env python3
"""Writes the chapters' drawings as SVG files under content/bundles/.

One flat style for every picture: a navy, ochre and paper palette with a few muted accents,
every shape outlined a few shades darker than its fill, no lettering (texts come from the
language tables). A drawing is authored in the units the template shows it at; its width
and height are twice that, the pixels the build renders. The drawings themselves are in the
package pictures/ beside this file, one module per family and per place of each chapter.

    tools/draw_pictures.py            write every drawing
    tools/draw_pictures.py m1_study   write the drawings whose names are given
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402 (the package sits beside this script)

if __name__ == "__main__":
    pictures.base.main(sys.argv[1:])
