#!/usr/bin/env python3
"""Finds the instrument's entry in the mixer's processor box, in a picture of
Ardour's main window showing the mixer (a binary PPM with 8-bit samples, as
ImageMagick's `import -depth 8 ppm:FILE` writes it), for ardour_gui.sh.

The leftmost strip is the track's (the master strip is at the right). Its
"Fader" entry is the topmost of the fader's colour in that strip, and the
instrument is the last processor before the fader: the entry just above it.
Prints the window-relative "X Y" of that entry's middle; exit status 1 when
the picture shows no such entry.

Colours are those of Ardour 7's default theme ("dark").
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, maxval, pixels = data.split(b"\n", 3)
    if magic != b"P6" or maxval != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = map(int, size.split())
    return width, height, pixels


def main():
    width, height, pixels = read_ppm(sys.argv[1])

    def pixel(x, y):
        i = (y * width + x) * 3
        return pixels[i], pixels[i + 1], pixels[i + 2]

    def is_fader(colour):
        return all(abs(c - t) < 14 for c, t in zip(colour, (80, 106, 144)))

    def is_plugin(colour):
        r, g, b = colour
        return r > 60 and r > g + 25 and r > b + 25

    # The fader entry's top left: the leftmost fader-coloured run, its first row.
    fader = None
    for y in range(height):
        for x in range(width):
            if is_fader(pixel(x, y)):
                if fader is None or x < fader[0] - 40:
                    fader = (x, y)
                break
    if fader is None:
        print("no fader entry in the picture", file=sys.stderr)
        return 1
    x = fader[0] + 14
    # Up from the fader entry, past its separator, through the entry above.
    y = fader[1] - 1
    while y > 0 and not is_plugin(pixel(x, y)) and fader[1] - y < 12:
        y -= 1
    bottom = y
    while y > 0 and is_plugin(pixel(x, y)):
        y -= 1
    top = y + 1
    if bottom - top < 5:
        print("no processor entry above the fader", file=sys.stderr)
        return 1
    print(x, (top + bottom) // 2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
