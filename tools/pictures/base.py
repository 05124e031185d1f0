"""The palette, the drawing surface and the registry of drawings, and the writer of their SVG files."""

import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "bundles")

NAVY, OCHRE, PAPER = "#1f2433", "#d9a441", "#efe6d2"
TEAL, BRICK, SAGE, PLUM = "#4f7c82", "#a4553f", "#7d9a6b", "#6b4e71"
SLATE, WOOD, SAND, SKY = "#5a6378", "#8a5a3b", "#c9b48a", "#8fb3c4"
NIGHT, STONE, CREAM, ROSE = "#2c3550", "#8c8a84", "#f6f0e0", "#c98a7a"
LINE = 1.25  # outline width in template units: 2.5 pixels once rendered


def shade(color, f=0.68):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(v * f))) for v in (r, g, b))


def tint(color, f=0.35):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(int(v + (255 - v) * f) for v in (r, g, b))


def n(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


class Pic:
    """A drawing of w x h template units; y grows downwards as in SVG."""

    def __init__(self, w, h):
        self.w, self.h, self.parts = w, h, []

    def _style(self, fill, line, opacity):
        s = ' fill="%s"' % fill
        if line:
            s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (
                shade(fill) if line is True else line, n(LINE))
        if opacity < 1:
            s += ' opacity="%s"' % n(opacity)
        return s

    def rect(self, x, y, w, h, fill, rx=0, line=True, opacity=1):
        r = ' rx="%s"' % n(rx) if rx else ""
        self.parts.append('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
            n(x), n(y), n(w), n(h), r, self._style(fill, line, opacity)))
        return self

    def circle(self, cx, cy, r, fill, line=True, opacity=1):
        self.parts.append('<circle cx="%s" cy="%s" r="%s"%s/>' % (n(cx), n(cy), n(r), self._style(fill, line, opacity)))
        return self

    def ellipse(self, cx, cy, rx, ry, fill, line=True, opacity=1):
        self.parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
            n(cx), n(cy), n(rx), n(ry), self._style(fill, line, opacity)))
        return self

    def poly(self, pts, fill, line=True, opacity=1):
        p = " ".join("%s,%s" % (n(x), n(y)) for x, y in pts)
        self.parts.append('<polygon points="%s"%s/>' % (p, self._style(fill, line, opacity)))
        return self

    def path(self, d, fill, line=True, opacity=1):
        self.parts.append('<path d="%s"%s/>' % (d, self._style(fill, line, opacity)))
        return self

    def stroke(self, d, color, width=LINE * 2, opacity=1, cap="round", dash=None):
        o = ' opacity="%s"' % n(opacity) if opacity < 1 else ""
        if dash:  # (on, off) in units: a course or a contour on a chart
            o += ' stroke-dasharray="%s %s"' % (n(dash[0]), n(dash[1]))
        self.parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                          'stroke-linejoin="round"%s/>' % (d, color, n(width), cap, o))
        return self

    def line(self, x1, y1, x2, y2, color, width=LINE * 2, opacity=1):
        return self.stroke("M%s %sL%s %s" % (n(x1), n(y1), n(x2), n(y2)), color, width, opacity)

    def embed(self, fn, w, h, x, y, scale):
        """Draws another drawing of w x h units here, its top left at (x, y), scaled."""
        inner = Pic(w, h)
        fn(inner)
        self.parts.append('<g transform="translate(%s %s) scale(%s)">%s</g>' % (
            n(x), n(y), ("%.3f" % scale).rstrip("0").rstrip("."), "".join(inner.parts)))
        return self

    def svg(self, view=None):
        """The drawing as an SVG file: all of it, or the part `view` (x, y, w, h) frames."""
        x, y, w, h = view or (0, 0, self.w, self.h)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">\n%s\n</svg>\n'
                % (w * 2, h * 2, n(x), n(y), n(w), n(h), "\n".join(self.parts)))


DRAWINGS = {}

# A screen of another shape than the reference box shows more of a full-screen picture: a
# taller one the band above and below the box, a wider one (a tablet) the band at each side.
# Such a picture is drawn EX units beyond the box at each side and EY above and below, and
# written as the box and its four bands, each shown only where a screen uncovers it.
# Each band reaches SEAM units into the box, so that no seam shows where the two meet.
EX, EY, SEAM = 120, 180, 2


def beyond_views(w, h):
    """The box and each band as (name suffix, view box) for a picture of w x h units."""
    return [("", (0, 0, w, h)), ("_above", (0, -EY, w, EY + SEAM)), ("_below", (0, h - SEAM, w, EY + SEAM)),
            ("_left", (-EX, 0, EX + SEAM, h)), ("_right", (w - SEAM, 0, EX + SEAM, h))]


def drawing(path, w, h, beyond=False):
    """Registers a drawing of w x h units written to content/bundles/<path>.svg; one drawn
    `beyond` the box is written with its four bands beside it (<path>_above.svg ...)."""
    def wrap(fn):
        DRAWINGS[os.path.basename(path)] = (path, w, h, fn)
        if beyond:
            BEYOND_BOX.add(os.path.basename(path))
        return fn
    return wrap


BEYOND_BOX = set()


def part(name, w, h):
    """Registers a drawing that other drawings embed; it is not written on its own."""
    def wrap(fn):
        DRAWINGS[name] = (None, w, h, fn)
        return fn
    return wrap


C1 = "chapter1_textures/sprites/"
C1I = "chapter1_textures/items/"
C2 = "chapter2_textures/sprites/"
C2I = "chapter2_textures/items/"
# Pictures whose pixels the game reads (the scratch pictures'): decoded whole as the chapter opens.
C1R = "chapter1_textures/readable/"
SH = "textures/sprites/"


def main(names):
    todo = names or sorted(k for k, v in DRAWINGS.items() if v[0])
    for name in todo:
        if name not in DRAWINGS or not DRAWINGS[name][0]:
            sys.exit("no drawing named %s" % name)
        path, w, h, fn = DRAWINGS[name]
        p = Pic(w, h)
        fn(p)
        views = beyond_views(w, h) if name in BEYOND_BOX else [("", None)]
        for suffix, view in views:
            out = os.path.join(ROOT, path + suffix + ".svg")
            png = os.path.join(ROOT, path + suffix + ".png")
            if os.path.exists(png):
                os.remove(png)  # the drawing replaces its placeholder
            os.makedirs(os.path.dirname(out), exist_ok=True)
            text = p.svg(view)
            old = open(out).read() if os.path.exists(out) else None
            if old != text:
                with open(out, "w") as f:
                    f.write(text)
