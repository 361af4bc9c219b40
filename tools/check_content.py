#!/usr/bin/python3
"""Measures what the generators made and fails on what would sound or look broken:
a silent or clipped clip, a voice clip in the wrong format, a card picture of the
wrong size, a file a deck names that is not there, a count layout that does not
match its card. Prints every clip's length, peak and RMS and the total size."""
import json
import struct
import sys

import card_layout
import deck_files
from contentlib import ASSETS, VOICE_RATE, load_decks, run, sox_stat

SILENT_RMS = 0.01
CLIPPED_PEAK = 0.999


def clip_problems(path, stat, is_voice):
    problems = []
    if stat["rms"] < SILENT_RMS:
        problems.append(f"nearly silent (RMS {stat['rms']:.4f})")
    if stat["peak"] >= CLIPPED_PEAK:
        problems.append(f"clipped (peak {stat['peak']:.3f})")
    if is_voice:
        info = run("soxi", path).stdout
        if f"Sample Rate    : {VOICE_RATE}" not in info or "Channels       : 1" not in info:
            problems.append("not mono 22050 Hz")
        if stat["length"] > 6:
            problems.append(f"{stat['length']:.1f} s is long for a spoken line")
    return problems


def png_size(path):
    """Width, height and colour type from a PNG's header."""
    header = path.read_bytes()[:26]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    width, height = struct.unpack(">II", header[16:24])
    return width, height, header[25]


def deck_problems(deck):
    problems = []
    written = json.loads((ASSETS / deck_files.deck_file(deck)).read_text())
    entries = written["components"][0]["entries"]
    if written["name"] != deck["name"]:
        problems.append(f"root named {written['name']!r}")
    for entry, card in zip(entries, deck["cards"]):
        named = [entry["sprite"]["image"], entry["questions"][0]["voice"], entry["questions"][0]["answer"]]
        if entry.get("useCountdown"):
            named.append(entry["countObject"])
        problems += [f"{card['id']}: {path} is missing" for path in named if not (ASSETS / path).exists()]
        width, height, colour_type = png_size(ASSETS / entry["sprite"]["image"])
        if (width, height, colour_type) != (card_layout.PICTURE_PX, card_layout.PICTURE_PX, 6):
            problems.append(f"{card['id']}: picture is {width}x{height}, colour type {colour_type}, not 512 px RGBA")
        if entry.get("useCountdown"):
            layout = json.loads((ASSETS / entry["countObject"]).read_text())
            if len(layout["children"]) != card["count"]:
                problems.append(f"{card['id']}: {len(layout['children'])} marker positions for {card['count']} things")
            half = card_layout.PICTURE_UNITS / 2
            for child in layout["children"]:
                x, y, _ = child["position"]
                if abs(x) > half or abs(y - card_layout.PICTURE_CENTRE_Y) > half:
                    problems.append(f"{card['id']}: {child['name']} at {x}, {y} is off the picture")
    for path in [deck_files.category_clip(deck), deck_files.category_picture(deck)]:
        if not (ASSETS / path).exists():
            problems.append(f"{path} is missing")
    return problems


def main():
    problems = []
    print(f"{'clip':58} {'length':>7} {'peak':>6} {'rms':>6}")
    for path in sorted(ASSETS.rglob("*.ogg")):
        relative = path.relative_to(ASSETS).as_posix()
        stat = sox_stat(path)
        is_voice = relative.startswith("sounds/voice/") or (relative.startswith("cards/"))
        print(f"{relative:58} {stat['length']:7.2f} {stat['peak']:6.3f} {stat['rms']:6.3f}")
        problems += [f"{relative}: {p}" for p in clip_problems(path, stat, is_voice)]
    for deck in load_decks():
        problems += [f"{deck_files.deck_file(deck)}: {p}" for p in deck_problems(deck)]
    total = sum(p.stat().st_size for p in ASSETS.rglob("*") if p.is_file())
    by_folder = {}
    for p in ASSETS.rglob("*"):
        if p.is_file():
            top = p.relative_to(ASSETS).parts[0]
            by_folder[top] = by_folder.get(top, 0) + p.stat().st_size
    print("size: " + ", ".join(f"{name} {size / 1e6:.2f} MB" for name, size in sorted(by_folder.items())))
    print(f"total asset size: {total / 1e6:.2f} MB")
    for problem in problems:
        print("PROBLEM: " + problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
