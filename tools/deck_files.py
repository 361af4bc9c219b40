"""The asset paths of one card's or one deck's files, the one place the generators
agree on them."""
from contentlib import deck_folder


def picture(deck, card):
    return f"{deck_folder(deck)}/{card['id']}.png"


def question_clip(deck, card):
    return f"{deck_folder(deck)}/{card['id']}_question.ogg"


def answer_clip(deck, card):
    return f"{deck_folder(deck)}/{card['id']}_answer.ogg"


def count_layout(deck, card):
    return f"{deck_folder(deck)}/{card['id']}_count.json"


def category_clip(deck):
    return f"{deck_folder(deck)}/category.ogg"


def category_picture(deck):
    return f"{deck_folder(deck)}/category.png"


def deck_file(deck):
    return f"decks/{deck['name']}.json"
