#!/usr/bin/python3
"""Listens to every spoken clip with an offline recogniser (pocketsphinx, en-us model)
and reports, per clip, the words heard against the words meant, and overall the share
of clips whose key word is heard: the card's name in its answer, the number, the
switch's word, the telling word of a question.

The recogniser knows only the game's own words (a closed vocabulary), so a one- or
two-word clip is judged on whether it sounds like its words rather than like any of
the hundred thousand words of English. By default it knows the words of the clip's
screen, as a child listening there does: a deck's questions and answers, or the
lines of the menus and the settings (the deck names among them); with
`--vocabulary game` it knows every word of every clip at once, a harder test.

    check_voices.py                 the shipped clips in assets/
    check_voices.py --raw           festival's unprocessed output of the last
                                    make_voices.py run (its scratch folder)
    check_voices.py --least 0.9     fails when the key-word share is lower
    check_voices.py --vocabulary game   one vocabulary for every clip"""
import argparse
import json
import math
import re
import sys

import deck_files
from contentlib import ASSETS, TOOLS, WORK, load_decks, run, scratch
from voice_words import festival_phones, spoken_words as words

MODEL = "/usr/share/pocketsphinx/model/en-us"
RATE = "16000"
# Words a question or a deck's name is rarely about; its key word is the last word
# that is not one.
FUNCTION_WORDS = {
    "a", "an", "the", "is", "are", "this", "that", "it", "its", "with", "in", "on", "of", "to",
    "us", "up", "at", "for", "and", "what", "who", "how", "do", "does", "you", "we", "your", "our",
    "has", "have", "can", "when", "where", "which", "be", "like", "out", "my", "from", "into",
    "across", "round", "through",
}
# The key word of each fixed line, where its last word is not it.
FIXED_KEYS = {
    "sounds/voice/settings.ogg": ["settings"],
}


def last_key(text):
    content = [w for w in words(text) if w not in FUNCTION_WORDS]
    return content[-1:] or words(text)[-1:]


def card_name_words(card):
    # A reverse card's name is "A/a": the letter once.
    return words(card["name"].split("/")[0])


def clips():
    """Every spoken clip as (asset path, words meant, key words, where it is heard:
    the menus or a deck's name)."""
    found = []
    for path, text in json.loads((TOOLS / "voice_lines.json").read_text()).items():
        found.append((path, words(text), FIXED_KEYS.get(path, words(text)[-1:]), "menus"))
    for deck in load_decks():
        # The deck's name is said on the board, among the other decks' names.
        found.append((deck_files.category_clip(deck), words(deck["category"]), last_key(deck["category"]), "menus"))
        for card in deck["cards"]:
            found.append((deck_files.question_clip(deck, card), words(card["question"]),
                          last_key(card["question"]), deck["name"]))
            found.append((deck_files.answer_clip(deck, card), words(card["answer"]), card_name_words(card),
                          deck["name"]))
    return found


def read_lexicon(vocabulary):
    lexicon = {}
    with open(f"{MODEL}/cmudict-en-us.dict", encoding="utf-8") as source:
        for line in source:
            entry, _, phones = line.strip().partition(" ")
            word = re.sub(r"\(\d+\)$", "", entry)
            if word in vocabulary:
                lexicon.setdefault(word, []).append(phones.strip())
    return lexicon


def write_recogniser_inputs(vocabulary, folder):
    """A dictionary of the game's words and a language model of any sequence of them."""
    lexicon = read_lexicon(vocabulary)
    # A word the recogniser's dictionary lacks (an animal noise) gets festival's phones,
    # which are the same ARPAbet but for its "ax".
    unknown = sorted(vocabulary - lexicon.keys())
    for word, phones in festival_phones(unknown).items():
        lexicon[word] = [" ".join("AH" if p == "ax" else p.upper() for p in phones)]
    lines = []
    for word in sorted(vocabulary):
        for index, phones in enumerate(lexicon[word]):
            lines.append(f"{word}{f'({index + 1})' if index else ''} {phones}")
    dictionary = folder / "game.dict"
    dictionary.write_text("\n".join(lines) + "\n")
    # Every word equally likely, in any order: the recogniser is told which words
    # there are, never which line to expect.
    share = math.log10(1 / (len(vocabulary) + 1))
    model = ["\\data\\", f"ngram 1={len(vocabulary) + 2}", "", "\\1-grams:",
             "-99 <s>", f"{share:.4f} </s>", *(f"{share:.4f} {word}" for word in sorted(vocabulary)),
             "", "\\end\\", ""]
    language_model = folder / "game.lm"
    language_model.write_text("\n".join(model))
    return dictionary, language_model, lexicon


