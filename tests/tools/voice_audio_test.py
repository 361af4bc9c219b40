"""Where a spoken clip's sound begins and ends, and the check that processing kept both
ends, on made-up clips: a noise floor, quiet consonants (noise about 42 dB below the
peak, as festival's f and h are) around a loud vowel."""
import sys
import unittest
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import check_voice_ends  # noqa: E402
import voice_audio  # noqa: E402

RATE = 22050


def noise(seconds, rms, seed):
    return numpy.random.default_rng(seed).normal(0, rms, int(seconds * RATE))


def vowel(seconds, peak):
    t = numpy.arange(int(seconds * RATE)) / RATE
    return peak * numpy.sin(2 * numpy.pi * 220 * t)


def clip(floor_rms=10 ** (-75 / 20), consonant_db=-42, peak=0.5, tail=None):
    """Floor 0.3 s, consonant 0.1 s, vowel 0.3 s, consonant 0.1 s, floor 0.3 s: the
    sound runs from 0.3 s to 0.8 s. `tail` puts a 10 ms click of noise that far
    below the peak 0.1 s before the end."""
    consonant = peak * 10 ** (consonant_db / 20)
    parts = [noise(0.3, floor_rms, 1), noise(0.1, consonant, 2), vowel(0.3, peak),
             noise(0.1, consonant, 3), noise(0.3, floor_rms, 4)]
    samples = numpy.concatenate(parts)
    if tail is not None:
        at = len(samples) - int(0.1 * RATE)
        samples[at:at + int(0.01 * RATE)] += noise(0.01, peak * 10 ** (tail / 20), 5)
    return samples


class SoundSpanTest(unittest.TestCase):
    def test_the_span_holds_the_quiet_consonants_at_either_end(self):
        cases = [
            ("loud clip", clip()),
            ("quiet clip, floor 50 dB under its peak", clip(floor_rms=10 ** (-62 / 20), peak=0.25, consonant_db=-36)),
            ("consonants 48 dB down", clip(consonant_db=-48)),
        ]
        for name, samples in cases:
            with self.subTest(name):
                start, end = voice_audio.sound_span(samples, RATE)
                self.assertAlmostEqual(start, 0.3, delta=0.011)
                self.assertAlmostEqual(end, 0.8, delta=0.011)

    def test_a_lone_click_of_noise_is_not_sound(self):
        start, end = voice_audio.sound_span(clip(tail=-50), RATE)
        self.assertAlmostEqual(start, 0.3, delta=0.011)
        self.assertAlmostEqual(end, 0.8, delta=0.011)

    def test_the_kept_span_adds_the_margins_and_stays_inside_the_clip(self):
        start, end = voice_audio.kept_span(clip(), RATE)
        self.assertAlmostEqual(start, 0.3 - voice_audio.MARGIN_BEFORE, delta=0.011)
        self.assertAlmostEqual(end, 0.8 + voice_audio.MARGIN_AFTER, delta=0.011)
        # Sound right at the clip's edges: the margin cannot reach past them.
        tight = numpy.concatenate([vowel(0.3, 0.5), noise(0.02, 1e-5, 6)])
        start, end = voice_audio.kept_span(tight, RATE)
        self.assertEqual(start, 0.0)
        self.assertAlmostEqual(end, len(tight) / RATE)

    def test_a_silent_clip_has_no_span(self):
        with self.assertRaises(ValueError):
            voice_audio.sound_span(noise(0.5, 1e-4, 7), RATE)


class EdgeLossTest(unittest.TestCase):
    """The shipped clip: the kept span of the unprocessed one, louder, after a lead-in."""

    def shipped(self, raw, cut_start=0.0, cut_end=0.0):
        start, end = voice_audio.kept_span(raw, RATE)
        kept = raw[int((start + cut_start) * RATE):int((end - cut_end) * RATE)] * 1.6
        return numpy.concatenate([numpy.zeros(int(0.04 * RATE)), kept, numpy.zeros(int(0.1 * RATE))])

    def test_a_whole_clip_keeps_both_ends_and_a_cut_one_does_not(self):
        raw = clip()
        margin_before, margin_after = voice_audio.MARGIN_BEFORE, voice_audio.MARGIN_AFTER
        cases = [
            # name, cut off the start, cut off the end, start kept, end kept
            ("whole", 0.0, 0.0, True, True),
            ("first consonant cut by 40 ms", margin_before + 0.04, 0.0, False, True),
            ("last consonant cut by 60 ms", 0.0, margin_after + 0.06, True, False),
            ("only the margins trimmed", margin_before, margin_after, True, True),
        ]
        for name, cut_start, cut_end, start_kept, end_kept in cases:
            with self.subTest(name):
                start, end = check_voice_ends.edge_loss(raw, self.shipped(raw, cut_start, cut_end), RATE)
                self.assertEqual(start >= check_voice_ends.LOST_DB, start_kept, f"start came through at {start:.1f} dB")
                self.assertEqual(end >= check_voice_ends.LOST_DB, end_kept, f"end came through at {end:.1f} dB")


if __name__ == "__main__":
    unittest.main()
