#!/usr/bin/python3
"""Writes the game's music into assets/music/: three looping pieces (menu, category
board, in-game) and the splash jingle. music_score.py writes each as MIDI and
fluidsynth plays it through Debian's General MIDI soundfont.

A loop is rendered played twice and only the second pass is kept: it starts with
the reverb tail of the first, so its end runs on into its start without a gap or a
click. Chorus is off because its sweep would not line up across the seam."""
import music_score
from contentlib import ASSETS, encode_ogg, run, scratch, sox_stat

OUT = ASSETS / "music"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
QUALITY = "0"
TARGET_RMS = 0.11
PEAK_CAP = 0.89

# GM programs (from 0): 0 piano, 11 vibraphone, 12 marimba, 24 nylon guitar,
# 32 acoustic bass, 45 pizzicato strings, 48 strings, 9 glockenspiel, 46 harp.
LOOPS = {
    "menu": {
        "seed": "menu", "key": 65, "bpm": 104, "range": (0, 11), "start": 4,
        "melody": 12, "chords": 24, "bass": 32, "style": "arpeggio", "shaker": True,
        "form": ["A", "B", "A", "C"],
        "phrases": {"A": [1, 5, 6, 4], "B": [4, 1, 2, 5], "C": [4, 5, 1, 1]},
    },
    "choose": {
        "seed": "choose", "key": 67, "bpm": 96, "range": (0, 10), "start": 2,
        "melody": 11, "chords": 45, "bass": 32, "style": "offbeat", "legato": 0.8,
        "form": ["A", "A2", "B", "A2"],
        "phrases": {"A": [1, 6, 4, 5], "A2": [1, 6, 5, 1], "B": [4, 1, 4, 5]},
    },
    "ingame": {
        "seed": "ingame", "key": 60, "bpm": 84, "range": (2, 11), "start": 4,
        "melody": 0, "chords": 48, "chordsVolume": 48, "bass": 32, "style": "pad",
        "form": ["A", "B", "A", "C"],
        "phrases": {"A": [1, 4, 1, 5], "B": [6, 4, 2, 5], "C": [6, 4, 5, 1]},
    },
}


def render(midi, wav):
    run("fluidsynth", "-ni", "-q", "-C", "0", "-R", "1", "-g", "0.5", "-r", RATE, "-O", "float",
        "-F", wav, SOUNDFONT, midi)


def level_and_encode(wav, name, folder, *effects):
    """Brings every piece to about the same loudness and encodes it."""
    shaped = folder / f"{name}_shaped.wav"
    run("sox", "-R", wav, "-b", "16", shaped, *effects)
    stat = sox_stat(shaped)
    gain = min(TARGET_RMS / stat["rms"], PEAK_CAP / stat["peak"])
    final = folder / f"{name}_final.wav"
    run("sox", "-R", shaped, final, "vol", f"{gain:.4f}")
    encode_ogg(final, OUT / f"{name}.ogg", QUALITY)


def make_loop(name, piece, folder):
    midi, wav = folder / f"{name}.mid", folder / f"{name}_twice.wav"
    seconds = music_score.write(piece, midi, passes=2)
    render(midi, wav)
    one_pass = round(seconds * RATE)
    level_and_encode(wav, name, folder, "trim", f"{one_pass}s", f"{one_pass}s")
    return seconds


def make_jingle(folder):
    """A bright rising flourish and a held chord, about 2.5 s with its ring-out."""
    midi, wav = folder / "splash.mid", folder / "splash_full.wav"
    sparkle = [(i * 0.25, 1.5, note, 90) for i, note in enumerate([72, 76, 79, 84, 88])]
    chord = [(1.25, 2.5, note, 70) for note in (48, 60, 64, 67, 72)]
    harp = [(i * 0.0625, 1.5, note, 60) for i, note in enumerate([60, 64, 67, 72, 76, 79, 84])]
    music_score.write_notes(midi, 120, [(9, sparkle), (0, chord), (46, harp)])
    render(midi, wav)
    level_and_encode(wav, "splash", folder, "trim", "0", "2.6", "fade", "h", "0", "2.6", "0.8")


def main():
    folder = scratch("music")
    for name, piece in LOOPS.items():
        seconds = make_loop(name, piece, folder)
        print(f"music: {name} loop of {seconds:.1f} s")
    make_jingle(folder)
    print("music: splash jingle")


if __name__ == "__main__":
    main()
