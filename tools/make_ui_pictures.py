#!/usr/bin/python3
"""Draws the pictures of the game's screens into assets/pictures/: buttons (each with
an up look and a pressed "_down" look), the card and label backgrounds the game
tints, the counting marker, the title, the decorations and the scenery.

Every round button is 256 px square; the sizes of the others are in PICTURES below
and in tools/README.md."""
import re

import ui_icons
from contentlib import ASSETS
from svg_render import document, emoji_svg, place, place_emoji, render

OUT = ASSETS / "pictures"
BUTTON = 256
GREY, GREY_RIM = "#b0bec5", "#78909c"


def darker(colour, factor):
    value = int(colour[1:], 16)
    channels = [(value >> shift) & 0xFF for shift in (16, 8, 0)]
    return "#" + "".join(f"{int(c * factor):02x}" for c in channels)


def round_button(colour, symbol, pressed=False):
    """A glossy round button: a darker rim below that the face sinks onto when pressed."""
    rim, face_y = darker(colour, 0.72), (128 + 8 if pressed else 128 - 4)
    face = darker(colour, 0.9) if pressed else colour
    gloss = "" if pressed else (f'<ellipse cx="128" cy="{face_y - 52}" rx="70" ry="34" fill="#ffffff" '
                                'fill-opacity="0.28"/>')
    return document(BUTTON, BUTTON,
                    '<circle cx="128" cy="140" r="112" fill="#000000" fill-opacity="0.12"/>'
                    f'<circle cx="128" cy="136" r="108" fill="{rim}"/>'
                    f'<circle cx="128" cy="{face_y}" r="108" fill="{face}" stroke="#ffffff" stroke-width="8"/>'
                    + gloss +
                    f'<g transform="translate(38 {face_y - 90}) scale(1.8)">{symbol}</g>')


def pill_button(colour, symbol, pressed=False):
    """The wide start button, 512 x 256."""
    rim, top = darker(colour, 0.72), (44 if pressed else 28)
    face = darker(colour, 0.9) if pressed else colour
    gloss = "" if pressed else f'<rect x="80" y="{top + 18}" width="352" height="60" rx="30" fill="#ffffff" fill-opacity="0.25"/>'
    return document(512, 256,
                    '<rect x="20" y="48" width="472" height="196" rx="98" fill="#000000" fill-opacity="0.12"/>'
                    f'<rect x="24" y="44" width="464" height="188" rx="94" fill="{rim}"/>'
                    f'<rect x="24" y="{top}" width="464" height="188" rx="94" fill="{face}" stroke="#ffffff" stroke-width="8"/>'
                    + gloss +
                    f'<g transform="translate(85 {top - 56}) scale(3)">{symbol}</g>')


def buttons():
    """Name, colour and symbol of every button; off switches are grey and crossed out."""
    switches = [("music", "#ec407a", ui_icons.music()), ("sound", "#26a69a", ui_icons.sound()),
                ("voice", "#ffa726", ui_icons.voice())]
    made = [("next", "#ff9800", ui_icons.arrow_right()), ("previous", "#ff9800", ui_icons.arrow_left()),
            ("home", "#42a5f5", ui_icons.home()), ("settings", "#7e57c2", ui_icons.gear()),
            ("close", "#ef5350", ui_icons.close()),
            ("shuffle_on", "#ab47bc", ui_icons.shuffle()), ("shuffle_off", GREY, ui_icons.shuffle())]
    for name, colour, symbol in switches:
        made.append((f"{name}_on", colour, symbol))
        made.append((f"{name}_off", GREY, ui_icons.crossed_out(symbol)))
    return made


def card_background():
    """White so the game's tint is the card's colour; a faint rim keeps its edge on a
    pale tint. 4 x 6.1 units at 200 pixels per unit."""
    return document(800, 1220, '<rect x="8" y="8" width="784" height="1204" rx="72" fill="#ffffff" '
                               'stroke="#e2e2e2" stroke-width="12"/>')


def label_background():
    return document(1000, 240, '<rect x="8" y="8" width="984" height="224" rx="112" fill="#ffffff" '
                               'stroke="#e2e2e2" stroke-width="10"/>')


def panel():
    """The settings overlay's panel behind the three switches."""
    return document(800, 800, '<rect x="8" y="8" width="784" height="784" rx="90" fill="#ffffff" '
                              'stroke="#e2e2e2" stroke-width="12"/>')


def category_box():
    """The face of a category button; the deck's own picture goes on top."""
    return document(400, 400, '<rect x="10" y="18" width="380" height="376" rx="64" fill="#000000" fill-opacity="0.12"/>'
                              '<rect x="8" y="8" width="384" height="376" rx="64" fill="#ffffff" '
                              'stroke="#e2e2e2" stroke-width="10"/>')


