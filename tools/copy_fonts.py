#!/usr/bin/python3
"""Copies the game's fonts from Debian's packages into assets/fonts/, unchanged (the
OFL keeps a changed font from carrying its reserved name), each with its licence
text taken from the package's copyright file."""
import shutil
from pathlib import Path

from contentlib import ASSETS

OUT = ASSETS / "fonts"
FONTS = {
    # Made for children learning to read: single-storey a, clear letter shapes.
    "Andika": ("fonts-sil-andika", "/usr/share/fonts/truetype/andika", ["Andika-Regular.ttf", "Andika-Bold.ttf"]),
    # Round and friendly, for everything that is not a letter to be learned.
    "Quicksand": ("fonts-quicksand", "/usr/share/fonts/truetype/quicksand",
                  ["Quicksand-Regular.ttf", "Quicksand-Bold.ttf"]),
}


def stanzas(path):
    """The paragraphs of a Debian copyright file, each as {field: text}; continuation
    lines are joined with newlines and a lone "." stands for an empty line."""
    paragraphs, fields, field = [], {}, None
    for line in Path(path).read_text().splitlines() + [""]:
        if not line.strip():
            if fields:
                paragraphs.append(fields)
            fields, field = {}, None
        elif line.startswith((" ", "\t")) and field:
            fields[field] += "\n" + ("" if line.strip() == "." else line[1:])
        else:
            field, _, value = line.partition(":")
            fields[field] = value.strip()
    return paragraphs


def licence_text(package):
    """The copyright of the font files and the full OFL text, from the package's
    copyright file."""
    paragraphs = stanzas(f"/usr/share/doc/{package}/copyright")
    fonts = next(p for p in paragraphs if p.get("Files") == "*")
    licence = next(p["License"] for p in paragraphs if p.get("License", "").startswith("OFL") and "\n" in p["License"])
    holders = " ".join(line.strip() for line in fonts["Copyright"].splitlines())
    return f"Copyright: {holders}\nLicense: {licence.splitlines()[0]}\n\n" + "\n".join(licence.splitlines()[1:]) + "\n"


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for family, (package, folder, files) in FONTS.items():
        for name in files:
            shutil.copyfile(Path(folder) / name, OUT / name)
        (OUT / f"{family}-OFL.txt").write_text(licence_text(package))
    print(f"fonts: {', '.join(FONTS)}")


if __name__ == "__main__":
    main()
