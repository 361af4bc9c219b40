"""Builds pictures as SVG text and renders them to PNG with rsvg-convert, placing
emoji artwork from @twemoji/svg anywhere in them."""
import re

from contentlib import TWEMOJI, run, scratch


def emoji_svg(code):
    """The artwork of one emoji, by its file name in @twemoji/svg ("1f431", "1f1e6-1f1e8")."""
    path = TWEMOJI / f"{code}.svg"
    if not path.exists():
        raise FileNotFoundError(f"no twemoji artwork {path.name}: run npm ci in tools/")
    return path.read_text()


def place(svg_text, x, y, width, height):
    """One SVG document as an element drawn into the box (x, y, width, height) of another."""
    opening = re.match(r"<svg\b([^>]*)>", svg_text)
    viewbox = re.search(r'viewBox="([^"]+)"', opening.group(1)).group(1)
    body = svg_text[opening.end():svg_text.rindex("</svg>")]
    return (f'<svg x="{x:.2f}" y="{y:.2f}" width="{width:.2f}" height="{height:.2f}" '
            f'viewBox="{viewbox}">{body}</svg>')


def place_emoji(code, centre_x, centre_y, size):
    return place(emoji_svg(code), centre_x - size / 2, centre_y - size / 2, size, size)


def document(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{body}</svg>')


def render(svg_text, png, width, height):
    """Renders the SVG at exactly width x height pixels into `png`."""
    source = scratch("svg") / (png.stem + ".svg")
    source.write_text(svg_text)
    png.parent.mkdir(parents=True, exist_ok=True)
    run("rsvg-convert", "-w", width, "-h", height, "-a", "-f", "png", "-o", png, source)
