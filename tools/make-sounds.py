#!/usr/bin/env python3
"""Writes the program's notification sounds (short synthesised tones) to resources/Suara."""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "Suara")


def tone(freq, seconds, volume=0.35):
    n = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    samples = []
    for i in range(n):
        env = min(1.0, i / fade, (n - 1 - i) / fade)
        samples.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return samples


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


os.makedirs(OUT, exist_ok=True)
write("Inbox.wav", tone(880, 0.12) + silence(0.03) + tone(1320, 0.16))
write("Sent.wav", tone(1046, 0.15))
write("error.wav", tone(330, 0.2) + silence(0.04) + tone(220, 0.3))
write("detect.wav", tone(1200, 0.06) + silence(0.05) + tone(1200, 0.06) + silence(0.05) + tone(1200, 0.06))
