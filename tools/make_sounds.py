#!/usr/bin/env python3
"""Writes the music box's note sounds as WAV files under content/bundles/sounds/clips/.

Each note is a soft bell tone of its own pitch (a sine with two quieter overtones and a quick
attack, dying away), so the four keys can be told apart by ear: do, re, mi and fa of the C
major scale. Nothing is recorded or downloaded; the samples are computed here.

    tools/make_sounds.py
"""
import math
import os
import struct
import wave

CLIPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "bundles", "sounds", "clips")
RATE = 22050
SECONDS = 0.45

# The music box's keys in their order, by the clip each plays.
NOTES = (("sound_101", 523.25),  # do (C5)
         ("sound_102", 587.33),  # re (D5)
         ("sound_149", 659.26),  # mi (E5)
         ("sound_156", 698.46))  # fa (F5)


def tone(freq):
    frames = int(RATE * SECONDS)
    out = bytearray()
    for i in range(frames):
        t = i / RATE
        attack = min(1.0, t / 0.008)
        decay = math.exp(-t * 6.0)
        v = (math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(4 * math.pi * freq * t)
             + 0.12 * math.sin(6 * math.pi * freq * t)) / 1.47
        out += struct.pack("<h", int(v * attack * decay * 0.6 * 32767))
    return bytes(out)


def main():
    for name, freq in NOTES:
        with wave.open(os.path.join(CLIPS, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(tone(freq))


if __name__ == "__main__":
    main()
