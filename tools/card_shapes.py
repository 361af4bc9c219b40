"""Card pictures drawn here rather than taken from the emoji set: plain shapes for
the shapes deck and a paint splash for the colours deck. Each is an SVG fragment
for the 512 px card picture, filled with one colour and outlined a shade darker so
even a white shape stands clear of a pale card."""
import math

from card_layout import PICTURE_PX, SINGLE_FILL

CENTRE = PICTURE_PX / 2
# Half the size of the square a shape fills, the same air as a single emoji gets.
REACH = PICTURE_PX * SINGLE_FILL / 2
OUTLINE = 14


def _darker(colour, share=0.55):
    """The colour with each channel brought `share` of the way to black-ish navy."""
    channels = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    navy = (43, 58, 103)
    mixed = [round(c + (n - c) * share) for c, n in zip(channels, navy)]
    return "#" + "".join(f"{c:02x}" for c in mixed)


def _polygon(points):
    return "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in points) + " Z"


def _regular(sides, reach, turn=-90):
    """A regular polygon round the centre, its first corner at `turn` degrees."""
    return [(CENTRE + reach * math.cos(math.radians(turn + 360 * k / sides)),
             CENTRE + reach * math.sin(math.radians(turn + 360 * k / sides))) for k in range(sides)]


def _star(points, outer, inner):
    corners = []
    for k in range(points * 2):
        reach = outer if k % 2 == 0 else inner
        angle = math.radians(-90 + 180 * k / points)
        corners.append((CENTRE + reach * math.cos(angle), CENTRE + reach * math.sin(angle)))
    return corners


def _splash():
    """A round paint blob with a wavy edge: reads as "a colour", not as a shape."""
    corners = []
    for k in range(72):
        angle = 2 * math.pi * k / 72
        reach = REACH * (0.9 + 0.07 * math.sin(7 * angle) + 0.03 * math.sin(3 * angle + 1))
        corners.append((CENTRE + reach * math.cos(angle), CENTRE + reach * math.sin(angle)))
    return _polygon(corners)


def _heart():
    r = REACH
    top = CENTRE - r * 0.55
    return (f"M{CENTRE:.1f},{CENTRE + r * 0.95:.1f} "
            f"C{CENTRE - r * 1.35:.1f},{CENTRE + r * 0.05:.1f} {CENTRE - r * 0.95:.1f},{top - r * 0.75:.1f} "
            f"{CENTRE:.1f},{top:.1f} "
            f"C{CENTRE + r * 0.95:.1f},{top - r * 0.75:.1f} {CENTRE + r * 1.35:.1f},{CENTRE + r * 0.05:.1f} "
            f"{CENTRE:.1f},{CENTRE + r * 0.95:.1f} Z")


def _crescent():
    """The outer circle's long arc between two tips 60 degrees either side of its
    right, then back along an arc of the same radius bulging the same way."""
    r = REACH * 0.95
    x = CENTRE + r * 0.25  # the bitten-off side is empty: shifted so it looks centred
    tip_x, tip_y = x + r * 0.5, r * math.sqrt(3) / 2
    return (f"M{tip_x:.1f},{CENTRE - tip_y:.1f} "
            f"A{r:.1f},{r:.1f} 0 1 0 {tip_x:.1f},{CENTRE + tip_y:.1f} "
            f"A{r:.1f},{r:.1f} 0 0 1 {tip_x:.1f},{CENTRE - tip_y:.1f} Z")


def _path(d):
    return f'<path d="{d}"/>'


SHAPES = {
    "splash": lambda: _path(_splash()),
    "circle": lambda: f'<circle cx="{CENTRE}" cy="{CENTRE}" r="{REACH * 0.95:.1f}"/>',
    "square": lambda: (f'<rect x="{CENTRE - REACH * 0.82:.1f}" y="{CENTRE - REACH * 0.82:.1f}" '
                       f'width="{REACH * 1.64:.1f}" height="{REACH * 1.64:.1f}" rx="18"/>'),
    "rectangle": lambda: (f'<rect x="{CENTRE - REACH:.1f}" y="{CENTRE - REACH * 0.6:.1f}" '
                          f'width="{REACH * 2:.1f}" height="{REACH * 1.2:.1f}" rx="18"/>'),
    "oval": lambda: f'<ellipse cx="{CENTRE}" cy="{CENTRE}" rx="{REACH:.1f}" ry="{REACH * 0.62:.1f}"/>',
    "triangle": lambda: _path(_polygon([(x, y + REACH * 0.18) for x, y in _regular(3, REACH * 1.08)])),
    "diamond": lambda: _path(_polygon([(CENTRE, CENTRE - REACH), (CENTRE + REACH * 0.7, CENTRE),
                                       (CENTRE, CENTRE + REACH), (CENTRE - REACH * 0.7, CENTRE)])),
    "pentagon": lambda: _path(_polygon(_regular(5, REACH))),
    "hexagon": lambda: _path(_polygon(_regular(6, REACH, turn=0))),
    "star": lambda: _path(_polygon(_star(5, REACH, REACH * 0.45))),
    "heart": lambda: _path(_heart()),
    "crescent": lambda: _path(_crescent()),
}


def shape_svg(shape, fill):
    """The SVG elements of one shape filled with `fill` ("#rrggbb")."""
    if shape not in SHAPES:
        raise ValueError(f"no shape {shape!r}: known are {', '.join(sorted(SHAPES))}")
    return (f'<g fill="{fill}" stroke="{_darker(fill)}" stroke-width="{OUTLINE}" '
            f'stroke-linejoin="round">{SHAPES[shape]()}</g>')
