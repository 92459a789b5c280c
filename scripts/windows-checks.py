#!/usr/bin/env python3
"""Checks of the Windows build against the Linux build: renders compared sample by sample, state
chunks by the tree inside them, and the module's version resource. Also writes the shared test
input, so both builds read the very same samples.

  windows-checks.py input OUT.wav             write the test input (stereo 32-bit float, 48 kHz)
  windows-checks.py wav A.wav B.wav [LIMIT]   largest sample difference; fails above LIMIT (1e-4)
  windows-checks.py state A B                 fails unless both chunks hold the same tree
  windows-checks.py version MODULE KEY=VALUE...
                                              fails unless the version resource holds these
                                              strings; "fixed=1.0.0.0" names the numeric version
"""

import array
import math
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

RATE = 48000
FLOAT_FORMAT = 3
EXTENSIBLE_FORMAT = 0xFFFE


def read_float_wav(path):
    """Returns (channels, rate, interleaved samples) of a 32-bit float WAV file."""
    with open(path, "rb") as file:
        data = file.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    position, channels, rate, samples = 12, None, None, None
    while position + 8 <= len(data):
        chunk_id, size = struct.unpack_from("<4sI", data, position)
        body = data[position + 8 : position + 8 + size]
        if chunk_id == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", body)
            if tag == EXTENSIBLE_FORMAT:
                tag = struct.unpack_from("<H", body, 24)[0]
            if tag != FLOAT_FORMAT or bits != 32:
                raise ValueError(f"{path}: not 32-bit float samples")
        elif chunk_id == b"data":
            samples = array.array("f")
            samples.frombytes(body[: len(body) // 4 * 4])
        position += 8 + size + (size & 1)
    if channels is None or samples is None:
        raise ValueError(f"{path}: no format or no data")
    return channels, rate, samples


def write_float_wav(path, channels, rate, samples):
    body = array.array("f", samples).tobytes()
    fmt = struct.pack("<HHIIHH", FLOAT_FORMAT, channels, rate, rate * channels * 4, channels * 4, 32)
    with open(path, "wb") as file:
        file.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(body)) + b"WAVE")
        file.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        file.write(b"data" + struct.pack("<I", len(body)) + body)


def write_input(path):
    """Two seconds of plucked tones and noise bursts, different on the two sides, from a fixed
    generator so every run and every machine gets the same samples; silence follows for the tail."""
    seed = 12345

    def noise():
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return seed / 0x3FFFFFFF - 1.0

    samples = []
    for index in range(3 * RATE):
        time = index / RATE
        left = right = 0.0
        if time < 2.0:
            beat, phase = divmod(time, 0.25)
            envelope = math.exp(-phase * 18.0)
            pitch = (220.0, 330.0, 277.2, 415.3)[int(beat) % 4]
            left = 0.5 * envelope * math.sin(2.0 * math.pi * pitch * phase)
            right = 0.5 * envelope * math.sin(2.0 * math.pi * pitch * 1.5 * phase)
            if phase < 0.01:
                left += 0.3 * noise()
                right += 0.3 * noise()
        samples += (left, right)
    write_float_wav(path, 2, RATE, samples)


def compare_wavs(first, second, limit):
    channels_a, rate_a, a = read_float_wav(first)
    channels_b, rate_b, b = read_float_wav(second)
    if (channels_a, rate_a, len(a)) != (channels_b, rate_b, len(b)):
        print(f"different shapes: {channels_a} ch {rate_a} Hz {len(a)} vs {channels_b} ch {rate_b} Hz {len(b)}")
        return False
    largest = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
    if not all(math.isfinite(x) for x in a) or not all(math.isfinite(y) for y in b):
        largest = math.inf
    peak = max((abs(x) for x in a), default=0.0)
    print(f"largest difference {largest:.3g} (peak {peak:.3g})")
    return largest <= limit


CHUNK_MAGIC = 0x21324356
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
JUCE_BASE64_TEXT = re.compile(r"^\d+\.[" + re.escape(JUCE_BASE64) + r"]*$")


def decode_juce_base64(text):
    """JUCE's MemoryBlock text form: the byte count, a dot, then six bits per character, least
    significant first."""
    size, characters = text.split(".", 1)
    value = 0
    for index, character in enumerate(characters):
        value |= JUCE_BASE64.index(character) << (6 * index)
    return (value & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")


def canonical_chunk(data):
    """A plug-in state chunk (magic, byte count, XML text, a zero) as its tree, plus whatever follows it
    (the VST3 client's own data) as bytes; any other block as bytes."""
    if len(data) >= 8 and struct.unpack_from("<I", data)[0] == CHUNK_MAGIC:
        size = struct.unpack_from("<I", data, 4)[0]
        text = data[8 : 8 + size].decode("utf-8")
        return ("chunk", canonical(ElementTree.fromstring(text)), data[8 + size :].removeprefix(b"\0"))
    return ("bytes", data)


def canonical(element):
    """Element name, attributes in any order, text and children; blocks of binary data the host
    wrapped as text are unpacked, so the comparison is of the plug-in's tree, not its encoding."""
    text = (element.text or "").strip()
    if JUCE_BASE64_TEXT.match(text):
        text = canonical_chunk(decode_juce_base64(text))
    return (element.tag, sorted(element.attrib.items()), text, [canonical(child) for child in element])


def state_tree(path):
    """A saved host state: the VST3 host's XML wrapper, or a bare plug-in chunk."""
    with open(path, "rb") as file:
        data = file.read()
    if data.lstrip().startswith(b"<"):
        return canonical(ElementTree.fromstring(data.decode("utf-8")))
    return canonical_chunk(data)


def compare_states(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        if a.read() == b.read():
            print("same bytes")
            return True
    same = state_tree(first) == state_tree(second)
    print("same tree" if same else "different trees")
    return same


def version_resource(path):
    """The numeric file version and the strings of a PE file's version resource, found by their
    signatures rather than by walking the resource tree: the module holds a single one."""
    with open(path, "rb") as file:
        data = file.read()
    found = {}
    root = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    signature = data.find(struct.pack("<I", 0xFEEF04BD), root) if root >= 0 else -1
    if signature >= 0:
        high, low = struct.unpack_from("<II", data, signature + 8)
        found["fixed"] = f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"
    for key in ("CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion"):
        start = data.find(key.encode("utf-16-le") + b"\0\0", max(root, 0))
        if start < 0:
            continue
        value = start + 2 * len(key) + 2
        value += -value % 4
        end = value
        while end + 1 < len(data) and data[end : end + 2] != b"\0\0":
            end += 2
        found[key] = data[value:end].decode("utf-16-le")
    return found


def check_version(path, expected):
    found = version_resource(path)
    wrong = [f"{key}: {found.get(key)!r}, expected {value!r}" for key, value in expected.items()
             if found.get(key) != value]
    print("; ".join(wrong) if wrong else f"version resource {found.get('fixed')}")
    return not wrong


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "input":
        write_input(arguments[1])
        return 0
    if len(arguments) in (3, 4) and arguments[0] == "wav":
        limit = float(arguments[3]) if len(arguments) == 4 else 1e-4
        return 0 if compare_wavs(arguments[1], arguments[2], limit) else 1
    if len(arguments) == 3 and arguments[0] == "state":
        return 0 if compare_states(arguments[1], arguments[2]) else 1
    if len(arguments) >= 2 and arguments[0] == "version":
        expected = dict(pair.split("=", 1) for pair in arguments[2:])
        return 0 if check_version(arguments[1], expected) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
