#!/usr/bin/env python3
"""Synthesizes every sound of the game into assets/Audio/ as 16-bit mono WAV;
the music, which is most of the bytes, is then encoded as Ogg Vorbis (oggenc,
Debian's vorbis-tools) so the browser's download stays small.

Run from anywhere: python3 tools/make_audio.py [output-dir]
Only the standard library is used and the noise generator has a fixed seed,
so the same script always writes the same files.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
EFFECT_PEAK_DB = -3.0   # effects are normalised to this peak
EFFECT_RMS_DB = -16.0   # ...unless a sustained one would then stand out this loud
MUSIC_PEAK_DB = -15.0   # music sits well under the effects

rng = random.Random(20211214)

# C major pentatonic, the scale the merges climb and the chords come from.
PENTA = [0, 2, 4, 7, 9]


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def penta_midi(degree, base=72):
    """Pentatonic degree (0 = base note) to a MIDI note, across octaves."""
    octave, step = divmod(degree, len(PENTA))
    return base + 12 * octave + PENTA[step]


class Track:
    """A float buffer that notes are added into. With wrap=True the tail of a
    note that runs past the end comes back in at the start, so loops are seamless."""

    def __init__(self, seconds, rate=RATE, wrap=False):
        self.rate = rate
        self.n = int(round(seconds * rate))
        self.buf = [0.0] * self.n
        self.wrap = wrap

    def add(self, start, samples):
        i0 = int(round(start * self.rate))
        buf, n = self.buf, self.n
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.wrap:
                    break
                i %= n
            buf[i] += v


def envelope(count, rate, attack, decay, hold=0.0, release=0.01):
    """Soft attack (a raised-cosine ramp), optional hold, exponential decay,
    and a short release at the very end so no clip ends on a click."""
    out = []
    a = max(1, int(attack * rate))
    h = int(hold * rate)
    r = max(1, int(release * rate))
    for i in range(count):
        if i < a:
            e = 0.5 - 0.5 * math.cos(math.pi * i / a)
        elif i < a + h:
            e = 1.0
        else:
            e = math.exp(-(i - a - h) / (decay * rate)) if decay > 0 else 1.0
        left = count - i
        if left < r:
            e *= left / r
        out.append(e)
    return out


def tone(freq, dur, partials=((1, 1.0), (2, 0.4), (3, 0.2)), attack=0.006, decay=0.15,
         hold=0.0, gain=1.0, rate=RATE, glide_to=None, vibrato=0.0, partial_decay=0.0):
    """A note made of harmonic (or inharmonic) partials. Higher partials can die
    faster (partial_decay), which keeps the attack bright and the tail soft."""
    count = int(dur * rate)
    env = envelope(count, rate, attack, decay, hold)
    out = [0.0] * count
    for ratio, amp in partials:
        phase = 0.0
        pd = partial_decay * (ratio - 1)
        for i in range(count):
            t = i / rate
            f = freq
            if glide_to is not None:
                f = freq * (glide_to / freq) ** (i / count)
            if vibrato:
                f *= 1.0 + vibrato * math.sin(2 * math.pi * 5.5 * t)
            phase += 2 * math.pi * f * ratio / rate
            damp = math.exp(-pd * t) if pd else 1.0
            out[i] += amp * damp * math.sin(phase)
    return [v * e * gain for v, e in zip(out, env)]


def noise(dur, attack=0.002, decay=0.05, gain=1.0, lowpass=None, highpass=None, rate=RATE,
          sweep=None):
    """Filtered white noise. sweep=(from_hz, to_hz) moves a low-pass across the clip."""
    count = int(dur * rate)
    env = envelope(count, rate, attack, decay)
    out = []
    lp = 0.0
    hp_prev_in = 0.0
    hp = 0.0
    for i in range(count):
        x = rng.uniform(-1.0, 1.0)
        cut = lowpass
        if sweep:
            cut = sweep[0] * (sweep[1] / sweep[0]) ** (i / count)
        if cut:
            k = 1.0 - math.exp(-2 * math.pi * cut / rate)
            lp += k * (x - lp)
            x = lp
        if highpass:
            rc = 1.0 / (2 * math.pi * highpass)
            alpha = rc / (rc + 1.0 / rate)
            hp = alpha * (hp + x - hp_prev_in)
            hp_prev_in = x
            x = hp
        out.append(x * env[i] * gain)
    return out


BELL = ((1, 1.0), (2, 0.5), (3, 0.22), (4.2, 0.12))
COIN = ((1, 1.0), (2.76, 0.45), (5.4, 0.25), (8.9, 0.1))
SOFT = ((1, 1.0), (2, 0.3), (3, 0.1))
PLUCK = ((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.12), (5, 0.06))


def normalise(buf, peak_db, rms_db=None):
    peak = max((abs(v) for v in buf), default=0.0)
    if peak <= 0:
        return buf
    gain = 10.0 ** (peak_db / 20.0) / peak
    if rms_db is not None:
        # A held tone reaches the same peak as a click but sounds far louder.
        rms = math.sqrt(sum(v * v for v in buf) / len(buf))
        gain = min(gain, 10.0 ** (rms_db / 20.0) / rms)
    return [v * gain for v in buf]


def write_wav(path, buf, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for v in buf:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        frames += struct.pack('<h', s)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def write_ogg(path, buf, rate=RATE):
    """Music as Ogg Vorbis. A fixed stream serial makes the same samples the
    same file; effects stay WAV, since a clip is decoded whole when it loads."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'music.wav')
        write_wav(wav, buf, rate)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(['oggenc', '-Q', '-q', '4', '--serial', '1', '-o', path, wav], check=True)


