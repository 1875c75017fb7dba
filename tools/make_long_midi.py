#!/usr/bin/env python3
"""Writes the long MIDI file of the import corpus (tests/fixtures/midi/corpus).

  sequencer/seven_parts_d_flat.mid
      What a sequencer writes of a seven-part arrangement played in: D-flat
      major, a conductor track with tempo, metre and key, then one track a
      part with its name and program; notes released a little before their
      value ends (as played), note-offs written as note-ons of velocity 0
      with running status; runs of sixteenths, triplets against them,
      chords, a key doubled at one moment, notes tied over bar lines, rests
      of a whole value after notes of a whole value (as a notation program
      writes them), and a bass that goes down to A-flat 1.

Run from the repository's root: python3 tools/make_long_midi.py
The output is the same on every run (a fixed seed).

  python3 tools/make_long_midi.py join OUT.mid IN.mid IN.mid ...
      Joins MIDI files end to end into OUT.mid (see join()).
"""
import os
import random
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CORPUS = os.path.join(ROOT, "tests", "fixtures", "midi", "corpus")


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_smf(path, division, tracks, running_status=False):
    """tracks: lists of (tick, bytes of the event); sorted stably by tick."""
    out = bytearray(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), division))
    for events in tracks:
        body, last, running = bytearray(), 0, None
        for tick, event in sorted(events, key=lambda e: e[0]):
            body += vlq(tick - last)
            last = tick
            if running_status and event[0] < 0xF0 and event[0] == running:
                body += event[1:]
            else:
                body += event
                running = event[0] if event[0] < 0xF0 else None
        body += vlq(0) + b"\xFF\x2F\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)


def meta(kind, payload):
    return bytes([0xFF, kind]) + vlq(len(payload)) + payload


# D-flat major from C1 up: the keys of its scale.
SCALE = [1, 3, 5, 6, 8, 10, 0]  # D-flat E-flat F G-flat A-flat B-flat C


def scale_keys(low, high):
    return [k for k in range(low, high + 1) if k % 12 in SCALE]


