"""Where the Output pane changed between two pictures of the main window.

Reads two binary PPM files of the same window; prints "x y height" for each band of pixel rows
that changed in the pane, top to bottom: a point in the band's middle, and its height. A selected
row is filled with the selection's colour from the pane's left edge, its text starts a few pixels
further, and both start left of anything else in the window that changes with a run (the
editor's caret and marks, the status line): the pane's bands are those that begin leftmost.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def first_change(before, after):
    """The first pixel at which two rows differ, or None."""
    if before == after:
        return None
    for x in range(0, len(before), 3):
        if before[x:x + 3] != after[x:x + 3]:
            return x // 3
    return None


def main():
    width, height, before = read_ppm(sys.argv[1])
    width_after, height_after, after = read_ppm(sys.argv[2])
    if (width, height) != (width_after, height_after):
        sys.exit("the window changed its size")
    stride = width * 3
    bands = []  # [top, bottom, leftmost]
    for y in range(height):
        x = first_change(before[y * stride:(y + 1) * stride], after[y * stride:(y + 1) * stride])
        if x is None:
            continue
        if bands and bands[-1][1] == y - 1:
            bands[-1][1] = y
            bands[-1][2] = min(bands[-1][2], x)
        else:
            bands.append([y, y, x])
    if not bands:
        return
    for top, bottom, leftmost in bands:
        print(f"changed: rows {top} to {bottom} from column {leftmost}", file=sys.stderr)
    margin = min(band[2] for band in bands)
    for top, bottom, leftmost in bands:
        if leftmost <= margin + 10:
            print(margin + 10, (top + bottom) // 2, bottom - top + 1)

main()