def recognise(sources, dictionary, language_model, folder):
    """Runs the recogniser once over every clip; returns the words heard in each."""
    control = []
    for index, source in enumerate(sources):
        wav = folder / f"clip_{index:04}.wav"
        run("sox", source, "-r", RATE, "-c", "1", "-b", "16", wav)
        control.append(wav.stem)
    (folder / "clips.ctl").write_text("\n".join(control) + "\n")
    hypotheses = folder / "heard.txt"
    run("pocketsphinx_batch", "-hmm", f"{MODEL}/en-us", "-dict", dictionary, "-lm", language_model,
        "-ctl", folder / "clips.ctl", "-cepdir", folder, "-cepext", ".wav", "-adcin", "yes",
        "-adchdr", "44", "-samprate", RATE, "-hyp", hypotheses, "-logfn", folder / "recogniser.log")
    heard = {}
    for line in hypotheses.read_text().splitlines():
        match = re.match(r"(.*?)\s*\((\S+)(?:\s+-?\d+)?\)$", line)
        if match:
            heard[match.group(2)] = match.group(1).split()
    return [heard.get(name, []) for name in control]


def raw_sources(paths):
    """Festival's unprocessed WAV of each clip, from the last make_voices.py run."""
    index = json.loads((WORK / "voice" / "raw_index.json").read_text())
    missing = [path for path in paths if path not in index]
    if missing:
        raise SystemExit(f"no unprocessed clip of {missing[0]} (and {len(missing) - 1} more): run make_voices.py first")
    return [WORK / "voice" / index[path] for path in paths]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--raw", action="store_true", help="listen to festival's unprocessed output instead")
    parser.add_argument("--least", type=float, default=0.0, help="fail below this key-word share")
    parser.add_argument("--vocabulary", choices=("game", "screen"), default="screen",
                        help="the recogniser knows every word of the game, or those of the clip's screen")
    args = parser.parse_args()

    spoken = clips()
    paths = [path for path, _, _, _ in spoken]
    sources = raw_sources(paths) if args.raw else [ASSETS / path for path in paths]
    groups = {}
    for index, (_, _, _, place) in enumerate(spoken):
        groups.setdefault(place if args.vocabulary == "screen" else "game", []).append(index)
    heard_all = [None] * len(spoken)
    sounds = {}
    for name, members in groups.items():
        folder = scratch(f"listen/{name}")
        vocabulary = {w for index in members for w in spoken[index][1]}
        dictionary, language_model, lexicon = write_recogniser_inputs(vocabulary, folder)
        heard = recognise([sources[index] for index in members], dictionary, language_model, folder)
        for index, words_heard in zip(members, heard):
            heard_all[index] = words_heard
        # A word heard as another that sounds the same ("c" as "sea", "two" as "to")
        # was heard right: a listener could not tell them apart either.
        for word in vocabulary:
            sounds.setdefault(word, set()).update(lexicon[word])

    def is_heard(word, heard):
        return any(sounds[word] & sounds.get(other, set()) for other in heard)

    missed = []
    meant_words = heard_words = 0
    print(f"{'clip':44} {'key':14} meant / heard")
    for (path, meant, key, _), heard in zip(spoken, heard_all):
        ok = all(is_heard(w, heard) for w in key)
        meant_words += len(meant)
        heard_words += sum(1 for w in meant if is_heard(w, heard))
        if not ok:
            missed.append(path)
        print(f"{'  ' if ok else '! '}{path:42} {' '.join(key):14} {' '.join(meant)} / {' '.join(heard)}")
    share = 1 - len(missed) / len(spoken)
    print(f"key word heard in {len(spoken) - len(missed)} of {len(spoken)} clips ({share:.1%}); "
          f"{heard_words} of {meant_words} words meant were heard ({heard_words / meant_words:.1%})")
    sys.exit(1 if share < args.least else 0)


if __name__ == "__main__":
    main()
