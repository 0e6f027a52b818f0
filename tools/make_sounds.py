#!/usr/bin/env python3
"""Writes the game's sounds and music, content/resources/Sounds/*.wav and Music/*.wav.

Every sound is made here from sine partials, filtered noise and envelopes; nothing is recorded or
taken from elsewhere. The output is the same bytes on every run (the noise comes from a seeded
generator of our own, the partials from a rotating phasor), so the files can be checked:
    tools/make_sounds.py           writes the files
    tools/make_sounds.py --check   writes nothing; fails naming each file that differs
Loops (the engine, the street, the music) are rendered round a circle: what rings past the end
comes back in at the start, so they repeat without a seam.
"""
import array
import cmath
import io
import math
import os
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "content", "resources")

RATE = 22050
PEAK = 0.89  # of full scale, leaving the mixer a little room


class Noise:
    """xorshift32: the same white noise on every machine, from -1 to 1."""

    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def samples(seconds):
    return int(round(seconds * RATE))


def add_tone(buf, start, freq, seconds, amp, attack=0.005, decay=None, partials=((1, 1.0),), loop=False,
             release=True):
    """Adds a note of sine partials (multiple of freq, relative level). decay: seconds for the
    level to fall to 1/e (none: held, with a short release at the end unless release is false)."""
    n = samples(seconds)
    a = samples(attack)
    release = min(n, samples(0.03)) if release else 0
    size = len(buf)
    phasors = []
    for mult, level in partials:
        f = freq * mult
        if f >= RATE / 2:
            continue
        phasors.append([complex(0.0, 0.0) + 1.0, cmath.exp(2j * math.pi * f / RATE), level])
    fall = math.exp(-1.0 / (decay * RATE)) if decay else 1.0
    env = 1.0
    for i in range(n):
        if i < a:
            shape = i / a
        elif decay is None and release and i >= n - release:
            shape = (n - i) / release
        else:
            shape = 1.0
        v = 0.0
        for p in phasors:
            p[0] *= p[1]
            v += p[0].imag * p[2]
        j = start + i
        if loop:
            j %= size
        elif j >= size:
            break
        buf[j] += v * amp * env * shape
        env *= fall


def add_noise(buf, start, seconds, amp, noise, low=None, high=None, attack=0.002, decay=None, shape=None):
    """Adds noise through one-pole filters: low keeps what is below it (Hz), high what is above.
    shape(t) in 0..1 scales it over its length when given."""
    n = samples(seconds)
    a = max(1, samples(attack))
    kl = 1.0 - math.exp(-2 * math.pi * low / RATE) if low else 1.0
    kh = math.exp(-2 * math.pi * high / RATE) if high else 0.0
    fall = math.exp(-1.0 / (decay * RATE)) if decay else 1.0
    lp = 0.0
    hp_prev_in = 0.0
    hp = 0.0
    env = 1.0
    for i in range(n):
        if start + i >= len(buf):
            break
        x = noise.next()
        lp += kl * (x - lp)
        y = lp
        if high:
            hp = kh * (hp + y - hp_prev_in)
            hp_prev_in = y
            y = hp
        level = env * (i / a if i < a else 1.0)
        if shape:
            level *= shape(i / n)
        buf[start + i] += y * amp * level
        env *= fall


def looped_noise(length, noise, low, high=None, passes=2):
    """Noise that repeats seamlessly: the filters run round the loop twice and the second pass is
    kept, so its end leads into its start."""
    raw = [noise.next() for _ in range(length)]
    kl = 1.0 - math.exp(-2 * math.pi * low / RATE)
    kh = math.exp(-2 * math.pi * high / RATE) if high else 0.0
    out = [0.0] * length
    lp = hp = prev = 0.0
    for p in range(passes):
        for i in range(length):
            lp += kl * (raw[i] - lp)
            y = lp
            if high:
                hp = kh * (hp + y - prev)
                prev = y
                y = hp
            if p == passes - 1:
                out[i] = y
    return out


def normalised(buf, peak=PEAK):
    top = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / top for v in buf]


def fade_edges(buf, seconds=0.004):
    """Short ramps at both ends, so a one-shot starts and stops without a click."""
    n = min(len(buf) // 2, samples(seconds))
    for i in range(n):
        buf[i] *= i / n
        buf[-1 - i] *= i / n
    return buf


def wav_bytes(buf):
    pcm = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in buf))
    if sys.byteorder == "big":
        pcm.byteswap()
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return out.getvalue()


