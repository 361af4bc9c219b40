"""Writes simple, cheerful pieces as MIDI with mido: a tune over a chord progression,
with an accompaniment and a bass, built from a few rules so each piece is a few
lines of data. The same data always gives the same notes."""
import random

import mido

TICKS = 480  # per beat
MAJOR = [0, 2, 4, 5, 7, 9, 11]
PERCUSSION = 9

# Rhythms of one 4/4 bar of tune, in beats; the last bar of a phrase rests on long notes.
RHYTHMS = [[1, 1, 1, 1], [1, 1, 2], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [2, 1, 1], [1.5, 0.5, 1, 1],
           [0.5, 0.5, 0.5, 0.5, 2]]
CADENCE_RHYTHMS = [[2, 2], [1, 1, 2], [3, 1]]


def scale_note(key, step):
    """The MIDI note `step` steps up the major scale of `key` (negative steps go down)."""
    octave, degree = divmod(step, 7)
    return key + 12 * octave + MAJOR[degree]


def chord_steps(degree):
    """Scale steps of the triad on a degree (1 = the key's own chord)."""
    root = degree - 1
    return [root, root + 2, root + 4]


class Tune:
    """The melody of one phrase: chord tones on the strong beats, steps between them."""

    def __init__(self, piece, chords, seed, ends_home):
        self.rng = random.Random(seed)
        self.low, self.high = piece["range"]
        self.chords, self.ends_home = chords, ends_home
        self.step = piece["start"]

    def pull(self):
        """A nudge back toward the middle of the range, so the tune wanders and returns
        instead of climbing to one end and staying there."""
        middle = (self.low + self.high) / 2
        return 1 if self.step < middle - 2 else -1 if self.step > middle + 2 else 0

    def nearest_chord_step(self, degree):
        tones = [s + 7 * o for s in chord_steps(degree) for o in range(-1, 4)]
        tones = [t for t in tones if self.low <= t <= self.high]
        leap = self.rng.choice([-2, -1, 0, 1, 2]) + self.pull()
        return min(tones, key=lambda t: (abs(t - (self.step + leap)), t))

    def notes(self):
        """(start beat within the phrase, length in beats, scale step) of every note."""
        notes = []
        for bar, degree in enumerate(self.chords):
            last = bar == len(self.chords) - 1
            rhythm = self.rng.choice(CADENCE_RHYTHMS if last else RHYTHMS)
            beat = 0.0
            for index, length in enumerate(rhythm):
                if beat in (0.0, 2.0):
                    self.step = self.nearest_chord_step(degree)
                else:
                    move = self.rng.choice([-1, 1, -2, 2]) + self.pull()
                    self.step = min(max(self.step + move, self.low), self.high)
                if last and index == len(rhythm) - 1 and self.ends_home:
                    self.step = min((s for s in (0, 7, 14) if self.low <= s <= self.high),
                                    key=lambda s: abs(s - self.step))
                notes.append((bar * 4 + beat, length, self.step))
                beat += length
        return notes


def accompaniment(style, key, degree, bar_start):
    """(start beat, length, MIDI note) of one bar of the accompaniment."""
    triad = [scale_note(key, s) for s in chord_steps(degree)]
    if style == "arpeggio":
        order = [triad[0], triad[1], triad[2], triad[1], triad[0] + 12, triad[2], triad[1], triad[2]]
        return [(bar_start + i * 0.5, 0.5, note) for i, note in enumerate(order)]
    if style == "offbeat":
        return [(bar_start + beat, 0.5, note) for beat in (1, 3) for note in triad]
    if style == "pad":
        return [(bar_start, 4, note) for note in triad]
    raise ValueError(f"no accompaniment style {style!r}")


def bass(key, degree, bar_start):
    root = scale_note(key, degree - 1)
    return [(bar_start, 1.5, root), (bar_start + 2, 1.5, root + 7)]


class Track:
    def __init__(self, channel, program, volume, pan=64):
        self.channel, self.events = channel, []
        self.events.append((0, mido.Message("program_change", channel=channel, program=program)))
        self.events.append((0, mido.Message("control_change", channel=channel, control=7, value=volume)))
        self.events.append((0, mido.Message("control_change", channel=channel, control=10, value=pan)))

    def note(self, beat, length, note, velocity):
        start, end = round(beat * TICKS), round((beat + length) * TICKS) - 8
        self.events.append((start, mido.Message("note_on", channel=self.channel, note=note, velocity=velocity)))
        self.events.append((end, mido.Message("note_off", channel=self.channel, note=note, velocity=0)))

    def as_midi_track(self):
        track, now = mido.MidiTrack(), 0
        # Note-offs sort before note-ons at the same tick, so a repeated note is struck again.
        for tick, message in sorted(self.events, key=lambda e: (e[0], e[1].type != "note_off")):
            track.append(message.copy(time=tick - now))
            now = tick
        return track


def phrase_plan(piece):
    """The piece's bars as (phrase label, chord degrees of its bars), in order."""
    return [(label, piece["phrases"][label]) for label in piece["form"]]


def write(piece, path, passes=1):
    """Writes the piece, played `passes` times in a row, as a MIDI file."""
    key, beats_per_pass = piece["key"], 4 * sum(len(chords) for _, chords in phrase_plan(piece))
    melody = Track(0, piece["melody"], 100, 72)
    chords = Track(1, piece["chords"], piece.get("chordsVolume", 70), 50)
    low = Track(2, piece["bass"], 90, 64)
    drums = Track(PERCUSSION, 0, 60)
    tunes = {}
    for repeat in range(passes):
        beat = repeat * beats_per_pass
        for label, degrees in phrase_plan(piece):
            ends_home = degrees[-1] == 1
            if label not in tunes:
                tunes[label] = Tune(piece, degrees, f"{piece['seed']}-{label}", ends_home).notes()
            for start, length, step in tunes[label]:
                accent = 12 if start % 4 == 0 else 0
                melody.note(beat + start, length * piece.get("legato", 0.95), scale_note(key, step), 72 + accent)
            for bar, degree in enumerate(degrees):
                bar_start = beat + bar * 4
                # The chords an octave under the tune, the bass two.
                for start, length, note in accompaniment(piece["style"], key - 12, degree, bar_start):
                    chords.note(start, length, note, 52 if start % 1 else 58)
                for start, length, note in bass(key - 24, degree, bar_start):
                    low.note(start, length, note, 70)
                for offbeat in range(8) if piece.get("shaker") else ():
                    drums.note(bar_start + offbeat * 0.5, 0.25, 70, 38 if offbeat % 2 else 50)
            beat += 4 * len(degrees)
    midi = mido.MidiFile(ticks_per_beat=TICKS)
    tempo = mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(piece["bpm"]), time=0)])
    midi.tracks.extend([tempo, melody.as_midi_track(), chords.as_midi_track(), low.as_midi_track()])
    if piece.get("shaker"):
        midi.tracks.append(drums.as_midi_track())
    midi.save(path)
    return beats_per_pass * 60.0 / piece["bpm"]


def write_notes(path, bpm, parts):
    """A short piece given note by note: parts are (program, [(beat, length, note, velocity)])."""
    midi = mido.MidiFile(ticks_per_beat=TICKS)
    midi.tracks.append(mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=0)]))
    for channel, (program, notes) in enumerate(parts):
        track = Track(channel, program, 100)
        for beat, length, note, velocity in notes:
            track.note(beat, length, note, velocity)
        midi.tracks.append(track.as_midi_track())
    midi.save(path)
