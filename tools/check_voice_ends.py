#!/usr/bin/python3
"""Checks that processing took no sound off a spoken clip: each shipped clip is lined
up with festival's unprocessed output of the last make_voices.py run, and the first
and last frames of sound in the unprocessed voice must still be there, about as loud
against the clip's peak, in the shipped one. A cut or faded consonant shows as those
frames missing or tens of decibels down.

Prints, per clip, how far the first and last sound frames came through (dB against
their unprocessed level; the compressor lifts quiet sounds, so whole ones come out at
or above 0) and fails when any clip lost an end."""
import json
import sys

import numpy

import voice_audio
from contentlib import ASSETS, VOICE_RATE, WORK, run, scratch

# The frames at either end of the sound that are compared.
EDGE_FRAMES = 3
# Frames that came out this much quieter (against the clip's peak) were cut or faded.
LOST_DB = -10


def decoded(path, folder, name):
    """The clip as 16-bit mono samples at the voice's rate."""
    wav = folder / f"{name}.wav"
    run("sox", "-R", path, "-r", VOICE_RATE, "-c", "1", "-b", "16", wav)
    return voice_audio.read_wav(wav)[0]


def offset_of(raw, shipped):
    """Samples by which `shipped` lags `raw`, from their cross-correlation."""
    size = 1 << int(numpy.ceil(numpy.log2(len(raw) + len(shipped))))
    correlation = numpy.fft.irfft(numpy.fft.rfft(shipped, size) * numpy.conj(numpy.fft.rfft(raw, size)), size)
    lag = int(numpy.argmax(correlation))
    return lag if lag < size // 2 else lag - size


def edge_loss(raw, shipped, rate):
    """How much quieter, in dB against each clip's peak, the first and the last frames
    of sound came out; -inf where they fell outside the shipped clip."""
    lag = offset_of(raw, shipped)
    size = int(rate * voice_audio.FRAME)
    raw_levels = voice_audio.frame_levels(raw, rate)
    start, end = voice_audio.sound_span(raw, rate)
    first, last = round(start / voice_audio.FRAME), round(end / voice_audio.FRAME)
    peak = max(numpy.abs(shipped).max(), 1e-9)

    def came_through(frames):
        worst = numpy.inf
        for frame in frames:
            begin = frame * size + lag
            if begin < 0 or begin + size > len(shipped):
                return -numpy.inf
            rms = numpy.sqrt((shipped[begin:begin + size] ** 2).mean())
            level = 20 * numpy.log10(max(rms, 1e-9) / peak)
            worst = min(worst, level - raw_levels[frame])
        return worst

    return (came_through(range(first, first + EDGE_FRAMES)),
            came_through(range(last - EDGE_FRAMES, last)))


def main():
    voice = WORK / "voice"
    index = json.loads((voice / "raw_index.json").read_text())
    folder = scratch("ends")
    lost = []
    print(f"{'clip':56} {'start dB':>9} {'end dB':>8}")
    for number, (path, raw_name) in enumerate(sorted(index.items())):
        raw = decoded(voice / raw_name, folder, f"raw_{number:04}")
        shipped = decoded(ASSETS / path, folder, f"shipped_{number:04}")
        start, end = edge_loss(raw, shipped, int(VOICE_RATE))
        bad = start < LOST_DB or end < LOST_DB
        if bad:
            lost.append(path)
        print(f"{'! ' if bad else '  '}{path:54} {start:9.1f} {end:8.1f}")
    print(f"{len(index) - len(lost)} of {len(index)} clips keep both ends of their sound")
    sys.exit(1 if lost else 0)


if __name__ == "__main__":
    main()
