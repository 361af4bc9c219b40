"""The white symbols drawn on the game's round buttons, as SVG in a 100 x 100 box."""
import math

WHITE = "#ffffff"
STROKE = f'fill="none" stroke="{WHITE}" stroke-linecap="round" stroke-linejoin="round"'


def play():
    return f'<path d="M38 26 L76 50 L38 74 Z" fill="{WHITE}" stroke="{WHITE}" stroke-width="8" stroke-linejoin="round"/>'


def arrow_right():
    return (f'<path d="M24 50 H70 M52 30 L72 50 L52 70" {STROKE} stroke-width="13"/>')


def arrow_left():
    return f'<g transform="translate(100 0) scale(-1 1)">{arrow_right()}</g>'


def shuffle():
    """Two arrows that cross on their way right."""
    return (f'<path d="M20 34 H32 C50 34 52 66 70 66 H76 M20 66 H32 C50 66 52 34 70 34 H76" {STROKE} stroke-width="9"/>'
            f'<path d="M70 24 L82 34 L70 44 M70 56 L82 66 L70 76" {STROKE} stroke-width="9"/>')


def home():
    return (f'<path d="M18 50 L50 22 L82 50" {STROKE} stroke-width="10"/>'
            f'<path d="M28 48 V80 H43 V62 H57 V80 H72 V48 L50 30 Z" fill="{WHITE}"/>')


def gear():
    teeth, outer, inner, hole = 8, 36, 27, 11
    points = []
    for i in range(teeth * 4):
        angle = math.pi * 2 * i / (teeth * 4) - math.pi / (teeth * 4)
        radius = outer if i % 4 in (1, 2) else inner
        points.append(f"{50 + radius * math.cos(angle):.2f} {50 + radius * math.sin(angle):.2f}")
    ring = "M" + " L".join(points) + " Z"
    centre = f"M{50 + hole} 50 A{hole} {hole} 0 1 0 {50 - hole} 50 A{hole} {hole} 0 1 0 {50 + hole} 50 Z"
    return f'<path d="{ring} {centre}" fill="{WHITE}" fill-rule="evenodd"/>'


def music():
    """Two beamed notes."""
    return (f'<path d="M40 68 V28 L76 20 V60" {STROKE} stroke-width="7"/>'
            f'<path d="M40 28 L76 20 V31 L40 39 Z" fill="{WHITE}"/>'
            f'<ellipse cx="32" cy="69" rx="10" ry="8" fill="{WHITE}" transform="rotate(-20 32 69)"/>'
            f'<ellipse cx="68" cy="61" rx="10" ry="8" fill="{WHITE}" transform="rotate(-20 68 61)"/>')


def speaker():
    return f'<path d="M18 40 H32 L52 24 V76 L32 60 H18 Z" fill="{WHITE}" stroke="{WHITE}" stroke-width="4" stroke-linejoin="round"/>'


def sound():
    return (speaker() + f'<path d="M62 38 Q70 50 62 62 M70 28 Q84 50 70 72" {STROKE} stroke-width="7"/>')


def voice():
    """A speech bubble with three dots."""
    dots = "".join(f'<circle cx="{x}" cy="46" r="5.5" fill="#8a8a8a" fill-opacity="0.55"/>' for x in (36, 50, 64))
    return (f'<path d="M26 24 H74 Q84 24 84 34 V58 Q84 68 74 68 H46 L30 80 L34 68 H26 Q16 68 16 58 V34 Q16 24 26 24 Z" '
            f'fill="{WHITE}"/>' + dots)


def close():
    return f'<path d="M30 30 L70 70 M70 30 L30 70" {STROKE} stroke-width="13"/>'


def crossed_out(symbol):
    """A switch's "off" look: the symbol under a red slash."""
    return (symbol + '<path d="M20 20 L80 80" stroke="#ffffff" stroke-width="16" stroke-linecap="round"/>'
            '<path d="M20 20 L80 80" stroke="#e53935" stroke-width="9" stroke-linecap="round"/>')