# ---- effects -------------------------------------------------------------

def fx_click():
    t = Track(0.06)
    t.add(0, tone(1900, 0.06, ((1, 1.0), (2.3, 0.3)), attack=0.0015, decay=0.012))
    t.add(0, noise(0.03, attack=0.001, decay=0.006, gain=0.25, highpass=3000))
    return t.buf


def fx_merge(i):
    # One bell note per merge count, climbing the pentatonic scale, with a soft pop.
    t = Track(0.42)
    f = midi_hz(penta_midi(i))
    t.add(0, tone(f, 0.42, BELL, attack=0.005, decay=0.12, partial_decay=6))
    t.add(0, tone(f * 2, 0.2, SOFT, attack=0.004, decay=0.04, gain=0.25))
    t.add(0, noise(0.04, attack=0.001, decay=0.01, gain=0.2, lowpass=2500))
    return t.buf


def fx_combo(k):
    # A strummed chord on top of a root; bigger combos sit higher and ring longer.
    dur = 0.55 + 0.05 * k
    t = Track(dur)
    root = penta_midi(k, base=67)
    degrees = [k, k + 2, k + 4, k + 5]
    partials = PLUCK if k >= 3 else BELL
    for j, d in enumerate(degrees):
        m = penta_midi(d, base=67)
        t.add(0.03 * j, tone(midi_hz(m), dur - 0.03 * j, partials, attack=0.006,
                             decay=0.18 + 0.02 * k, gain=0.8, partial_decay=4))
    t.add(0, tone(midi_hz(root - 12), dur, SOFT, attack=0.01, decay=0.25, gain=0.6))
    t.add(0, noise(0.08, attack=0.002, decay=0.02, gain=0.15, highpass=4000))
    return t.buf


def fx_gain_gold():
    t = Track(0.45)
    t.add(0, tone(midi_hz(95), 0.2, COIN, attack=0.002, decay=0.05, partial_decay=10))
    t.add(0.07, tone(midi_hz(100), 0.38, COIN, attack=0.002, decay=0.11, partial_decay=8))
    return t.buf


def fx_fail():
    t = Track(0.75)
    t.add(0, tone(520, 0.75, ((1, 1.0), (3, 0.3), (5, 0.12)), attack=0.01, decay=0.35,
                  hold=0.1, glide_to=170, vibrato=0.01))
    return t.buf


def fx_relive_count():
    # The alarm's low pulse: a soft low note with enough harmonics for small speakers.
    t = Track(0.35)
    t.add(0, tone(110, 0.35, ((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.2)), attack=0.012,
                  decay=0.09, partial_decay=6))
    t.add(0.12, tone(110, 0.23, ((1, 0.6), (2, 0.35), (3, 0.2)), attack=0.012, decay=0.06))
    return t.buf


def fx_best():
    t = Track(0.8)
    for j, m in enumerate([72, 76, 79, 84]):
        last = j == 3
        t.add(0.08 * j, tone(midi_hz(m), 0.8 - 0.08 * j, BELL, attack=0.005,
                             decay=0.3 if last else 0.08, gain=1.0 if last else 0.7))
    t.add(0.24, tone(midi_hz(88), 0.56, SOFT, attack=0.02, decay=0.25, gain=0.35))
    return t.buf


