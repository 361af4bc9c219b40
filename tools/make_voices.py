#!/usr/bin/python3
"""Speaks every fixed clip of the game: the lines of tools/voice_lines.json and, for
each deck description, its category name and every card's question and answer.

One festival run with the HTS voice speaks them all; sox then trims the silence at
both ends, resamples to 22050 Hz mono and normalises, and oggenc encodes. Festival's
own output stays in the scratch folder, listed in raw_index.json, for the checks that
compare a clip with it."""
import json

import deck_files
import voice_audio
from contentlib import ASSETS, TOOLS, VOICE_RATE, encode_ogg, load_decks, run, scratch, write_json
from voice_words import scheme_string, voice_scheme

PEAK_DB = "-2.5"
LEAD_IN, LEAD_OUT = "0.04", "0.10"
QUALITY = "2"


def voice_lines():
    """Every clip to speak, as (asset path, text to say)."""
    lines = list(json.loads((TOOLS / "voice_lines.json").read_text()).items())
    for deck in load_decks():
        lines.append((deck_files.category_clip(deck), deck["category"]))
        for card in deck["cards"]:
            lines.append((deck_files.question_clip(deck, card), card.get("say", card["question"])))
            lines.append((deck_files.answer_clip(deck, card), card.get("sayAnswer", card["answer"])))
    paths = [path for path, _ in lines]
    duplicates = {path for path in paths if paths.count(path) > 1}
    if duplicates:
        raise ValueError(f"two lines would be spoken into the same file: {sorted(duplicates)}")
    return lines


def speak_all(lines, folder):
    """One festival batch for every line; returns the raw WAV of each, in order."""
    # (Utterance Text text) inside a function would say the word "text": the
    # utterance has to be built from the value.
    script = [*voice_scheme(),
              "(define (say_to text file)",
              "  (let ((utt (eval (list 'Utterance 'Text text))))",
              "    (utt.synth utt)",
              "    (utt.save.wave utt file 'riff)))"]
    raw = []
    for index, (_, text) in enumerate(lines):
        wav = folder / f"raw_{index:03}.wav"
        raw.append(wav)
        script.append(f"(say_to {scheme_string(text)} {scheme_string(str(wav))})")
    batch = folder / "speak.scm"
    batch.write_text("\n".join(script) + "\n")
    run("festival", "--batch", batch)
    return raw


def finish(raw, wav):
    """Trims the silence at both ends, evens out the loudness, leaves a short breath
    of air, resamples and normalises."""
    start, end = voice_audio.kept_span(*voice_audio.read_wav(raw))
    run("sox", "-R", raw, "-r", VOICE_RATE, "-c", "1", "-b", "16", wav,
        # The fades fall in the kept margin of near silence, so no click is left
        # where the cut falls and no sound is faded.
        "trim", f"{start:.4f}", f"={end:.4f}", "fade", "h", voice_audio.FADE_IN, "-0", voice_audio.FADE_OUT,
        # Resampled before the compressor, with headroom: a line festival says at
        # full scale would otherwise ring over it when sox resamples at the end.
        "gain", "-3", "rate", VOICE_RATE,
        # A gentle compressor: the quiet words of a line come up, so clips
        # normalised to the same peak also sound about as loud as each other. It
        # starts as if at speaking level: starting from silence it met the first
        # sound at full lift and blew a breathy h ("who") up into a hiss.
        "compand", "0.01,0.15", "6:-70,-60,-20", "-6", "-20", "0.01",
        "pad", LEAD_IN, LEAD_OUT, "norm", PEAK_DB)


def main():
    lines = voice_lines()
    folder = scratch("voice")
    raws = speak_all(lines, folder)
    write_json(folder / "raw_index.json", {path: raw.name for (path, _), raw in zip(lines, raws)})
    for (path, _), raw in zip(lines, raws):
        wav = raw.with_name(raw.stem.replace("raw", "clip") + ".wav")
        finish(raw, wav)
        encode_ogg(wav, ASSETS / path, QUALITY)
    print(f"voices: {len(lines)} clips")


if __name__ == "__main__":
    main()
