#!/usr/bin/env python3
"""Writes the seed corpus of the recording fuzzer into fuzz/corpus/recording/: small recordings
written from the format in docs/recording.md alone (every kind of event, a recording cut short,
a torn last record, an empty tail; version 1, version 2 with its game controller and drop
events, version 3 with its seeds, version 4 with its answers) and a few that the reader
refuses."""
import os
import struct

SIGNATURE = b"KESTREC\x1a"
PRIME = 0x100000001B3
MASK = (1 << 64) - 1

# SDL's event types.
QUIT, WINDOW, KEYDOWN, KEYUP, TEXT = 0x100, 0x200, 0x300, 0x301, 0x303
MOTION, BUTTONDOWN, BUTTONUP, WHEEL, USER = 0x400, 0x401, 0x402, 0x403, 0x8000
PADAXIS, PADDOWN, PADUP, PADADDED, PADREMOVED = 0x650, 0x651, 0x652, 0x653, 0x654
DROPFILE, DROPTEXT, DROPBEGIN, DROPCOMPLETE = 0x1000, 0x1001, 0x1002, 0x1003


def checksum(data):
    lanes = [0xCBF29CE484222325, 0x84222325CBF29CE4, 0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F]
    for i in range(0, len(data), 8):
        k = (i // 8) % 4
        lanes[k] = ((lanes[k] ^ int.from_bytes(data[i:i + 8], "little")) * PRIME) & MASK
    h = 0xCBF29CE484222325
    for lane in lanes:
        h = ((h ^ lane) * PRIME) & MASK
    h = ((h ^ len(data)) * PRIME) & MASK
    return (h ^ (h >> 32)) & 0xFFFFFFFF


def header(version=2, frequency=1000000, start=0):
    head = SIGNATURE + struct.pack("<IIQQ", version, 0, frequency, start)
    return head + struct.pack("<I", checksum(head))


def event(kind, stamp, fields=b""):
    return struct.pack("<II", kind, stamp) + fields


def record(tag, counters, frequencies, events, seeds=None, answers=None):
    """A record; `seeds` (a list) only for version 3 and later, whose records hold them, and
    `answers` (a list of 0 and 1) only for version 4 and later."""
    payload = struct.pack("<I", len(events)) + b"".join(events)
    payload += struct.pack("<I", len(counters)) + b"".join(struct.pack("<Q", c) for c in counters)
    payload += struct.pack("<I", len(frequencies)) + b"".join(struct.pack("<Q", f) for f in frequencies)
    if seeds is not None:
        payload += struct.pack("<I", len(seeds)) + b"".join(struct.pack("<Q", s) for s in seeds)
    if answers is not None:
        payload += struct.pack("<I", len(answers)) + bytes(answers)
    body = tag + struct.pack("<I", len(payload)) + payload
    return body + struct.pack("<I", checksum(body))


def sealed(body):
    """A record's tag, length and payload as given, then its checksum."""
    return body + struct.pack("<I", checksum(body))


EVENTS = [
    event(MOTION, 1, struct.pack("<IIIiiii", 1, 0, 0, 320, 240, 3, -2)),
    event(KEYDOWN, 2, struct.pack("<IBBiiH", 1, 1, 0, 79, 0x4000004F, 0)),
    event(KEYUP, 3, struct.pack("<IBBiiH", 1, 0, 0, 79, 0x4000004F, 0)),
    event(BUTTONDOWN, 4, struct.pack("<IIBBBii", 1, 0, 1, 1, 1, 10, 20)),
    event(BUTTONUP, 5, struct.pack("<IIBBBii", 1, 0, 1, 0, 1, 10, 20)),
    event(WHEEL, 6, struct.pack("<IIiiIffii", 1, 0, 0, 1, 1, 0.0, 1.0, 10, 20)),
    event(TEXT, 7, struct.pack("<IB", 1, 3) + b"abc"),
    event(WINDOW, 8, struct.pack("<IBii", 1, 14, 0, 0)),
    event(USER, 9),
]

# Version 2's events besides those.
EVENTS_2 = [
    event(PADADDED, 11, struct.pack("<i", 3)),
    event(PADDOWN, 12, struct.pack("<iBB", 3, 0, 1)),
    event(PADAXIS, 13, struct.pack("<iBh", 3, 1, -20000)),
    event(PADUP, 14, struct.pack("<iBB", 3, 0, 0)),
    event(DROPBEGIN, 15, struct.pack("<I", 1)),
    event(DROPFILE, 16, struct.pack("<II", 1, 12) + b"/tmp/a b.png"),
    event(DROPTEXT, 17, struct.pack("<II", 1, 0)),
    event(DROPCOMPLETE, 18, struct.pack("<I", 1)),
    event(PADREMOVED, 19, struct.pack("<i", 3)),
]


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "recording")
    os.makedirs(folder, exist_ok=True)
    frames = [record(b"F", [1000 + 16 * i, 1008 + 16 * i], [1000000], EVENTS[i:i + 3]) for i in range(6)]
    quit_frame = record(b"F", [2000], [], [event(QUIT, 10)])
    end = record(b"E", [2100], [], [])
    seeds = {
        "complete": header() + b"".join(frames) + quit_frame + end,
        "every-event": header() + record(b"F", [], [], EVENTS + EVENTS_2) + end,
        "version-1": header(version=1) + b"".join(frames) + quit_frame + end,
        "version-1-bare-pad": header(version=1) + record(b"F", [], [], [event(PADDOWN, 1), event(DROPFILE, 2)]) + end,
        "long-path": header() + record(b"F", [], [], [event(DROPFILE, 1, struct.pack("<II", 1, 0xFFFFFF))]) + end,
        "header-only": header(),
        "empty-tail": header() + record(b"F", [], [], []) + record(b"E", [], [], []),
        "cut-short": (header() + b"".join(frames))[:-7],
        "torn-last": header() + frames[0] + frames[1][:-1] + b"\x00",
        "version-3": header(version=3)
        + record(b"F", [1000], [1000000], EVENTS[:2] + EVENTS_2[:2], [0x0123456789ABCDEF, 7])
        + record(b"F", [1016], [], [event(QUIT, 20)], [])
        + record(b"E", [1032], [], [], [2**64 - 1]),
        "version-3-absurd-seeds": header(version=3) + sealed(b"F" + struct.pack("<IIIII", 16, 0, 0, 0, 0x7FFFFFFF)),
        "version-4": header(version=4)
        + record(b"F", [1000], [1000000], EVENTS[:1], [5], [1, 0])
        + record(b"F", [1016], [], [event(MOTION, 20, struct.pack("<IIIiiii", 1, 0, 0, 320, 240, -9, 4))], [], [])
        + record(b"E", [1032], [], [], [], [0]),
        "version-4-wrong-answer": header(version=4) + record(b"F", [], [], [], [], [2]) + record(b"E", [], [], [], [], []),
        "newer-version": header(version=5),
        "bad-frequency": header(frequency=0),
        "absurd-count": header() + record(b"F", [], [], [])[:5] + struct.pack("<I", 0xFFFFFFFF) + b"\x00" * 12,
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