def fx_goal():
    t = Track(0.6)
    t.add(0, tone(midi_hz(79), 0.25, PLUCK, attack=0.005, decay=0.07))
    for m in (84, 88, 91):
        t.add(0.12, tone(midi_hz(m), 0.48, BELL, attack=0.006, decay=0.2, gain=0.6))
    return t.buf


def fx_open_box():
    t = Track(0.6)
    t.add(0, noise(0.35, attack=0.05, decay=0.12, gain=0.4, sweep=(800, 9000)))
    for j, m in enumerate([84, 88, 91, 96]):
        t.add(0.15 + 0.05 * j, tone(midi_hz(m), 0.45 - 0.05 * j, COIN, attack=0.003,
                                     decay=0.12, gain=0.55, partial_decay=8))
    return t.buf


def fx_get_star():
    t = Track(0.3)
    f = midi_hz(93)
    t.add(0, tone(f, 0.3, BELL, attack=0.003, decay=0.08, partial_decay=8))
    t.add(0, tone(f * 1.006, 0.3, ((2, 0.5),), attack=0.003, decay=0.06))
    return t.buf


def fx_star_max():
    t = Track(0.7)
    for j in range(8):
        m = penta_midi(j, base=76)
        t.add(0.05 * j, tone(midi_hz(m), 0.7 - 0.05 * j, BELL, attack=0.004,
                             decay=0.06 if j < 7 else 0.22, gain=0.6 if j < 7 else 0.9))
    t.add(0, noise(0.6, attack=0.2, decay=0.2, gain=0.12, highpass=6000))
    return t.buf


def fx_star_merge():
    t = Track(0.7)
    t.add(0, noise(0.5, attack=0.08, decay=0.15, gain=0.5, sweep=(6000, 500)))
    for m in (60, 67, 72, 76):
        t.add(0.1, tone(midi_hz(m), 0.6, PLUCK, attack=0.008, decay=0.22, gain=0.45,
                        partial_decay=3))
    return t.buf


def fx_make15():
    t = Track(0.6)
    for j, m in enumerate([76, 79, 84]):
        t.add(0.07 * j, tone(midi_hz(m), 0.6 - 0.07 * j, BELL, attack=0.004,
                             decay=0.1 if j < 2 else 0.22, partial_decay=5))
    return t.buf


def fx_time_prop():
    t = Track(0.5)
    for j in range(2):
        t.add(0.09 * j, tone(2600, 0.03, ((1, 1.0), (1.5, 0.4)), attack=0.001, decay=0.006,
                             gain=0.6))
    t.add(0.2, tone(midi_hz(88), 0.3, BELL, attack=0.004, decay=0.1))
    return t.buf


def fx_cut_prop():
    t = Track(0.3)
    for start in (0.0, 0.12):
        t.add(start, noise(0.07, attack=0.001, decay=0.015, gain=0.8, highpass=2500))
        t.add(start, tone(3200, 0.05, ((1, 1.0),), attack=0.001, decay=0.01, gain=0.3))
    return t.buf


def fx_boom_prop():
    t = Track(0.7)
    t.add(0, tone(90, 0.7, ((1, 1.0), (2, 0.4), (3, 0.15)), attack=0.004, decay=0.2,
                  glide_to=38))
    t.add(0, noise(0.6, attack=0.002, decay=0.12, gain=0.8, lowpass=900))
    t.add(0, noise(0.05, attack=0.001, decay=0.01, gain=0.4, highpass=3000))
    return t.buf


def fx_score():
    t = Track(0.6)
    for j in range(6):
        m = penta_midi(j, base=79)
        t.add(0.07 * j, tone(midi_hz(m), 0.18, PLUCK, attack=0.003, decay=0.04, gain=0.8))
    t.add(0.42, tone(midi_hz(penta_midi(6, base=79)), 0.18, BELL, attack=0.003, decay=0.07))
    return t.buf


def fx_line_up():
    t = Track(0.3)
    t.add(0, noise(0.28, attack=0.06, decay=0.08, gain=0.45, sweep=(300, 3000)))
    t.add(0.02, tone(131, 0.25, SOFT, attack=0.01, decay=0.06, glide_to=196, gain=0.7))
    return t.buf


def fx_draw():
    # A wheel's ratchet that slows down and lands on a chime.
    t = Track(0.75)
    at, gap = 0.0, 0.035
    while at < 0.5:
        t.add(at, tone(1500, 0.025, ((1, 1.0), (2.4, 0.4)), attack=0.001, decay=0.005,
                       gain=0.6))
        t.add(at, noise(0.015, attack=0.001, decay=0.003, gain=0.2, highpass=3000))
        at += gap
        gap *= 1.18
    t.add(0.52, tone(midi_hz(84), 0.23, BELL, attack=0.004, decay=0.08))
    return t.buf


