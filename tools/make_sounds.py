#!/usr/bin/python3
"""Makes the sound effects of the game's screens into assets/sounds/sfx/, synthesised
with sox or cut from CC0 samples of Debian's sonic-pi-samples (each one's licence is
in assets/LICENSES.md). Every effect is brought to about the same loudness so none
stands out, then encoded as mono Ogg Vorbis."""
import math

from contentlib import ASSETS, encode_ogg, run, scratch, sox_stat

OUT = ASSETS / "sounds" / "sfx"
SAMPLES = "/usr/share/sonic-pi/samples"
RATE = "44100"
FINAL_RATE = "22050"
QUALITY = "3"
# Loudness is judged by RMS, but a short tick has little RMS however loud it
# sounds, so its peak caps the gain.
TARGET_RMS = 0.12
PEAK_CAP = 0.7


def tone(delay, length, *spec, effects=()):
    """A part made by sox's synth: `spec` is what follows the length on synth's line.
    Sweeps end with a half-sine (`fade h`) fade: a linear one clicks."""
    return ("synth", delay, [str(length), *spec], list(effects))


def sample(delay, name, *effects):
    return ("sample", delay, f"{SAMPLES}/{name}", list(effects))


def fade(length, fade_in=0.005, fade_out=None):
    return ["fade", "h", str(fade_in), str(length), str(fade_out if fade_out is not None else length * 0.8)]


def pluck(delay, note, length=0.45):
    return tone(delay, length, "pluck", note, effects=fade(length, 0.002))


def swoosh(centre, width, length, rise):
    """Soft air through a band of noise, with a faint rising whistle under it."""
    return [tone(0, length, "pinknoise", effects=["band", str(centre), f"{width}h", *fade(length, length * 0.45, length * 0.5)]),
            tone(0, length, "sine", f"{centre * 0.5:.0f}-{centre * 0.5 * rise:.0f}",
                 effects=["vol", "0.25", *fade(length, length * 0.45, length * 0.5)])]


def applause():
    """A crowd of soft claps: noise chopped by tremolos at unrelated rates."""
    return [tone(0, 2.2, "pinknoise", effects=["highpass", "800", "tremolo", str(rate), "95", *fade(2.2, 0.25, 1.2)])
            for rate in (9.3, 12.7, 16.1, 21.9)]


EFFECTS = {
    "click": [tone(0, 0.05, "sine", "1400", effects=fade(0.05, 0.001, 0.045)),
              tone(0, 0.03, "whitenoise", effects=["highpass", "3000", "vol", "0.3", *fade(0.03, 0.001, 0.028)])],
    # Four swooshes, each a little higher than the one before.
    "swoosh_1": swoosh(500, 400, 0.45, 1.6),
    "swoosh_2": swoosh(750, 550, 0.42, 1.7),
    "swoosh_3": swoosh(1100, 800, 0.40, 1.8),
    "swoosh_4": swoosh(1600, 1100, 0.38, 1.9),
    "popup": [tone(0, 0.12, "sine", "320-1100", effects=fade(0.12, 0.004, 0.07))],
    "box_land": [sample(0, "drum_tom_lo_soft.flac", "trim", "0", "0.35", *fade(0.35, 0.001, 0.25)),
                 tone(0, 0.16, "sine", "150-70", effects=["vol", "0.6", *fade(0.16, 0.002, 0.14)])],
    "resize": [tone(0, 0.24, "triangle", "420-620", effects=["tremolo", "26", "45", *fade(0.24, 0.01, 0.14)])],
    "squeeze": [tone(0, 0.26, "sine", "700-1250", effects=["tremolo", "32", "60", "lowpass", "2500",
                                                           *fade(0.26, 0.02, 0.12)])],
    "start_game": [pluck(0.00, "C5"), pluck(0.09, "E5"), pluck(0.18, "G5"), pluck(0.27, "C6", 0.7)],
    "cymbal": [sample(0, "drum_splash_soft.flac", "trim", "0", "1.6", *fade(1.6, 0.001, 1.2))],
    "applause": applause(),
    "page_flip": [tone(0, 0.16, "whitenoise", effects=["highpass", "1200", "lowpass", "7000",
                                                       *fade(0.16, 0.03, 0.12)]),
                  tone(0.05, 0.04, "brownnoise", effects=["vol", "0.5", *fade(0.04, 0.002, 0.035)])],
    "shrink": [tone(0, 0.26, "sine", "950-260", effects=fade(0.26, 0.005, 0.2))],
    "shuffle_on": [pluck(0.00, "G5", 0.3), pluck(0.10, "C6", 0.4)],
    "shuffle_off": [pluck(0.00, "C6", 0.3), pluck(0.10, "G5", 0.4)],
    "overlay_down": [tone(0, 0.4, "pinknoise", effects=["band", "700", "500h", *fade(0.4, 0.1, 0.28)]),
                     tone(0, 0.4, "sine", "700-300", effects=["vol", "0.3", *fade(0.4, 0.1, 0.28)])],
    "overlay_up": [tone(0, 0.4, "pinknoise", effects=["band", "900", "600h", *fade(0.4, 0.1, 0.28)]),
                   tone(0, 0.4, "sine", "300-700", effects=["vol", "0.3", *fade(0.4, 0.1, 0.28)])],
    "overlay_flip": [tone(0, 0.12, "whitenoise", effects=["band", "2500", "1800h", *fade(0.12, 0.01, 0.1)]),
                     pluck(0.06, "E6", 0.25)],
}


def render_part(part, wav):
    kind, delay, source, effects = part
    start = ["pad", str(delay)] if delay else []
    if kind == "synth":
        run("sox", "-R", "-n", "-r", RATE, "-c", "1", "-b", "16", wav, "synth", *source, *effects, *start)
    else:
        run("sox", "-R", source, "-r", RATE, "-c", "1", "-b", "16", wav, *effects, *start)


def gain_for(wav):
    stat = sox_stat(wav)
    if stat["rms"] <= 0:
        raise ValueError(f"{wav} is silent")
    return min(TARGET_RMS / stat["rms"], PEAK_CAP / stat["peak"])


def make(name, parts, folder):
    wavs = []
    for index, part in enumerate(parts):
        wav = folder / f"{name}_part{index}.wav"
        render_part(part, wav)
        wavs.append(wav)
    mixed = folder / f"{name}_mix.wav"
    if len(wavs) == 1:
        run("sox", "-R", wavs[0], mixed)
    else:
        run("sox", "-R", "-m", *wavs, mixed)
    final = folder / f"{name}.wav"
    gain_db = 20 * math.log10(gain_for(mixed))
    run("sox", "-R", mixed, "-r", FINAL_RATE, "-b", "16", final, "gain", f"{gain_db:.2f}")
    encode_ogg(final, OUT / f"{name}.ogg", QUALITY)


def main():
    folder = scratch("sfx")
    for name, parts in EFFECTS.items():
        make(name, parts, folder)
    print(f"sound effects: {len(EFFECTS)}")


if __name__ == "__main__":
    main()