def note(name):
    """Frequency of a note such as "A4" or "C#3" (equal temperament, A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


# ---- Interface ----

def click():
    buf = [0.0] * samples(0.05)
    add_tone(buf, 0, 1800, 0.05, 0.6, attack=0.001, decay=0.008, partials=((1, 1), (2.7, 0.4)))
    add_noise(buf, 0, 0.02, 0.5, Noise(11), low=6000, high=1500, decay=0.004)
    return fade_edges(normalised(buf, 0.6))


def hover():
    buf = [0.0] * samples(0.04)
    add_tone(buf, 0, 1320, 0.04, 0.5, attack=0.004, decay=0.012)
    return fade_edges(normalised(buf, 0.25))


def window_open():
    buf = [0.0] * samples(0.3)
    add_tone(buf, 0, note("E5"), 0.22, 0.5, attack=0.01, decay=0.08, partials=((1, 1), (2, 0.3)))
    add_tone(buf, samples(0.07), note("A5"), 0.22, 0.5, attack=0.01, decay=0.09, partials=((1, 1), (2, 0.3)))
    return fade_edges(normalised(buf, 0.45))


def window_close():
    buf = [0.0] * samples(0.3)
    add_tone(buf, 0, note("A5"), 0.22, 0.5, attack=0.01, decay=0.07, partials=((1, 1), (2, 0.3)))
    add_tone(buf, samples(0.07), note("E5"), 0.22, 0.5, attack=0.01, decay=0.08, partials=((1, 1), (2, 0.3)))
    return fade_edges(normalised(buf, 0.4))


BELL = ((1, 1.0), (2.01, 0.35), (3.02, 0.15), (4.2, 0.08))


def notice():
    buf = [0.0] * samples(0.9)
    add_tone(buf, 0, note("B5"), 0.9, 0.5, attack=0.003, decay=0.25, partials=BELL)
    return fade_edges(normalised(buf, 0.5))


def achievement():
    buf = [0.0] * samples(1.4)
    for i, n in enumerate(("C5", "E5", "G5", "C6")):
        length = 1.4 - i * 0.11
        add_tone(buf, samples(i * 0.11), note(n), length, 0.4, attack=0.004, decay=0.35 if i == 3 else 0.18,
                 partials=BELL)
    return fade_edges(normalised(buf, 0.7))


def ad_ready():
    buf = [0.0] * samples(0.35)
    for i in range(2):
        add_tone(buf, samples(i * 0.14), note("G5"), 0.1, 0.5, attack=0.003, partials=((1, 1), (3, 0.2)))
    return fade_edges(normalised(buf, 0.5))


# ---- The bus and the street ----

def engine():
    """A diesel idling: firing pulses at 36 Hz with their harmonics and a breath of exhaust noise.
    Every partial is a whole number of cycles in the half-second loop."""
    length = samples(0.5)
    buf = [0.0] * length
    fire = 36.0
    for h, level in ((1, 1.0), (2, 0.75), (3, 0.5), (4, 0.45), (5, 0.25), (6, 0.2), (8, 0.12), (10, 0.06)):
        add_tone(buf, 0, fire * h, 0.5, level, attack=0.0, partials=((1, 1),), loop=True, release=False)
    rumble = looped_noise(length, Noise(36), low=500, high=60)
    for i in range(length):
        t = i / RATE
        # Each firing pushes a puff of exhaust: the noise swells with the pulses.
        pulse = 0.5 + 0.5 * math.cos(2 * math.pi * fire * t)
        buf[i] = buf[i] * (0.8 + 0.2 * pulse) + rumble[i] * 2.2 * pulse
    return normalised(buf, 0.7)


def street():
    """Distant traffic: low noise swelling slowly, in a four-second loop."""
    length = samples(4.0)
    hum = looped_noise(length, Noise(404), low=350, high=40)
    hiss = looped_noise(length, Noise(405), low=3000, high=800)
    buf = []
    for i in range(length):
        t = i / length
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * t) + 0.1 * math.sin(2 * math.pi * 3 * t)
        buf.append(hum[i] * swell + hiss[i] * 0.15 * (1.1 - swell))
    return normalised(buf, 0.5)


def brake():
    """Tyres and pads under a hard stop: a wavering squeal over hiss."""
    seconds = 0.9
    buf = [0.0] * samples(seconds)
    n = len(buf)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 2300 + 120 * math.sin(2 * math.pi * 7 * t) - 400 * t
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.04) * math.exp(-t / 0.45)
        buf[i] += (math.sin(phase) + 0.3 * math.sin(2 * phase)) * 0.45 * env
    add_noise(buf, 0, seconds, 0.6, Noise(77), low=7000, high=1200, attack=0.02, decay=0.35)
    return fade_edges(normalised(buf, 0.7))


def impact():
    """A heavy thud with a crunch of metal."""
    seconds = 0.6
    buf = [0.0] * samples(seconds)
    phase = 0.0
    for i in range(len(buf)):
        t = i / RATE
        f = 40 + 70 * math.exp(-t / 0.06)
        phase += 2 * math.pi * f / RATE
        buf[i] += math.sin(phase) * math.exp(-t / 0.12)
    add_noise(buf, 0, 0.35, 0.9, Noise(5), low=2500, high=150, attack=0.001, decay=0.06)
    add_noise(buf, samples(0.02), 0.25, 0.35, Noise(6), low=6000, high=2000, decay=0.05)
    return fade_edges(normalised(buf, 0.9))


def horn():
    """A bus's two-tone air horn."""
    seconds = 0.65
    buf = [0.0] * samples(seconds)
    reedy = tuple((h, 1.0 / h) for h in range(1, 12))
    for f in (note("Eb4"), note("G4")):
        add_tone(buf, 0, f, seconds, 0.5, attack=0.025, partials=reedy)
    return fade_edges(normalised(buf, 0.75), 0.03)