def sequencer():
    rnd = random.Random(64)
    d, bar, bars = 480, 4 * 480, int(os.environ.get("BARS", "420"))
    parts = [
        ("Flute", 73, scale_keys(72, 93)),
        ("Oboe", 68, scale_keys(65, 84)),
        ("Clarinet", 71, scale_keys(58, 79)),
        ("Horns", 60, scale_keys(53, 72)),
        ("Violins", 48, scale_keys(55, 86)),
        ("Cellos", 42, scale_keys(36, 60)),
        ("Bass", 32, scale_keys(32, 50)),
    ]
    tracks = [[] for _ in parts]
    count = [0]

    def play(part, onset, value, key=None, gap=None, velocity=None):
        """A note of the value (on the part's tune), released gap ticks
        before it ends."""
        key = tune[part] if key is None else key
        if gap is None:
            gap = rnd.choice([0, 24, 40, 48, 60]) if value >= d // 2 else rnd.choice([0, 12, 20])
        length = max(value - gap, 10)
        velocity = velocity or rnd.randint(64, 100)
        tracks[part].append((onset, bytes([0x90 | part, key, velocity])))
        tracks[part].append((onset + length, bytes([0x90 | part, key, 0])))
        count[0] += 1

    def walk(keys, at, step):
        i = keys.index(at) if at in keys else len(keys) // 2
        i = max(0, min(len(keys) - 1, i + step))
        return keys[i]

    tune = [parts[p][2][len(parts[p][2]) // 2] for p in range(len(parts))]
    for b in range(bars):
        s = b * bar
        section = (b // 8) % 4
        # Flute: eighths and runs of sixteenths, a dotted figure now and then.
        t = 0
        while t < bar:
            if section in (1, 3) and t % d == 0 and t + d <= bar and rnd.random() < 0.6:
                for i in range(4):
                    tune[0] = walk(parts[0][2], tune[0], rnd.choice([-1, 1, 1, 2]))
                    play(0, s + t + i * d // 4, d // 4)
                t += d
            elif t % d == 0 and t + d <= bar and rnd.random() < 0.2:
                tune[0] = walk(parts[0][2], tune[0], rnd.choice([-2, -1, 1]))
                play(0, s + t, 3 * d // 4)
                tune[0] = walk(parts[0][2], tune[0], 1)
                play(0, s + t + 3 * d // 4, d // 4)
                t += d
            else:
                tune[0] = walk(parts[0][2], tune[0], rnd.choice([-2, -1, 1, 2]))
                key = tune[0] + (1 if rnd.random() < 0.05 and tune[0] < 93 else 0)
                play(0, s + t, d // 2, key)
                t += d // 2
        # Oboe: triplet eighths in some beats, quarters elsewhere.
        for beat in range(4):
            on = s + beat * d
            if section >= 2 and rnd.random() < 0.5:
                for i in range(3):
                    tune[1] = walk(parts[1][2], tune[1], rnd.choice([-1, 1]))
                    play(1, on + i * d // 3, d // 3, gap=16)
            else:
                tune[1] = walk(parts[1][2], tune[1], rnd.choice([-2, -1, 0, 1, 2]))
                play(1, on, d)
        # Clarinet: a half note and a half note held over the bar line into
        # the next bar's first beat; that bar goes on with a quarter and a
        # half note.
        tune[2] = walk(parts[2][2], tune[2], rnd.choice([-2, -1, 1, 2]))
        held = b % 2 == 0 and b + 1 < bars
        if b % 2 == 0:
            play(2, s, 2 * d)
        else:
            play(2, s + d, d)
        tune[2] = walk(parts[2][2], tune[2], rnd.choice([-1, 1]))
        play(2, s + 2 * d, 3 * d if held else 2 * d, gap=30)
        # Horns: off-beat chords of two, a key doubled at one moment now
        # and then (two players on one note).
        for beat in range(4):
            on = s + beat * d + d // 2
            low = rnd.choice(parts[3][2][:-5])
            play(3, on, d // 2, low)
            play(3, on, d // 2, walk(parts[3][2], low, 2))
            if rnd.random() < 0.08:
                play(3, on, d // 2, low)
        # Violins: sixteenths, up and down the chord, or eighths.
        run = section in (0, 3) or b % 2 == 0
        for i in range(16 if run else 8):
            tune[4] = walk(parts[4][2], tune[4], rnd.choice([-2, -1, 1, 2]))
            play(4, s + i * d // (4 if run else 2), d // (4 if run else 2))
        # Cellos: as a notation program writes them, no release: a half note
        # and a quarter rest and a quarter, or a quarter and a quarter rest
        # and a half.
        tune[5] = walk(parts[5][2], tune[5], rnd.choice([-2, -1, 1, 2]))
        if b % 2 == 0:
            play(5, s, 2 * d, gap=0)
            play(5, s + 3 * d, d, walk(parts[5][2], tune[5], 1), gap=0)
        else:
            play(5, s, d, gap=0)
            play(5, s + 2 * d, 2 * d, walk(parts[5][2], tune[5], -1), gap=0)
        # Bass: roots on beats one and three, down to A-flat 1.
        roots = [32, 37, 39, 44, 41, 34, 36, 32]
        root = roots[b % len(roots)]
        play(6, s, 2 * d, root)
        play(6, s + 2 * d, 2 * d, root + 12 if root < 36 and b % 3 == 0 else root)

    conductor = [(0, meta(0x03, b"Seven parts in D-flat")), (0, meta(0x51, (545454).to_bytes(3, "big"))),
                 (0, meta(0x58, bytes([4, 2, 24, 8]))), (0, meta(0x59, bytes([0xFB, 0])))]
    out = [conductor]
    for part, (name, program, _) in enumerate(parts):
        head = [(0, meta(0x03, name.encode())), (0, bytes([0xC0 | part, program]))]
        # A release stands before a note struck at the same tick.
        events = sorted(tracks[part], key=lambda e: (e[0], e[1][2] != 0))
        out.append(head + events)
    write_smf(os.path.join(CORPUS, "sequencer", "seven_parts_d_flat.mid"), d, out, running_status=True)
    return count[0]


def read_smf(path):
    """Answers (division, tracks) of a standard MIDI file, each track a list
    of (tick, bytes of the event) with running status written out."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"MThd":
        raise ValueError("%s: no MIDI file" % path)
    size = struct.unpack(">I", data[4:8])[0]
    _, ntracks, division = struct.unpack(">HHH", data[8:14])
    at, tracks = 8 + size, []
    for _ in range(ntracks):
        if data[at:at + 4] != b"MTrk":
            raise ValueError("%s: a track is missing" % path)
        end = at + 8 + struct.unpack(">I", data[at + 4:at + 8])[0]
        at += 8
        events, tick, status = [], 0, None

        def number():
            nonlocal at
            n = 0
            while True:
                b = data[at]
                at += 1
                n = (n << 7) | (b & 0x7F)
                if b < 0x80:
                    return n

        while at < end:
            tick += number()
            first = data[at]
            if first >= 0x80:
                at += 1
                if first < 0xF0:
                    status = first
            else:
                first = status
            if first == 0xFF:
                kind = data[at]
                at += 1
                n = number()
                if kind != 0x2F:
                    events.append((tick, meta(kind, data[at:at + n])))
                at += n
            elif first in (0xF0, 0xF7):
                at += number()
            else:
                n = 1 if first & 0xF0 in (0xC0, 0xD0) else 2
                events.append((tick, bytes([first]) + data[at:at + n]))
                at += n
        tracks.append(events)
        at = end
    return division, tracks


def join(target, sources, d=480):
    """Writes the files of sources end to end into one: the first track
    takes every file's tempo, metre and key; part k of each file (its k-th
    track holding notes, on channel k) goes on in track k; each file starts
    at the bar after the one before it ends. Answers the notes written."""
    conductor, parts, start, notes = [], [], 0, 0
    for path in sources:
        division, tracks = read_smf(path)
        scale = d / division
        bar, end, played = 4 * d, 0, []
        for events in tracks:
            mine = []
            for tick, e in events:
                t = start + round(tick * scale)
                end = max(end, t)
                if e[0] == 0xFF and e[1] in (0x51, 0x58, 0x59):
                    conductor.append((t, e))
                    if e[1] == 0x58:
                        bar = e[3] * 4 * d // (1 << e[4])
                elif e[0] < 0xF0:
                    mine.append((t, e))
            if any(e[0] & 0xF0 == 0x90 and e[2] > 0 for _, e in mine):
                played.append(mine)
        for k, mine in enumerate(played):
            while len(parts) <= k:
                parts.append([(0, meta(0x03, b"Part %d" % (len(parts) + 1)))])
            channel = k if k < 9 else k + 1
            for t, e in mine:
                parts[k].append((t, bytes([(e[0] & 0xF0) | channel]) + e[1:]))
                notes += e[0] & 0xF0 == 0x90 and e[2] > 0
        start = (end - start + bar - 1) // bar * bar + start
    # Stable by tick: a release stands before a note struck at the same tick.
    out = [sorted(conductor, key=lambda e: e[0])]
    for events in parts:
        out.append(sorted(events, key=lambda e: (e[0], not (e[1][0] & 0xF0 == 0x80 or
                                                            (e[1][0] & 0xF0 == 0x90 and e[1][2] == 0)))))
    write_smf(target, d, out)
    return notes


def main():
    if len(sys.argv) > 3 and sys.argv[1] == "join":
        print("%s: %d notes" % (sys.argv[2], join(sys.argv[2], sys.argv[3:])))
        return 0
    print("sequencer: %d notes" % sequencer())
    return 0


if __name__ == "__main__":
    sys.exit(main())