def fade():
    """A white square the overlay tints into its darkening layer."""
    return document(64, 64, '<rect width="64" height="64" fill="#ffffff"/>')


def count_marker():
    """A bright ring that goes round the thing being counted and leaves it in sight."""
    return document(256, 256, '<circle cx="128" cy="128" r="104" fill="none" stroke="#ffffff" stroke-width="36"/>'
                              '<circle cx="128" cy="128" r="104" fill="none" stroke="#ffc400" stroke-width="22"/>'
                              '<circle cx="128" cy="128" r="104" fill="none" stroke="#fff59d" stroke-width="6" '
                              'stroke-dasharray="30 24"/>')


def page_dot():
    """One page of the category board; the board tints the shown page's dot."""
    return document(64, 64, '<circle cx="32" cy="33" r="26" fill="#000000" fill-opacity="0.15"/>'
                            '<circle cx="32" cy="31" r="26" fill="#ffffff" stroke="#e2e2e2" stroke-width="3"/>')


def title_logo():
    """"Kid Cards" in bright letters, each a colour of its own, outlined in white."""
    letters = [("K", "#ef5350"), ("i", "#ffa726"), ("d", "#fdd835"), (" ", None), ("C", "#66bb6a"),
               ("a", "#29b6f6"), ("r", "#7e57c2"), ("d", "#ec407a"), ("s", "#ff7043")]

    def line(y, style, coloured):
        spans = "".join(f'<tspan fill="{colour}">{letter}</tspan>' if coloured and colour else letter
                        for letter, colour in letters)
        return (f'<text x="512" y="{y}" text-anchor="middle" font-family="Quicksand" font-weight="bold" '
                f'font-size="210" letter-spacing="4" xml:space="preserve" {style}>{spans}</text>')

    outline = 'stroke-width="36" stroke-linejoin="round"'
    return document(1024, 400,
                    line(292, f'fill="#000000" fill-opacity="0.18" stroke="#000000" stroke-opacity="0.18" {outline}',
                         False) +
                    line(280, f'fill="#ffffff" stroke="#ffffff" {outline}', False) +
                    line(280, "", True) +
                    place_emoji("2b50", 90, 90, 110) + place_emoji("2728", 960, 80, 100))


def wind_streak(path):
    """A soft white curl of wind that fades at both ends."""
    return document(512, 128,
                    '<defs><linearGradient id="fade" x1="0" x2="1" y1="0" y2="0">'
                    '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
                    '<stop offset="0.3" stop-color="#ffffff" stop-opacity="0.9"/>'
                    '<stop offset="0.75" stop-color="#ffffff" stop-opacity="0.9"/>'
                    '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>'
                    f'<path d="{path}" fill="none" stroke="url(#fade)" stroke-width="10" stroke-linecap="round"/>')


def red_creature():
    """The little red visitor: a round, friendly blob with big eyes."""
    eye = ('<ellipse cx="{x}" cy="108" rx="24" ry="28" fill="#ffffff"/>'
           '<circle cx="{px}" cy="114" r="12" fill="#263238"/><circle cx="{hx}" cy="108" r="4" fill="#ffffff"/>')
    return document(256, 256,
                    '<ellipse cx="128" cy="236" rx="76" ry="12" fill="#000000" fill-opacity="0.15"/>'
                    '<path d="M88 40 Q80 14 66 16 M168 40 Q176 14 190 16" fill="none" stroke="#c62828" '
                    'stroke-width="8" stroke-linecap="round"/>'
                    '<circle cx="66" cy="16" r="10" fill="#ffca28"/><circle cx="190" cy="16" r="10" fill="#ffca28"/>'
                    '<ellipse cx="92" cy="222" rx="26" ry="14" fill="#c62828"/>'
                    '<ellipse cx="164" cy="222" rx="26" ry="14" fill="#c62828"/>'
                    '<path d="M128 32 C204 32 224 100 222 150 C220 204 180 222 128 222 C76 222 36 204 34 150 '
                    'C32 100 52 32 128 32 Z" fill="#e53935"/>'
                    '<ellipse cx="100" cy="70" rx="36" ry="18" fill="#ffffff" fill-opacity="0.25"/>'
                    + eye.format(x=96, px=100, hx=104) + eye.format(x=160, px=156, hx=152) +
                    '<path d="M104 160 Q128 184 152 160" fill="none" stroke="#263238" stroke-width="8" '
                    'stroke-linecap="round"/>'
                    '<circle cx="70" cy="150" r="12" fill="#ff8a80"/><circle cx="186" cy="150" r="12" fill="#ff8a80"/>')


