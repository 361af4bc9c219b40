#!/usr/bin/python3
"""Writes each deck's file (assets/decks/<name>.json) and, for its counting cards, the
count layouts, from the deck descriptions in tools/decks/. The pictures and voices
the files name are made by make_card_pictures.py and make_voices.py."""
import card_layout
import deck_files
from contentlib import ASSETS, load_decks, write_json


def picture(deck, card):
    return {"image": deck_files.picture(deck, card), "pixelsPerUnit": card_layout.PIXELS_PER_UNIT}


def count_layout(card):
    places, _ = card_layout.count_places(card["count"])
    return {
        "name": card["id"] + "_count",
        "children": [{"name": f"Thing {n}", "position": card_layout.marker_position(place)}
                     for n, place in enumerate(places, start=1)],
    }


def entry(deck, card):
    written = {
        "cardName": card["name"],
        "sprite": picture(deck, card),
        "backgroundColor": card["color"],
        "questions": [{
            "question": card["question"],
            "voice": deck_files.question_clip(deck, card),
            "answer": deck_files.answer_clip(deck, card),
        }],
    }
    if deck["reverse"]:
        written["reverseCard"] = True
    if "count" in card:
        written["useCountdown"] = True
        # The counter says its own "one" (the special form) only for a lone thing.
        written["specialCountOne"] = card["count"] == 1
        written["countObject"] = deck_files.count_layout(deck, card)
        written["countdownAmount"] = card["count"]
        write_json(ASSETS / deck_files.count_layout(deck, card), count_layout(card))
    return written


def cover(deck):
    """How the deck shows itself on the category board."""
    return {
        "type": "scr_DeckCover",
        "title": deck["title"],
        "picture": {"image": deck_files.category_picture(deck), "pixelsPerUnit": card_layout.COVER_PIXELS_PER_UNIT},
        "clip": deck_files.category_clip(deck),
        "order": deck["order"],
    }


def main():
    decks = load_decks()
    for deck in decks:
        entries = [entry(deck, card) for card in deck["cards"]]
        write_json(ASSETS / deck_files.deck_file(deck),
                   {"name": deck["name"],
                    "components": [{"type": "scr_level", "entries": entries}, cover(deck)]})
    print(f"decks: {', '.join(deck['name'] for deck in decks)}")


if __name__ == "__main__":
    main()
