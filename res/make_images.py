#!/usr/bin/env python3
"""Draws the viewer's icons and cursors into res/images/ (run it again to remake them).

Cursors 106 (次, next), 137 (前, previous) and 107 (握, grab) are 32x32 monochrome with the hot
spot at 11,11, the glyph black with a white outline, centred on the hot spot. Icon 128 (the
application) is a small framed landscape, icon 136 (the version box) the glyph パ on a disc; both
in 32x32 and 16x16, 32 bits with alpha. Glyphs come from IPA Gothic (fonts-ipafont-gothic),
pictures from ImageMagick's convert.
"""
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "images")
FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
HOT_SPOT = (11, 11)


def magick(args, size):
    """Runs convert and returns its RGBA pixels, top row first."""
    raw = subprocess.run(["convert", *args, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(raw) != size * size * 4:
        raise SystemExit("convert gave %d bytes for %dx%d" % (len(raw), size, size))
    return [raw[i:i + 4] for i in range(0, len(raw), 4)]


def glyph_mask(char, box):
    """A box x box coverage mask of one glyph, top row first: True where the glyph is inked."""
    pixels = magick(["-size", "%dx%d" % (box, box), "xc:black", "-font", FONT, "-pointsize", str(box),
                     "-fill", "white", "-gravity", "center", "-annotate", "+0+0", char], box)
    return [[pixels[y * box + x][0] >= 128 for x in range(box)] for y in range(box)]


def cursor_planes(char):
    """The AND and XOR planes (32x32, top row first) of a cursor showing char."""
    box = 2 * HOT_SPOT[0] - 1  # odd, so that its centre pixel is the hot spot
    inked = [[False] * 32 for _ in range(32)]
    mask = glyph_mask(char, box)
    top = HOT_SPOT[1] - box // 2
    left = HOT_SPOT[0] - box // 2
    for y in range(box):
        for x in range(box):
            inked[top + y][left + x] = mask[y][x]
    outline = [[not inked[y][x] and any(0 <= y + dy < 32 and 0 <= x + dx < 32 and inked[y + dy][x + dx]
                                        for dy in (-1, 0, 1) for dx in (-1, 0, 1))
                for x in range(32)] for y in range(32)]
    and_plane = [[not (inked[y][x] or outline[y][x]) for x in range(32)] for y in range(32)]
    xor_plane = [[outline[y][x] for x in range(32)] for y in range(32)]  # white outline, black ink
    return and_plane, xor_plane


def pack_rows(plane, width):
    """1-bit rows, bottom row first, each padded to 32 bits."""
    stride = (width + 31) // 32 * 4
    data = b""
    for row in reversed(plane):
        bits = bytearray(stride)
        for x, on in enumerate(row):
            if on:
                bits[x // 8] |= 0x80 >> (x % 8)
        data += bytes(bits)
    return data


def write_cursor(path, char):
    and_plane, xor_plane = cursor_planes(char)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 0, 0, 0, 2, 0)
    colours = struct.pack("<4B4B", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + colours + pack_rows(xor_plane, 32) + pack_rows(and_plane, 32)
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, HOT_SPOT[0], HOT_SPOT[1],
                                                          len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + image)


def icon_image(pixels, size):
    """A 32-bit icon image with its AND mask from RGBA pixels (top row first)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b""
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = pixels[y * size + x]
            rows += bytes((b, g, r, a))
    transparent = [[pixels[y * size + x][3] < 128 for x in range(size)] for y in range(size)]
    return header + rows + pack_rows(transparent, size)


def write_icon(path, draw):
    images = [(size, icon_image(magick(draw(size), size), size)) for size in (32, 16)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, image in images:
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset + len(body))
        body += image
    with open(path, "wb") as f:
        f.write(directory + body)


def landscape(size):
    s = size / 32.0
    def p(v):
        return str(round(v * s))
    return ["-size", "%dx%d" % (size, size), "xc:none",
            "-fill", "#6b4a2b", "-draw", "rectangle 0,%s %s,%s" % (p(3), p(31), p(28)),
            "-fill", "#8fd0ff", "-draw", "rectangle %s,%s %s,%s" % (p(2), p(5), p(29), p(26)),
            "-fill", "#ffd21f", "-draw", "circle %s,%s %s,%s" % (p(22), p(11), p(25), p(11)),
            "-fill", "#2f8f3a", "-draw", "polygon %s,%s %s,%s %s,%s %s,%s" % (p(2), p(26), p(11), p(12), p(20), p(26),
                                                                           p(2), p(26)),
            "-fill", "#4caf50", "-draw", "polygon %s,%s %s,%s %s,%s" % (p(12), p(26), p(20), p(16), p(29), p(26))]


def version_glyph(size):
    return ["-size", "%dx%d" % (size, size), "xc:none",
            "-fill", "#b3262e", "-draw", "circle %d,%d %d,%d" % (size // 2, size // 2, size // 2, 0),
            "-font", FONT, "-pointsize", str(size * 3 // 4), "-fill", "white", "-gravity", "center",
            "-annotate", "+0+0", "パ"]


def main():
    os.makedirs(OUT, exist_ok=True)
    write_cursor(os.path.join(OUT, "next.cur"), "次")
    write_cursor(os.path.join(OUT, "previous.cur"), "前")
    write_cursor(os.path.join(OUT, "grab.cur"), "握")
    write_icon(os.path.join(OUT, "viewer.ico"), landscape)
    write_icon(os.path.join(OUT, "version.ico"), version_glyph)


if __name__ == "__main__":
    main()
