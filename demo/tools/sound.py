"""The music and the sound effects.

Whatever loops is made on a ring: notes and echoes that run past the end come round to the start,
so there is no seam to hear.
"""

import subprocess

import numpy as np

from paint import DEMO

RATE = 44100


def clock(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def pitch(note):
    """The frequency of a note such as 'F#4'."""
    step = "C D EF G A B".index(note[0]) + note.count("#") + 12 * int(note[-1])
    return 440 * 2 ** ((step - 57) / 12)


def struck(frequency, partials, seconds, attack):
    """A note made of (ratio, level, decay) partials."""
    t = clock(seconds)
    wave = sum(level * np.sin(2 * np.pi * frequency * ratio * t) * np.exp(-t * decay)
               for ratio, level, decay in partials)
    return wave * (1 - np.exp(-t / attack)) * np.minimum((seconds - t) / seconds * 4, 1)


def piano(note):
    partials = [(n * (1 + 0.0002 * n * n) * detune, 0.5 / n**2.1, 0.7 + 0.45 * n)
                for n in range(1, 8) for detune in (0.9996, 1.0004)]
    return struck(pitch(note), partials, 4.5, 0.006)


def music_box(note):
    partials = ((1, 1, 1.5), (2, 0.16, 2.6), (4.02, 0.07, 6), (6.27, 0.025, 13))
    return struck(pitch(note), partials, 3.5, 0.002)


def breath(note, seconds):
    t = clock(seconds)
    wave = sum(np.sin(2 * np.pi * pitch(note) * ratio * t) / ratio**2 for ratio in (0.998, 1.002, 2))
    return wave * np.sin(np.pi * t / seconds) ** 2


def hiss(seconds, low, high, seed):
    """Stereo noise between two frequencies."""
    count = len(clock(seconds))
    f = np.fft.rfftfreq(count, 1 / RATE)[:, None] + 1
    white = np.random.default_rng(seed).standard_normal((count, 2))
    band = 1 / (1 + (low / f) ** 2) / (1 + (f / high) ** 2)
    wave = np.fft.irfft(np.fft.rfft(white, axis=0) * band, count, axis=0)
    return wave / wave.std()


class Ring:
    def __init__(self, seconds):
        self.samples = np.zeros((len(clock(seconds)), 2))

    def add(self, at, wave, level=1.0, pan=0.0):
        where = (int(at * RATE) + np.arange(len(wave))) % len(self.samples)
        self.samples[where] += wave.reshape(len(wave), -1) * level * np.array([1 - pan, 1 + pan])

    def echo(self, amount):
        hall = hiss(3, 150, 2600, 1) * np.exp(-clock(3) * 2.1)[:, None]
        hall /= np.sqrt((hall**2).sum(0))
        count = len(self.samples)
        spectrum = np.fft.rfft(self.samples, axis=0) * np.fft.rfft(hall, count, axis=0)
        return self.samples + amount * np.fft.irfft(spectrum, count, axis=0)


def waltz(beat, bars, voice):
    """Each bar is a chord, which is broken under it, and three beats of melody ('-' holds)."""
    ring = Ring(len(bars) * 3 * beat)
    hand = np.random.default_rng(4)
    for n, (chord, melody) in enumerate(bars):
        start, chord, melody = n * 3 * beat, chord.split(), melody.split()
        for i, note in enumerate(chord):
            ring.add(start + i * beat / 2 + hand.uniform(0, 0.015), piano(note),
                     hand.uniform(0.3, 0.38) if i else 0.5, i * 0.12 - 0.3)
            ring.add(start - beat, breath(note, 5 * beat), 0.022)
        for i, note in enumerate(melody):
            if note != "-":
                ring.add(start + i * 3 * beat / len(melody) + hand.uniform(0.01, 0.025), voice(note),
                         hand.uniform(0.5, 0.6), 0.15)
    return ring.echo(0.4)


TIDE = [
    ("G2 D3 B3 F#4", "B4 D5 F#5"), ("A2 E3 A3 C#4", "E5 - - - D5 E5"),
    ("F#2 C#3 A3 E4", "C#5 - A4"), ("B2 F#3 A3 D4", "B4 - -"),
    ("E2 B2 G3 D4", "G4 B4 E5"), ("A2 E3 G3 D4", "D5 - - - B4 D5"),
    ("D3 A3 C#4 E4", "F#5 - -"), ("D3 A3 D4 F#4", "- - A5"),
    ("G2 D3 B3 F#4", "B5 - - A5 F#5 -"), ("A2 E3 A3 C#4", "E5 - - - F#5 A5"),
    ("F#2 C#3 A3 E4", "E5 - C#5"), ("B2 F#3 A3 D4", "D5 - B4"),
    ("E2 B2 G3 D4", "G4 B4 F#5"), ("A2 E3 G3 C#4", "E5 - - - B4 C#5"),
    ("D3 A3 E4 F#4", "D5 - -"), ("D3 A3 D4", "-"),
]
HOME = [
    ("F2 C3 A3 G4", "A4 - C5"), ("E2 C3 G3 D4", "G4 - - - A4 C5"),
    ("D2 A2 F3 C4", "D5 - F5"), ("A2 E3 G3 C4", "E5 - C5"),
    ("A#2 F3 A3 D4", "D5 - - C5 A4 -"), ("A2 F3 G3 C4", "C5 - F4"),
    ("G2 D3 A#3 F4", "G4 A4 D5"), ("C3 G3 A#3 E4", "C5 - -"),
    ("A#2 F3 A3 D4", "D5 F5 A5"), ("C3 G3 C4 E4", "G5 - - - F5 E5"),
    ("A2 E3 G3 C4", "E5 - C5"), ("D3 A3 C4 E4", "F5 - D5"),
    ("G2 D3 A#3 F4", "A#4 D5 A4"), ("C3 G3 A#3 D4", "G4 - - - A4 G4"),
    ("F2 C3 G3 A3", "F4 - -"), ("F2 C3 F3", "-"),
]


def waves(seconds=14):
    phase = 2 * np.pi * clock(seconds)[:, None] / seconds + np.array([0, 0.2])
    surge = (0.5 + 0.4 * np.sin(2 * phase) + 0.1 * np.sin(3 * phase + 1)) ** 2
    return hiss(seconds, 70, 380, 2) * (0.3 + surge) + hiss(seconds, 700, 2400, 3) * surge**2 * 0.3


def thud(frequency, seed):
    knock = hiss(0.4, 100, 700, seed) * np.exp(-clock(0.4) * 34)[:, None]
    return knock * 0.4 + struck(frequency, ((1, 1, 20), (1.6, 0.5, 28)), 0.4, 0.002)[:, None]


def rails(seconds=7.2):
    ring = Ring(seconds)
    ring.add(0, hiss(seconds, 35, 130, 4), 0.13)
    for n, at in enumerate(np.arange(0.5, seconds, 1.8)):
        for delay, level in ((0, 0.7), (0.17, 1), (0.62, 0.45), (0.79, 0.6)):
            ring.add(at + delay, thud(80 + 14 * level, n), level)
    return ring.echo(0.15)


def chime(notes, gap):
    ring = Ring(6)
    for n, note in enumerate(notes.split()):
        ring.add(n * gap, music_box(note))
    return ring.echo(0.4)[: 4 * RATE] * np.minimum(4 - clock(4), 1)[:, None]


def save(name, samples, peak):
    stereo = np.broadcast_to(samples.reshape(len(samples), -1), (len(samples), 2))
    subprocess.run(
        f"ffmpeg -v error -y -f f32le -ar {RATE} -ac 2 -i - -c:a libvorbis -q:a 3 -bitexact".split()
        + [DEMO / "sounds" / f"{name}.ogg"],
        input=(stereo / abs(stereo).max() * peak).astype("<f4").tobytes(), check=True)


def make():
    save("bgm_tide", waltz(0.8, TIDE, music_box), 0.5)
    save("bgm_home", waltz(0.9, HOME, piano), 0.5)
    save("waves", waves(), 0.16)
    save("rails", rails(), 0.3)
    save("chime", chime("A5 F#5 D5 E5", 0.32), 0.35)
    save("sparkle", chime("F5 A5 C6 G6 A6", 0.09), 0.25)
    save("stamp", thud(120, 7), 0.55)
    save("select", struck(pitch("A5"), ((1, 1, 16), (3, 0.15, 40)), 0.3, 0.002), 0.16)
