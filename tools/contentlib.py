"""What every content generator shares: where things live, the deck descriptions,
running the external tools and encoding audio the same way everywhere."""
import json
import re
import subprocess
import tempfile
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
REPO = TOOLS.parent
ASSETS = REPO / "assets"
DECK_DESCRIPTIONS = TOOLS / "decks"
TWEMOJI = TOOLS / "node_modules" / "@twemoji" / "svg"
# Scratch space outside the repo: intermediate WAVs, SVGs and MIDI files.
WORK = Path(tempfile.gettempdir()) / "kidcards-content"

# Every Ogg stream gets the same serial number: oggenc otherwise picks a random
# one, and the committed files would change on every run.
OGG_SERIAL = "20240601"
VOICE_RATE = 22050


def run(*args, **kwargs):
    """Runs a tool and fails loudly, showing what it said."""
    result = subprocess.run([str(a) for a in args], capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, args))} failed:\n{result.stdout}\n{result.stderr}")
    return result


def scratch(name):
    folder = WORK / name
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def slug(text):
    return re.sub(r"[^a-z0-9]+", "_", text.lower()).strip("_")


CARD_KEYS = ("name", "color", "question", "answer")
# A card's picture is an emoji, or a shape drawn in one colour (card_shapes.py).
PICTURE_KEYS = (("emoji",), ("shape", "fill"))
# A deck's folder also holds its category name and picture under these names.
RESERVED_IDS = ("category",)


def load_decks():
    """The deck descriptions in tools/decks/, in file-name order (the board's order
    is the scene's business, so this order only keeps the runs repeatable)."""
    decks = []
    for path in sorted(DECK_DESCRIPTIONS.glob("*.json")):
        deck = json.loads(path.read_text())
        deck["name"] = path.stem
        deck.setdefault("reverse", False)
        for key in ("category", "title", "order", "icon", "cards"):
            if key not in deck:
                raise ValueError(f"{path}: no {key!r}")
        for card in deck["cards"]:
            card.setdefault("id", slug(card["name"]))
            missing = [key for key in CARD_KEYS if key not in card]
            if missing:
                raise ValueError(f"{path}: card {card['id']!r} has no {', '.join(missing)}")
            pictures = [keys for keys in PICTURE_KEYS if all(key in card for key in keys)]
            if len(pictures) != 1 or ("shape" in card and "count" in card):
                raise ValueError(f"{path}: card {card['id']!r} needs either an emoji or a shape and a fill")
            if card["id"] in RESERVED_IDS:
                raise ValueError(f"{path}: a card may not be called {card['id']!r}: the deck's own files are")
        ids = [card["id"] for card in deck["cards"]]
        if len(ids) != len(set(ids)):
            raise ValueError(f"{path}: two cards share an id: {ids}")
        decks.append(deck)
    return decks


def deck_folder(deck):
    """Asset-relative folder of one deck's pictures, voices and count layouts."""
    return f"cards/{deck['name']}"


def encode_ogg(wav, ogg, quality):
    ogg.parent.mkdir(parents=True, exist_ok=True)
    run("oggenc", "--quiet", "--serial", OGG_SERIAL, "-q", quality, "-o", ogg, wav)


def sox_stat(path):
    """sox's `stat` figures for one file: length in seconds, peak and RMS amplitude."""
    text = run("sox", path, "-n", "stat").stderr
    figures = {}
    for line in text.splitlines():
        key, _, value = line.partition(":")
        figures[key.strip()] = value.strip()
    return {
        "length": float(figures["Length (seconds)"]),
        "peak": max(abs(float(figures["Maximum amplitude"])), abs(float(figures["Minimum amplitude"]))),
        "rms": float(figures["RMS     amplitude"]),
    }


def write_json(path, data):
    """Writes indented JSON with lists of numbers kept on one line, as people write them."""
    text = json.dumps(data, indent=2, ensure_ascii=False)
    text = re.sub(r"\[\s+([-0-9.,\s]+?)\s+\]", lambda m: "[" + re.sub(r",\s+", ", ", m.group(1)) + "]", text)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text + "\n")
