"""Labels for the sample pictures, drawn from a small stroke font: the capital letters
of the sample's labels and a few kana as polylines in a box one unit high (y down), stroked with round ends and an
antialiased rim.

The glyphs are plain numbers, so a picture script that uses them still gives the same bytes
every time it runs.
"""

import math


def _arc(cx, cy, rx, ry, start, end, steps=12):
    """Points along an ellipse from angle start to end (degrees, 0 = right, 90 = down)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


# Each glyph: (advance width, [polyline, ...]) in units of the cap height.
GLYPHS = {
    " ": (0.4, []),
    ".": (0.15, [[(0.05, 0.97), (0.06, 0.98)]]),
    "A": (0.66, [[(0, 1), (0.33, 0), (0.66, 1)], [(0.12, 0.64), (0.54, 0.64)]]),
    "B": (0.58, [[(0, 0.5), (0.3, 0.5)] + _arc(0.3, 0.75, 0.28, 0.25, -90, 90) + [(0, 1), (0, 0), (0.26, 0)]
                 + _arc(0.26, 0.25, 0.24, 0.25, -90, 90)]),
    "C": (0.62, [_arc(0.36, 0.5, 0.34, 0.5, -40, -320, 20)]),
    "D": (0.62, [[(0, 0), (0, 1), (0.28, 1)] + _arc(0.28, 0.5, 0.34, 0.5, 90, -90) + [(0, 0)]]),
    "E": (0.55, [[(0.55, 0), (0, 0), (0, 1), (0.55, 1)], [(0, 0.5), (0.45, 0.5)]]),
    "G": (0.66, [_arc(0.34, 0.5, 0.32, 0.5, -40, -320, 20) + [(0.66, 0.56), (0.4, 0.56)]]),
    "I": (0.1, [[(0.05, 0), (0.05, 1)]]),
    "K": (0.6, [[(0, 0), (0, 1)], [(0.6, 0), (0, 0.62)], [(0.2, 0.44), (0.62, 1)]]),
    "L": (0.52, [[(0, 0), (0, 1), (0.52, 1)]]),
    "M": (0.76, [[(0, 1), (0, 0), (0.38, 0.72), (0.76, 0), (0.76, 1)]]),
    "N": (0.62, [[(0, 1), (0, 0), (0.62, 1), (0.62, 0)]]),
    "O": (0.7, [_arc(0.35, 0.5, 0.35, 0.5, 0, 360, 24)]),
    "P": (0.58, [[(0, 1), (0, 0), (0.32, 0)] + _arc(0.32, 0.25, 0.26, 0.25, -90, 90) + [(0, 0.5)]]),
    "Q": (0.7, [_arc(0.35, 0.5, 0.35, 0.5, 0, 360, 24), [(0.42, 0.72), (0.72, 1.04)]]),
    "R": (0.58, [[(0, 1), (0, 0), (0.32, 0)] + _arc(0.32, 0.25, 0.26, 0.25, -90, 90) + [(0, 0.5), (0.22, 0.5),
                 (0.58, 1)]]),
    "S": (0.6, [[(0.58, 0.14), (0.48, 0.03), (0.3, 0), (0.12, 0.05), (0.03, 0.18), (0.08, 0.36), (0.3, 0.47),
                 (0.52, 0.57), (0.6, 0.74), (0.55, 0.92), (0.36, 1), (0.15, 0.97), (0.01, 0.85)]]),
    "T": (0.64, [[(0, 0), (0.64, 0)], [(0.32, 0), (0.32, 1)]]),
    "U": (0.6, [[(0, 0), (0, 0.68)] + _arc(0.3, 0.68, 0.3, 0.32, 180, 0) + [(0.6, 0)]]),
    "V": (0.66, [[(0, 0), (0.33, 1), (0.66, 0)]]),
    "W": (0.9, [[(0, 0), (0.22, 1), (0.45, 0.3), (0.68, 1), (0.9, 0)]]),
    "Y": (0.62, [[(0, 0), (0.31, 0.5), (0.62, 0)], [(0.31, 0.5), (0.31, 1)]]),
    # Kana sit in a square box a little taller than the capitals.
    "い": (0.95, [[(0.12, 0.12), (0.1, 0.45), (0.16, 0.75), (0.26, 0.88), (0.34, 0.78)],
                  [(0.66, 0.26), (0.8, 0.45), (0.86, 0.66)]]),
    "え": (0.95, [[(0.36, 0.0), (0.58, 0.1)],
                  [(0.18, 0.3), (0.72, 0.3), (0.12, 0.92), (0.38, 0.66), (0.5, 0.64), (0.5, 0.86),
                   (0.6, 0.92), (0.9, 0.92)]]),
    "は": (0.95, [[(0.14, 0.06), (0.1, 0.5), (0.14, 0.94)],
                  [(0.36, 0.32), (0.9, 0.3)],
                  [(0.64, 0.04), (0.64, 0.8), (0.56, 0.9), (0.42, 0.92), (0.34, 0.86), (0.4, 0.78),
                   (0.58, 0.78), (0.76, 0.85), (0.92, 0.96)]]),
}


def text_width(text, height):
    """The label's width in pixels at the given cap height."""
    gap = 0.22
    return height * (sum(GLYPHS[c][0] for c in text) + gap * (len(text) - 1))


class Label:
    """A line of text centred on (cx, cy) with the given cap height and stroke width (pixels)."""

    def __init__(self, text, cx, cy, height, stroke):
        self.radius = stroke / 2.0
        self.segments = []
        x = cx - text_width(text, height) / 2.0
        top = cy - height / 2.0
        for c in text:
            advance, lines = GLYPHS[c]
            for line in lines:
                points = [(x + px * height, top + py * height) for px, py in line]
                self.segments += list(zip(points, points[1:]))
            x += (advance + 0.22) * height
        pad = self.radius + 1
        xs = [p[0] for s in self.segments for p in s] or [cx]
        ys = [p[1] for s in self.segments for p in s] or [cy]
        self.box = (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)

    def coverage(self, x, y):
        """How much of pixel (x, y) the strokes cover, from 0.0 to 1.0."""
        px, py = x + 0.5, y + 0.5
        left, top, right, bottom = self.box
        if px < left or px > right or py < top or py > bottom:
            return 0.0
        nearest = min(_distance(px, py, a, b) for a, b in self.segments)
        return max(0.0, min(1.0, self.radius + 0.5 - nearest))


def _distance(px, py, a, b):
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def blend(under, over, amount):
    """under mixed toward over by amount (0.0 to 1.0), channel by channel, rounded down."""
    return tuple(int(u + (o - u) * amount) for u, o in zip(under, over))
