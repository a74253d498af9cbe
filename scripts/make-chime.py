#!/usr/bin/env python3
"""Writes the default end-of-search sound: a short two-note chime, 16-bit mono PCM."""
import math
import struct
import sys
import wave

RATE = 22050


def note(freq, seconds, volume):
    count = int(RATE * seconds)
    out = []
    for i in range(count):
        t = i / RATE
        # A soft attack and an exponential fade keep it a chime rather than a beep.
        envelope = min(1.0, t / 0.008) * math.exp(-t * 5.5)
        sample = math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(2 * math.pi * 2 * freq * t)
        out.append(volume * envelope * sample / 1.35)
    return out


def mix(base, extra, offset):
    start = int(RATE * offset)
    needed = start + len(extra)
    if len(base) < needed:
        base.extend([0.0] * (needed - len(base)))
    for i, value in enumerate(extra):
        base[start + i] += value
    return base


def main(path):
    samples = note(784.0, 0.55, 0.45)           # G5
    samples = mix(samples, note(1046.5, 0.75, 0.40), 0.14)  # C6
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/tada.wav")
