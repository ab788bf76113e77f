#!/usr/bin/python3
"""A terminal emulator for tests: feeds what a program sent to a terminal
into pyte's screen and prints what the screen shows after each frame.

Usage: terminal_screen.py COLUMNS ROWS < frames
Frames: a decimal byte count, a newline, then that many bytes (UTF-8 terminal
output); they go to one screen, one after another. After each frame: every
row as its text (a wide character once, blank cells as blanks), a line of
one letter a cell for its attribute (n normal, g green background, w reverse
white, r red; upper case when underlined), then "cursor ROW COLUMN
shown|hidden" (0-based).
"""
import sys

import pyte


def colour(char):
    if char.bg == "green" or (char.reverse and char.fg == "green"):
        return "g"
    if char.reverse and char.fg == "white":
        return "w"
    if char.fg == "red":
        return "r"
    return "n"


def attribute(char):
    letter = colour(char)
    return letter.upper() if char.underscore else letter


def main():
    columns, rows = int(sys.argv[1]), int(sys.argv[2])
    screen = pyte.Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    source = sys.stdin.buffer
    out = sys.stdout
    while True:
        header = source.readline()
        if not header:
            break
        stream.feed(source.read(int(header)))
        for y in range(rows):
            line = screen.buffer[y]
            out.write("".join(line[x].data for x in range(columns)) + "\n")
            out.write("".join(attribute(line[x]) for x in range(columns)) + "\n")
        state = "hidden" if screen.cursor.hidden else "shown"
        out.write("cursor %d %d %s\n" % (screen.cursor.y, screen.cursor.x, state))
    out.flush()


main()
