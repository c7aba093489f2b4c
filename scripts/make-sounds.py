#!/usr/bin/env python3
"""Synthesises the project's music loop and the settings' effects into assets/sounds.

Same format as the other effects: 22 050 Hz, mono, 16-bit PCM. Deterministic: running it again
writes the same bytes. Usage: scripts/make-sounds.py [OUT_DIR]
"""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(freq_start, freq_end, seconds, gain=0.5, attack=0.005, decay=6.0, harmonic=0.3):
    """A sine with one harmonic, its frequency swept linearly, under an attack and exponential decay."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq_start + (freq_end - freq_start) * (i / max(n - 1, 1))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        tail = min(1.0, (n - i) / (0.004 * RATE))  # no click at the end
        out.append(gain * env * tail * (math.sin(phase) + harmonic * math.sin(2 * phase)) / (1 + harmonic))
    return out


def mix_into(buffer, samples, at):
    start = int(at * RATE)
    end = start + len(samples)
    if end > len(buffer):
        buffer.extend([0.0] * (end - len(buffer)))
    for i, s in enumerate(samples):
        buffer[start + i] += s


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (int(name[1:]) - 4) * 12
    return 440.0 * 2 ** (semis / 12)


def music_loop():
    """Four bars at 120 beats a minute over C - G - Am - F, a bass note and an arpeggio each beat.
    The length is exactly four bars and every note has died out by the bar line, so it loops cleanly."""
    beat = 0.5
    bars = [("C3", ["C5", "E5", "G5", "E5"]), ("G2", ["B4", "D5", "G5", "D5"]),
            ("A2", ["C5", "E5", "A5", "E5"]), ("F2", ["A4", "C5", "F5", "C5"])]
    melody = ["E5", "G5", "A5", "G5", "D5", "G5", "B5", "A5", "C6", "A5", "E5", "G5", "F5", "A5", "G5", "E5"]
    total = len(bars) * 4 * beat
    buffer = [0.0] * int(total * RATE)
    for b, (bass, arpeggio) in enumerate(bars):
        bar_start = b * 4 * beat
        mix_into(buffer, tone(note(bass), note(bass), 4 * beat - 0.02, gain=0.28, attack=0.01, decay=1.2), bar_start)
        for k, n in enumerate(arpeggio):
            mix_into(buffer, tone(note(n), note(n), beat - 0.01, gain=0.12, decay=5.0), bar_start + k * beat)
    for k, n in enumerate(melody):
        f = note(n)
        mix_into(buffer, tone(f, f, beat - 0.01, gain=0.16, attack=0.02, decay=3.0, harmonic=0.15), k * beat)
    return buffer[: int(total * RATE)]


SOUNDS = {
    "music-home.wav": music_loop,
    "popup.wav": lambda: tone(520, 880, 0.12, gain=0.5, decay=18),
    "volume-step.wav": lambda: tone(1320, 1320, 0.07, gain=0.45, decay=30),
}


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = min(1.0, 0.95 / peak)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in SOUNDS.items():
        write(out / name, make())
        print(out / name)


if __name__ == "__main__":
    main()
