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
  windows-checks.py picture A.png B.png LAYOUT.json SCALE
                                              fails unless both editor pictures have one size, the
                                              section panels of the layout (vexil-snapshot
                                              --dump-layout) at the same edges, and look alike
                                              block by block; text may differ slightly between
                                              font renderers
"""

import array
import json
import math
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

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


def read_png(path):
    """Returns (width, height, luminance rows) of an 8-bit, non-interlaced grey, RGB or RGBA PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    position, header, compressed = 8, None, bytearray()
    while position + 8 <= len(data):
        size, kind = struct.unpack_from(">I4s", data, position)
        body = data[position + 8 : position + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        position += 12 + size
    if header is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"{path}: only 8-bit non-interlaced grey, RGB or RGBA is read")

    raw = zlib.decompress(bytes(compressed))
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 2:
            row = bytearray((a + b) & 0xFF for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b, c = previous[i], previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = row
        if channels == 1:
            rows.append([float(v) for v in row])
        else:
            rows.append([0.299 * row[i] + 0.587 * row[i + 1] + 0.114 * row[i + 2] for i in range(0, stride, channels)])
    return width, height, rows


def strongest_step(profile, first):
    """The index (offset by `first`) where the profile changes most from one entry to the next."""
    steps = [abs(profile[i] - profile[i - 1]) for i in range(1, len(profile))]
    return first + 1 + max(range(len(steps)), key=steps.__getitem__)


def panel_edges(rows, box, reach=5):
    """The left, top, right and bottom edges of a section panel in a picture: the strongest
    brightness step within `reach` pixels of each edge the layout gives, across the middle half
    of that side."""
    x0, y0, x1, y1 = box
    height, width = len(rows), len(rows[0])
    across_y = range(max(0, y0 + (y1 - y0) // 4), min(height, y1 - (y1 - y0) // 4))
    across_x = range(max(0, x0 + (x1 - x0) // 4), min(width, x1 - (x1 - x0) // 4))

    def column_edge(x):
        xs = range(max(0, x - reach), min(width, x + reach + 1))
        return strongest_step([sum(rows[y][c] for y in across_y) / len(across_y) for c in xs], xs[0])

    def row_edge(y):
        ys = range(max(0, y - reach), min(height, y + reach + 1))
        return strongest_step([sum(rows[r][x] for x in across_x) / len(across_x) for r in ys], ys[0])

    return column_edge(x0), row_edge(y0), column_edge(x1), row_edge(y1)


def block_means(rows, size):
    height, width = len(rows), len(rows[0])
    return [[sum(rows[y][x] for y in range(by, min(by + size, height)) for x in range(bx, min(bx + size, width)))
             / (min(size, height - by) * min(size, width - bx))
             for bx in range(0, width, size)] for by in range(0, height, size)]


def compare_pictures(first, second, layout_path, scale):
    width_a, height_a, a = read_png(first)
    width_b, height_b, b = read_png(second)
    if (width_a, height_a) != (width_b, height_b):
        print(f"different sizes: {width_a} x {height_a} vs {width_b} x {height_b}")
        return False

    with open(layout_path, encoding="utf-8") as file:
        sections = json.load(file)["sections"]
    problems = []
    for section in sections:
        x, y, w, h = (value * scale for value in section["bounds"])
        box = (round(x), round(y), round(x + w), round(y + h))
        edges_a, edges_b = panel_edges(a, box), panel_edges(b, box)
        if any(abs(p - q) > 2 for p, q in zip(edges_a, box)):
            problems.append(f"{section['id']}: panel edges {edges_a} in {first}, layout {box}")
        if any(abs(p - q) > 1 for p, q in zip(edges_a, edges_b)):
            problems.append(f"{section['id']}: panel edges {edges_a} vs {edges_b}")

    # Text drawn by another font renderer moves blocks by a few levels; anything misplaced,
    # missing or drawn at another size (text at three quarters of its height moved 1.2 % of the
    # blocks by up to 109 levels) moves some a lot.
    size = max(1, round(8 * scale))
    means_a, means_b = block_means(a, size), block_means(b, size)
    differences = [abs(p - q) for row_a, row_b in zip(means_a, means_b) for p, q in zip(row_a, row_b)]
    differing = sum(1 for d in differences if d > 24) / len(differences)
    if differing > 0.005:
        problems.append(f"{differing:.1%} of {size}-pixel blocks differ by more than 24 levels")

    print("; ".join(problems) if problems else
          f"{width_a} x {height_a}, {len(sections)} panels at the same edges, "
          f"largest block difference {max(differences):.1f} levels, {differing:.2%} of blocks beyond 24")
    return not problems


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
    if len(arguments) == 5 and arguments[0] == "picture":
        return 0 if compare_pictures(arguments[1], arguments[2], arguments[3], float(arguments[4])) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
