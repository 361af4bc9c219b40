"""Where the sound of a spoken clip begins and ends, measured against the clip's own
peak: festival's clips differ in loudness by several decibels, and a fixed threshold
cut the quiet first and last consonants (the f of "five", the f of "off") of the
louder ones."""
import wave

import numpy

FRAME = 0.01
# A 10 ms frame this far below the clip's peak sample is silence. The quietest
# consonants (f, h, th) sit about 40 dB down, festival's noise floor 55 to 70 dB.
SILENCE_BELOW_PEAK_DB = -55
# A frame no louder than this above the clip's noise floor is silence too: in a
# quiet clip the floor comes within 55 dB of the peak.
SILENCE_ABOVE_FLOOR_DB = 12
# Sound lasts this many frames at least: a consonant does, festival's odd click of
# noise at the end of a clip does not.
SHORTEST_SOUND = 3
# Original audio kept before the first and after the last sound: a consonant's
# weak onset and a final release stay whole, and the fades fall in it.
MARGIN_BEFORE, MARGIN_AFTER = 0.05, 0.08
FADE_IN, FADE_OUT = "0.01", "0.03"


def read_wav(path):
    """A 16-bit mono WAV's samples as floats in [-1, 1] and its sample rate."""
    with wave.open(str(path)) as source:
        if source.getsampwidth() != 2 or source.getnchannels() != 1:
            raise ValueError(f"{path}: not 16-bit mono")
        samples = numpy.frombuffer(source.readframes(source.getnframes()), dtype="<i2")
        return samples.astype(numpy.float64) / 32768, source.getframerate()


def frame_levels(samples, rate):
    """Each 10 ms frame's RMS in dB below the clip's peak sample."""
    size = int(rate * FRAME)
    count = len(samples) // size
    frames = samples[:count * size].reshape(count, size)
    rms = numpy.sqrt((frames ** 2).mean(axis=1))
    peak = max(numpy.abs(samples).max(), 1e-9)
    return 20 * numpy.log10(numpy.maximum(rms, 1e-9) / peak)


def sound_span(samples, rate):
    """Start and end in seconds of the stretch from the first to the last frame of sound."""
    levels = frame_levels(samples, rate)
    # The floor: the median of the quietest tenth of the frames.
    floor = numpy.median(numpy.sort(levels)[:max(1, len(levels) // 10)])
    loud = levels > max(SILENCE_BELOW_PEAK_DB, floor + SILENCE_ABOVE_FLOOR_DB)
    # Frames that begin a run of SHORTEST_SOUND loud ones.
    runs = numpy.flatnonzero(numpy.convolve(loud, numpy.ones(SHORTEST_SOUND), "valid") == SHORTEST_SOUND)
    if len(runs) == 0:
        raise ValueError("no sound above the silence threshold")
    return runs[0] * FRAME, (runs[-1] + SHORTEST_SOUND) * FRAME


def kept_span(samples, rate):
    """What a clip keeps of festival's output: its sound and a margin either side."""
    start, end = sound_span(samples, rate)
    return max(0.0, start - MARGIN_BEFORE), min(len(samples) / rate, end + MARGIN_AFTER)
