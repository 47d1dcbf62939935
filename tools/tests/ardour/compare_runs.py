#!/usr/bin/env python3
"""Compares the parameters and exports of the Ardour session runs: every run
after the first must hold the first one's parameter values and its sound."""
import glob
import struct
import sys


def read_params(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            index, label, value = line.rstrip("\n").split("\t")
            values[int(index)] = (label, float(value))
    return values


def read_wav(path):
    """Interleaved samples of a 32-bit float or 16/24-bit PCM WAV file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(path + " is no WAV file")
    fmt = None
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE and len(body) >= 26:  # extensible: the sub-format's tag
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif chunk == b"data":
            if fmt is None:
                raise ValueError(path + ": data before format")
            tag, channels, _, _, _, bits = fmt
            if tag == 3 and bits == 32:
                return channels, list(struct.unpack("<%df" % (len(body) // 4), body[:len(body) // 4 * 4]))
            if tag == 1 and bits == 16:
                return channels, [s / 32768.0 for s in struct.unpack("<%dh" % (len(body) // 2), body)]
            raise ValueError("%s: format %d, %d bits not read" % (path, tag, bits))
        pos += 8 + size + (size & 1)
    raise ValueError(path + " has no data")


def main():
    work, first, others = sys.argv[1], sys.argv[2], sys.argv[3:]
    failures = []
    expected = read_params("%s/params_%s.txt" % (work, first))
    if len(expected) < 60:
        failures.append("only %d automatable parameters listed" % len(expected))

    def export_of(tag):
        found = glob.glob("%s/export/render_%s*.wav" % (work, tag))
        if len(found) != 1:
            raise SystemExit("FAIL: %d exports of %s" % (len(found), tag))
        return read_wav(found[0])

    channels, sound = export_of(first)
    peak = max((abs(s) for s in sound), default=0.0)
    print("%s: %d parameters, %d channels, %d frames, peak %.4f" % (first, len(expected), channels,
                                                                  len(sound) // max(channels, 1), peak))
    if peak < 0.001:
        failures.append("the first export is silent")
    for tag in others:
        values = read_params("%s/params_%s.txt" % (work, tag))
        differing = []
        for index, (label, value) in sorted(expected.items()):
            got = values.get(index)
            if got is None:
                differing.append("%d %s missing" % (index, label))
            elif abs(got[1] - value) > 1e-5:
                differing.append("%d %s %.6f (saved %.6f)" % (index, label, got[1], value))
        if len(values) != len(expected):
            differing.append("%d parameters instead of %d" % (len(values), len(expected)))
        if differing:
            failures.append("%s: %d parameters differ: %s" % (tag, len(differing), "; ".join(differing[:12])))
        other_channels, other = export_of(tag)
        if other_channels != channels or len(other) != len(sound):
            failures.append("%s: the export has another shape" % tag)
            continue
        largest = max((abs(a - b) for a, b in zip(sound, other)), default=0.0)
        first_at = next((i for i, (a, b) in enumerate(zip(sound, other)) if a != b), None)
        print("%s: largest sample difference %.3g%s" % (tag, largest, "" if first_at is None else
                                                         " from frame %d" % (first_at // channels)))
        if largest > 1e-4:
            failures.append("%s: the export differs (largest difference %.4g)" % (tag, largest))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