# ---- music ---------------------------------------------------------------

def pad(track, start, dur, notes, gain):
    for m in notes:
        f = midi_hz(m)
        # Two slightly detuned voices make the pad breathe.
        for detune in (1.0, 1.004):
            track.add(start, tone(f * detune, dur + 0.8, ((1, 1.0), (2, 0.15)), attack=0.5,
                                  decay=0.0, hold=dur, gain=gain))


def fade_tail(samples, seconds, rate=RATE):
    # Replaces the flat sustain's end with a gentle release.
    n = min(len(samples), int(seconds * rate))
    for i in range(n):
        samples[len(samples) - n + i] *= 1.0 - i / n
    return samples


def music(bpm, progression, arp, bass_octave, seconds_per_chord_beats=4, arp_gain=0.35):
    beat = 60.0 / bpm
    bar = beat * seconds_per_chord_beats
    track = Track(bar * len(progression), wrap=True)
    for b, chord in enumerate(progression):
        start = b * bar
        for m in chord:
            for detune in (1.0, 1.004):
                track.add(start, fade_tail(tone(midi_hz(m) * detune, bar + 0.6,
                                                ((1, 1.0), (2, 0.12)), attack=0.45, decay=0.0,
                                                hold=bar, gain=0.18), 0.9))
        track.add(start, tone(midi_hz(chord[0] - 12 * bass_octave), bar, SOFT, attack=0.03,
                              decay=bar * 0.5, gain=0.5))
        for step, deg in enumerate(arp):
            if deg is None:
                continue
            note = chord[deg % len(chord)] + 12 * (deg // len(chord)) + 12
            at = start + step * beat / 2
            track.add(at, tone(midi_hz(note), beat * 1.5, PLUCK, attack=0.006, decay=beat * 0.35,
                               gain=arp_gain, partial_decay=5))
    return track.buf


def music_menu():
    # Slow and open: Cmaj7, Am7, Fmaj7, G6.
    prog = [[60, 64, 67, 71], [57, 60, 64, 67], [53, 57, 60, 64], [55, 59, 62, 64]]
    arp = [0, None, 2, None, 1, None, 3, None]
    return music(80, prog, arp, bass_octave=1)


def music_game():
    # A little more motion for the round: Am7, Fmaj7, C, G.
    prog = [[57, 60, 64, 67], [53, 57, 60, 64], [48, 55, 60, 64], [55, 59, 62, 67]]
    arp = [0, 2, 1, 3, 0, 2, 4, 2]
    return music(96, prog, arp, bass_octave=1, arp_gain=0.28)


EFFECTS = {
    'click': fx_click,
    'draw': fx_draw,
    'gainGold': fx_gain_gold,
    'best': fx_best,
    'goal': fx_goal,
    'openBox': fx_open_box,
    'getStar': fx_get_star,
    'starMax': fx_star_max,
    'starMerge': fx_star_merge,
    'make15': fx_make15,
    'timeProp': fx_time_prop,
    'cutProp': fx_cut_prop,
    'boomProp': fx_boom_prop,
    'reliveCount': fx_relive_count,
    'fail': fx_fail,
    'score': fx_score,
    'lineUp': fx_line_up,
}
for _i in range(6):
    EFFECTS['merge/%d' % _i] = (lambda i: lambda: fx_merge(i))(_i)
    EFFECTS['combo/%d' % _i] = (lambda k: lambda: fx_combo(k))(_i)

MUSIC = {
    'bgm/menuBgm': music_menu,
    'bgm/gameBgm': music_game,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'assets', 'Audio')
    total = 0
    for name, make in list(EFFECTS.items()) + list(MUSIC.items()):
        if name in MUSIC:
            buf = normalise(make(), MUSIC_PEAK_DB)
        else:
            buf = normalise(make(), EFFECT_PEAK_DB, EFFECT_RMS_DB)
        if name in MUSIC:
            path = os.path.join(out_dir, name + '.ogg')
            write_ogg(path, buf)
            stale = os.path.join(out_dir, name + '.wav')
            if os.path.exists(stale):
                os.remove(stale)
        else:
            path = os.path.join(out_dir, name + '.wav')
            write_wav(path, buf)
        size = os.path.getsize(path)
        total += size
        print('%-16s %6.2f s %8d bytes' % (name, len(buf) / RATE, size))
    print('total %d bytes' % total)


if __name__ == '__main__':
    main()