def ship():
    """The flying saucer of the hidden visitor, without the beam of light under it."""
    saucer = re.sub(r'<path fill="#FFD983"[^>]*/>', "", emoji_svg("1f6f8"))
    saucer = saucer.replace('viewBox="0 0 36 36"', 'viewBox="0 0 36 27"')
    return document(256, 192, place(saucer, 4, 3, 248, 186))


def scenery():
    """A bright, calm portrait landscape, 3:4 so a tablet is covered too; what matters
    sits in the middle three quarters, which a tall phone still shows. No flower grows
    in the middle of the foot, where the board's page dots stand: one would read as a
    dot."""
    clouds = "".join(
        f'<g transform="translate({x} {y}) scale({s})" fill="#ffffff" opacity="0.92">'
        '<ellipse cx="0" cy="0" rx="70" ry="40"/><ellipse cx="60" cy="-22" rx="60" ry="48"/>'
        '<ellipse cx="120" cy="2" rx="66" ry="38"/><rect x="0" y="-4" width="120" height="42"/></g>'
        for x, y, s in ((150, 300, 1.2), (560, 470, 0.9), (240, 660, 0.7), (640, 760, 0.55)))
    flowers = "".join(
        f'<g transform="translate({x} {y})"><circle r="14" fill="{c}"/><circle r="6" fill="#ffb300"/></g>'
        for x, y, c in ((150, 1030, "#ff80ab"), (260, 1110, "#ffffff"), (60, 1110, "#ffd54f"),
                        (900, 1060, "#ff80ab"), (700, 1070, "#ffffff"), (820, 1130, "#ffd54f"),
                        (250, 1220, "#ffd54f"), (720, 1240, "#ff80ab"), (120, 1200, "#ffffff"),
                        (880, 1230, "#ffffff")))
    rays = "".join(f'<rect x="-7" y="-150" width="14" height="40" rx="7" fill="#ffe082" transform="rotate({a})"/>'
                   for a in range(0, 360, 30))
    return document(960, 1280,
                    '<defs><linearGradient id="sky" x1="0" x2="0" y1="0" y2="1">'
                    '<stop offset="0" stop-color="#7fd3ff"/><stop offset="0.7" stop-color="#d9f3ff"/></linearGradient>'
                    '<linearGradient id="hill" x1="0" x2="0" y1="0" y2="1">'
                    '<stop offset="0" stop-color="#9ee37d"/><stop offset="1" stop-color="#63c74d"/></linearGradient></defs>'
                    '<rect width="960" height="1280" fill="url(#sky)"/>'
                    f'<g transform="translate(690 210)">{rays}<circle r="90" fill="#ffd54f"/></g>'
                    + clouds +
                    '<path d="M0 900 C200 820 380 860 520 900 C680 944 820 860 960 880 V1280 H0 Z" fill="#b7eb9a"/>'
                    '<path d="M0 1000 C240 930 420 1000 600 980 C760 962 860 940 960 960 V1280 H0 Z" fill="url(#hill)"/>'
                    + flowers)


PICTURES = {
    "card_background.png": (card_background, 800, 1220),
    "label_background.png": (label_background, 1000, 240),
    "panel.png": (panel, 800, 800),
    "category_box.png": (category_box, 400, 400),
    "fade.png": (fade, 64, 64),
    "count_marker.png": (count_marker, 256, 256),
    "page_dot.png": (page_dot, 64, 64),
    "title_logo.png": (title_logo, 1024, 400),
    "wind_streak.png": (lambda: wind_streak("M10 80 C140 40 260 40 330 70 C390 96 420 60 400 40 C384 24 356 36 368 56"),
                        512, 128),
    "wind_streak2.png": (lambda: wind_streak("M10 60 C120 90 240 90 340 56 C420 30 500 50 500 60"), 512, 128),
    "red_creature.png": (red_creature, 256, 256),
    "ship.png": (ship, 256, 192),
    "sunflower.png": (lambda: document(256, 256, place_emoji("1f33b", 128, 128, 236)), 256, 256),
    "scenery.png": (scenery, 960, 1280),
}


def main():
    for name, colour, symbol in buttons():
        render(round_button(colour, symbol), OUT / f"{name}.png", BUTTON, BUTTON)
        # The overlay swaps only the up look of a switch that is off; no pressed look is needed.
        if not name.endswith("_off"):
            render(round_button(colour, symbol, pressed=True), OUT / f"{name}_down.png", BUTTON, BUTTON)
    render(pill_button("#43a047", ui_icons.play()), OUT / "start.png", 512, 256)
    render(pill_button("#43a047", ui_icons.play(), pressed=True), OUT / "start_down.png", 512, 256)
    for name, (draw, width, height) in PICTURES.items():
        render(draw(), OUT / name, width, height)
    print(f"ui pictures: {len(buttons()) * 2 + 2 + len(PICTURES)}")


if __name__ == "__main__":
    main()
