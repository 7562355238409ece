#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the tool's two feedback clips, OnSound.wav and OffSound.wav.

The clips are synthesised from fixed parameters, so every run writes the same
bytes. The .wav files are committed; the build embeds them and a test checks
that this script still reproduces them.

    generate_clips.py [OUTPUT_DIR]      (default: the directory of this script)
"""

import math
import pathlib
import struct
import sys

# OnSound: a bright rising chime of two bell-like notes, E6 then B6.
ON_RATE = 22050
ON_FRAMES = 4470  # 8,940 bytes of 16-bit mono samples, about 0.2 s
ON_FILE_SIZE = 9058
ON_PEAK = 0.70  # of full scale

# OffSound: a lower blip whose pitch falls by an octave, 8-bit unsigned.
OFF_RATE = 11025
OFF_FRAMES = 2333  # 2,333 bytes of 8-bit mono samples, about 0.2 s
OFF_FILE_SIZE = 2378
OFF_PEAK = 0.60


def raised_cosine(x):
    """0 at x <= 0, 1 at x >= 1, a smooth S-curve between."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def envelope(t, start, attack, decay):
    """A soft attack from `start`, then an exponential decay."""
    if t < start:
        return 0.0
    age = t - start
    return raised_cosine(age / attack) * math.exp(-age / decay)


def fade_out(frame, frame_count, rate, seconds):
    """Brings the last `seconds` of a clip smoothly down to zero."""
    remaining = (frame_count - 1 - frame) / rate
    return raised_cosine(remaining / seconds)


def normalise(samples, peak):
    loudest = max(abs(s) for s in samples)
    return [s * peak / loudest for s in samples]


def on_sound_samples():
    notes = [  # (start s, frequency Hz, amplitude, decay s)
        (0.000, 1318.51, 0.8, 0.050),  # E6
        (0.070, 1975.53, 1.0, 0.070),  # B6, a fifth above
    ]
    samples = []
    for frame in range(ON_FRAMES):
        t = frame / ON_RATE
        value = 0.0
        for start, frequency, amplitude, decay in notes:
            level = amplitude * envelope(t, start, 0.004, decay)
            phase = 2.0 * math.pi * frequency * (t - start)
            # A weaker, faster-fading octave partial makes the note ring like a bell.
            octave = 0.25 * math.exp(-max(t - start, 0.0) / 0.02)
            value += level * (math.sin(phase) + octave * math.sin(2.0 * phase))
        samples.append(value * fade_out(frame, ON_FRAMES, ON_RATE, 0.015))
    return normalise(samples, ON_PEAK)


def off_sound_samples():
    high, low = 620.0, 310.0
    duration = OFF_FRAMES / OFF_RATE
    samples = []
    phase = 0.0
    for frame in range(OFF_FRAMES):
        t = frame / OFF_RATE
        frequency = high * (low / high) ** (t / duration)  # an even glide down
        level = envelope(t, 0.0, 0.005, 0.090)
        samples.append(level * math.sin(phase) * fade_out(frame, OFF_FRAMES, OFF_RATE, 0.015))
        phase += 2.0 * math.pi * frequency / OFF_RATE
    return normalise(samples, OFF_PEAK)


def quantise(value, bits):
    if bits == 16:
        return max(-32768, min(32767, math.floor(value * 32767.0 + 0.5)))
    return max(0, min(255, math.floor(128.0 + value * 127.0 + 0.5)))


def chunk(chunk_id, payload):
    """One RIFF chunk; an odd payload is followed by a pad byte."""
    pad = b"\0" if len(payload) % 2 else b""
    return chunk_id + struct.pack("<I", len(payload)) + payload + pad


def info_list(size, entries):
    """A LIST/INFO chunk of exactly `size` bytes; the last text is NUL-padded to fill it."""
    body = b"INFO"
    for key, text in entries[:-1]:
        body += chunk(key, text.encode("ascii") + b"\0")
    last_key, last_text = entries[-1]
    room = size - 8 - len(body) - 8
    text = last_text.encode("ascii")
    if room % 2 or room <= len(text):
        raise ValueError("the INFO texts do not fit the room left in the file")
    body += chunk(last_key, text.ljust(room, b"\0"))
    return chunk(b"LIST", body)


def wave_file(rate, bits, samples, file_size, info):
    block_align = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block_align, block_align, bits)
    if bits == 16:
        data = struct.pack("<%dh" % len(samples), *(quantise(s, 16) for s in samples))
    else:
        data = bytes(quantise(s, 8) for s in samples)
    chunks = chunk(b"fmt ", fmt) + chunk(b"data", data)
    room = file_size - 12 - len(chunks)
    if room:
        chunks += info_list(room, info)
    image = b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks
    if len(image) != file_size:
        raise ValueError("clip is %d bytes, not %d" % (len(image), file_size))
    return image


def main():
    out_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent
    out_dir.mkdir(parents=True, exist_ok=True)
    on = wave_file(ON_RATE, 16, on_sound_samples(), ON_FILE_SIZE,
                   [(b"INAM", "OnSound"), (b"ICMT", "Rising two-note chime, E6 then B6")])
    off = wave_file(OFF_RATE, 8, off_sound_samples(), OFF_FILE_SIZE,
                    [(b"INAM", "OffSound"), (b"ICMT", "Falling blip, 620 Hz to 310 Hz")])
    (out_dir / "OnSound.wav").write_bytes(on)
    (out_dir / "OffSound.wav").write_bytes(off)


if __name__ == "__main__":
    main()