def door():
    """The pneumatic door: a hiss of air, then the leaves closing with a thunk."""
    seconds = 0.8
    buf = [0.0] * samples(seconds)
    add_noise(buf, 0, 0.5, 0.6, Noise(21), low=5000, high=900, attack=0.03,
              shape=lambda x: 1.0 - x)
    add_tone(buf, samples(0.5), 85, 0.25, 0.9, attack=0.002, decay=0.05, partials=((1, 1), (2.3, 0.4)))
    add_noise(buf, samples(0.5), 0.08, 0.4, Noise(22), low=1500, decay=0.02)
    return fade_edges(normalised(buf, 0.6))


def chime():
    """The halt's ding-dong."""
    buf = [0.0] * samples(1.3)
    add_tone(buf, 0, note("E5"), 1.3, 0.5, attack=0.003, decay=0.4, partials=BELL)
    add_tone(buf, samples(0.32), note("C5"), 0.98, 0.5, attack=0.003, decay=0.45, partials=BELL)
    return fade_edges(normalised(buf, 0.6))


def till():
    """A fare taken: the drawer's rattle and the till's bell."""
    buf = [0.0] * samples(0.8)
    add_noise(buf, 0, 0.09, 0.5, Noise(31), low=4000, high=600, decay=0.03)
    add_tone(buf, samples(0.06), 2637, 0.74, 0.45, attack=0.002, decay=0.2, partials=((1, 1), (1.5, 0.5), (2.4, 0.25)))
    add_tone(buf, samples(0.06), 3520, 0.6, 0.25, attack=0.002, decay=0.12)
    return fade_edges(normalised(buf, 0.6))


def pump():
    """The shed's fuel pump: a motor's whirr while the tank fills, and the nozzle's click."""
    seconds = 2.0
    buf = [0.0] * samples(seconds)
    run = 1.8
    add_tone(buf, 0, 98, run, 0.4, attack=0.15, partials=((1, 1), (2, 0.6), (3, 0.35), (5, 0.2)))
    add_noise(buf, 0, run, 0.35, Noise(50), low=1800, high=300, attack=0.2,
              shape=lambda x: 0.4 + 0.6 * x)
    add_tone(buf, samples(run), 1500, 0.1, 0.6, attack=0.001, decay=0.01, partials=((1, 1), (2.6, 0.5)))
    return fade_edges(normalised(buf, 0.55), 0.02)


# ---- Music ----

PLUCK = ((1, 1.0), (2, 0.35), (3, 0.12))
PAD = ((1, 1.0), (2, 0.2))
BASS = ((1, 1.0), (2, 0.45), (3, 0.15))


