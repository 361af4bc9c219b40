"""Makes the program's icons in packaging/icons/ from the little red visitor of the
menu: an SVG for scalable use and PNGs at the sizes desktops ask for."""
from contentlib import REPO
from make_ui_pictures import red_creature
from svg_render import render

ICONS = REPO / "packaging" / "icons"
SIZES = (16, 32, 48, 64, 128, 256)


def main():
    svg = red_creature()
    (ICONS / "kidcards.svg").write_text(svg)
    for size in SIZES:
        render(svg, ICONS / f"{size}x{size}" / "kidcards.png", size, size)
    print(f"icons: {len(SIZES)} sizes and an SVG in {ICONS.relative_to(REPO)}")


if __name__ == "__main__":
    main()
