#!/usr/bin/python3
"""Draws every card's picture and every deck's category picture from the deck
descriptions: one emoji with air around it, a drawn shape or paint splash, or for a
counting card its emoji as many times as the card counts, at the places the count
layout names. 512 px square
on a transparent background: the card's own colour is behind it in the game."""
import card_layout
import deck_files
from card_shapes import shape_svg
from contentlib import ASSETS, load_decks
from svg_render import document, place_emoji, render

SIZE = card_layout.PICTURE_PX


def single(code):
    return document(SIZE, SIZE, place_emoji(code, SIZE / 2, SIZE / 2, SIZE * card_layout.SINGLE_FILL))


def counted(code, count):
    places, size = card_layout.count_places(count)
    return document(SIZE, SIZE, "".join(place_emoji(code, x, y, size) for x, y in places))


def card_picture(card):
    if "shape" in card:
        return document(SIZE, SIZE, shape_svg(card["shape"], card["fill"]))
    return counted(card["emoji"], card["count"]) if "count" in card else single(card["emoji"])


def main():
    made = 0
    for deck in load_decks():
        render(single(deck["icon"]), ASSETS / deck_files.category_picture(deck), SIZE, SIZE)
        for card in deck["cards"]:
            render(card_picture(card), ASSETS / deck_files.picture(deck, card), SIZE, SIZE)
            made += 1
    print(f"card pictures: {made}")


if __name__ == "__main__":
    main()
