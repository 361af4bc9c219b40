#!/usr/bin/python3
"""Renders a contact sheet to look at generated pictures by eye: each deck's cards on
their background colours with the counting markers drawn where the count layouts
put them, or any PNG files given on the command line on a checkerboard.

    preview_sheet.py OUT.png                 every deck
    preview_sheet.py OUT.png a.png b.png     those pictures"""
import base64
import json
import sys
from pathlib import Path

import card_layout
import deck_files
from contentlib import ASSETS, load_decks
from svg_render import document, render

CELL = 256
COLUMNS = 4


def embedded(png, x, y, width, height):
    data = base64.b64encode(Path(png).read_bytes()).decode()
    return (f'<image x="{x}" y="{y}" width="{width}" height="{height}" preserveAspectRatio="xMidYMid meet" '
            f'href="data:image/png;base64,{data}"/>')


def checkerboard(x, y):
    squares = "".join(f'<rect x="{x + i * 32}" y="{y + j * 32}" width="32" height="32" fill="#d0d0d0"/>'
                      for i in range(CELL // 32) for j in range(CELL // 32) if (i + j) % 2 == 0)
    return f'<rect x="{x}" y="{y}" width="{CELL}" height="{CELL}" fill="#f4f4f4"/>' + squares


def markers(layout_path, x, y):
    """The count layout's positions turned back into picture pixels, as small rings."""
    scale = CELL / card_layout.PICTURE_PX
    rings = []
    for child in json.loads(layout_path.read_text())["children"]:
        px = child["position"][0] * card_layout.PIXELS_PER_UNIT + card_layout.PICTURE_PX / 2
        py = card_layout.PICTURE_PX / 2 - (child["position"][1] - card_layout.PICTURE_CENTRE_Y) * card_layout.PIXELS_PER_UNIT
        rings.append(f'<circle cx="{x + px * scale:.1f}" cy="{y + py * scale:.1f}" r="10" fill="none" '
                     f'stroke="#ff00aa" stroke-width="4"/>')
    return "".join(rings)


def deck_cells():
    for deck in load_decks():
        for card in deck["cards"]:
            layout = ASSETS / deck_files.count_layout(deck, card)
            yield card["color"], ASSETS / deck_files.picture(deck, card), layout if "count" in card else None


def main():
    out = Path(sys.argv[1])
    cells = [(None, Path(p), None) for p in sys.argv[2:]] or list(deck_cells())
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    body = []
    for index, (colour, png, layout) in enumerate(cells):
        x, y = index % COLUMNS * CELL, index // COLUMNS * CELL
        body.append(f'<rect x="{x}" y="{y}" width="{CELL}" height="{CELL}" fill="{colour}"/>' if colour
                    else checkerboard(x, y))
        body.append(embedded(png, x, y, CELL, CELL))
        if layout and layout.exists():
            body.append(markers(layout, x, y))
    render(document(CELL * COLUMNS, CELL * rows, "".join(body)), out, CELL * COLUMNS, CELL * rows)


if __name__ == "__main__":
    main()