def render_song(seconds, events):
    """events: (start seconds, frequency, length seconds, level, decay or None, partials, attack)."""
    buf = [0.0] * samples(seconds)
    for start, freq, length, level, decay, partials, attack in events:
        add_tone(buf, samples(start), freq, length, level, attack=attack, decay=decay, partials=partials, loop=True)
    return buf


def menu_music():
    """Calm: C, A minor, F and G at 60 beats a minute, a pad under slow broken chords."""
    beat = 1.0
    chords = (("C3", ("C4", "E4", "G4", "C5")), ("A2", ("A3", "C4", "E4", "A4")),
              ("F2", ("F3", "A3", "C4", "F4")), ("G2", ("G3", "B3", "D4", "G4")))
    events = []
    for c, (root, tones) in enumerate(chords):
        bar = c * 4 * beat
        for tone in tones[:3]:
            events.append((bar, note(tone), 4 * beat, 0.09, None, PAD, 0.8))
        events.append((bar, note(root), 3.5 * beat, 0.3, 1.2, BASS, 0.02))
        order = (0, 1, 2, 3, 2, 1, 2, 1)
        for k, index in enumerate(order):
            events.append((bar + k * beat / 2, note(tones[index]) * 2, 1.0, 0.16, 0.45, PLUCK, 0.004))
    return normalised(render_song(16 * beat, events), 0.6)


def map_music():
    """On the road: A minor, F, C and G at 120 beats a minute, a walking bass, soft ticks and a
    tune of mallet notes."""
    beat = 0.5
    chords = (("A2", "E3"), ("F2", "C3"), ("C3", "G3"), ("G2", "D3"))
    melody = (("E5", 2), ("C5", 1), ("D5", 1), ("E5", 2), ("G5", 2),
              ("F5", 2), ("E5", 1), ("C5", 1), ("A4", 4),
              ("G4", 2), ("C5", 1), ("E5", 1), ("G5", 3), ("E5", 1),
              ("D5", 2), ("B4", 1), ("C5", 1), ("D5", 4))
    events = []
    for c, (root, fifth) in enumerate(chords):
        bar = c * 8 * beat  # two bars of four beats per chord
        for k in range(8):
            tone = (root, fifth, root, fifth, root, fifth, fifth, root)[k]
            octave = 2.0 if k in (3, 7) else 1.0
            events.append((bar + k * beat, note(tone) * octave, 0.45, 0.28, 0.18, BASS, 0.005))
    mallet = ((1, 1.0), (4, 0.25), (10, 0.05))
    t = 0.0
    for tone, beats in melody:
        events.append((t, note(tone), min(1.2, beats * beat + 0.4), 0.2, 0.22, mallet, 0.002))
        t += beats * beat
    buf = render_song(32 * beat, events)
    ticks = Noise(120)
    for k in range(64):
        # Off-beat ticks, the louder on the beat's second half.
        level = 0.06 if k % 2 else 0.025
        add_noise(buf, samples(k * beat / 2), 0.05, level, ticks, low=9000, high=5000, attack=0.001, decay=0.012)
    return normalised(buf, 0.6)


SOUNDS = {
    "Sounds/Click.wav": click,
    "Sounds/Hover.wav": hover,
    "Sounds/WindowOpen.wav": window_open,
    "Sounds/WindowClose.wav": window_close,
    "Sounds/Notice.wav": notice,
    "Sounds/Achievement.wav": achievement,
    "Sounds/AdReady.wav": ad_ready,
    "Sounds/Engine.wav": engine,
    "Sounds/Street.wav": street,
    "Sounds/Brake.wav": brake,
    "Sounds/Impact.wav": impact,
    "Sounds/Horn.wav": horn,
    "Sounds/Door.wav": door,
    "Sounds/Chime.wav": chime,
    "Sounds/Till.wav": till,
    "Sounds/Pump.wav": pump,
    "Music/Menu.wav": menu_music,
    "Music/Map.wav": map_music,
}


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print("usage: make_sounds.py [--check]", file=sys.stderr)
        return 2
    differ = []
    for name, make in SOUNDS.items():
        path = os.path.join(RESOURCES, name)
        data = wav_bytes(make())
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                differ.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", os.path.relpath(path))
    if differ:
        print("not as tools/make_sounds.py writes them (run it again): " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
