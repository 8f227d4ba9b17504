#!/usr/bin/env python3
"""Makes the demo album: eight numbered pictures from Debian's mate-backgrounds photographs,
packed by album-pack into demo/138.bin and demo/139.bin, which the viewer embeds by default.

Usage: demo/make_demo.py [ALBUM_PACK]   (default: build/bin/album-pack, then build/native/bin)
Needs convert (ImageMagick), cjpeg (libjpeg-turbo-progs), IPA Gothic and mate-backgrounds.

The pages cover the picture kinds the viewer reads: progressive and baseline JPEG with 2x2, 2x1
and 1x1 chroma sampling, 24-bit, 8-bit, RLE8 and RLE4 BMP, in sizes that are not whole MCUs.
"""
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PHOTOS = "/usr/share/backgrounds/mate/nature"
FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"

# page name, photograph, width, height, kind
PAGES = [
    ("1", "Aqua.jpg", 480, 300, "jpeg progressive 2x2"),
    ("2", "Blinds.jpg", 450, 281, "jpeg baseline 2x1"),
    ("3", "Dune.jpg", 420, 263, "jpeg baseline 1x1"),
    ("4", "FreshFlower.jpg", 400, 301, "jpeg progressive 1x1"),
    ("5", "Garden.jpg", 360, 225, "bmp 24"),
    ("6", "GreenMeadow.jpg", 320, 256, "bmp 8"),
    ("7", "LadyBird.jpg", 402, 251, "bmp rle8"),
    ("8", "RainDrops.jpg", 320, 200, "bmp rle4"),
]

COMMENT_TITLE = "デモアルバムへようこそ"
COMMENT = ("このアルバムの写真は Debian の mate-backgrounds パッケージの写真から作りました。\n"
           "クリックで次の写真へ、右クリックでメニューが開きます。")


def numbered(photo, width, height, name):
    """convert arguments: the photograph at width x height with its page number drawn on."""
    return [os.path.join(PHOTOS, photo), "-resize", "%dx%d^" % (width, height), "-gravity", "center",
            "-extent", "%dx%d" % (width, height), "-gravity", "northwest", "-font", FONT,
            "-pointsize", "56", "-stroke", "black", "-strokewidth", "6", "-fill", "black",
            "-annotate", "+14+6", name, "-stroke", "none", "-fill", "white", "-annotate", "+14+6", name]


def rgb_pixels(args, width, height, colours=None):
    extra = ["-dither", "None", "-colors", str(colours)] if colours else []
    raw = subprocess.run(["convert", *args, *extra, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    assert len(raw) == width * height * 3
    return [raw[i:i + 3] for i in range(0, len(raw), 3)]


def rle4_row(indices):
    """One row in BI_RLE4: repeats as encoded runs, other stretches as absolute runs."""
    out = bytearray()
    literal = []

    def flush():
        while literal:
            chunk = literal[:252]
            del literal[:252]
            if len(chunk) < 3:
                for p in chunk:
                    out.extend((1, p << 4))
                continue
            data = bytearray()
            for i in range(0, len(chunk), 2):
                lo = chunk[i + 1] if i + 1 < len(chunk) else 0
                data.append(chunk[i] << 4 | lo)
            if len(data) % 2:
                data.append(0)  # absolute runs are padded to 16 bits
            out.extend((0, len(chunk)))
            out.extend(data)

    x = 0
    while x < len(indices):
        run = 1
        while x + run < len(indices) and run < 255 and indices[x + run] == indices[x]:
            run += 1
        if run >= 4:
            flush()
            out.extend((run, indices[x] << 4 | indices[x]))
        else:
            literal.extend(indices[x:x + run])
        x += run
    flush()
    out.extend((0, 0))  # end of line
    return out


def write_rle4(path, args, width, height):
    assert width % 8 == 0, "every line then ends on a row boundary"
    pixels = rgb_pixels(args, width, height, colours=16)
    palette = sorted(set(pixels))
    assert len(palette) <= 16
    index = {c: i for i, c in enumerate(palette)}
    data = bytearray()
    for y in reversed(range(height)):  # bottom row first
        data += rle4_row([index[p] for p in pixels[y * width:(y + 1) * width]])
    data += bytes((0, 1))  # end of bitmap
    table = b"".join(bytes((c[2], c[1], c[0], 0)) for c in palette) + bytes(4 * (16 - len(palette)))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 2, len(data), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + data)


def make_picture(folder, name, photo, width, height, kind):
    args = numbered(photo, width, height, name)
    if kind.startswith("jpeg"):
        _, mode, sampling = kind.split()
        ppm = os.path.join(folder, name + ".ppm")
        subprocess.run(["convert", *args, ppm], check=True)
        path = os.path.join(folder, name + ".jpg")
        options = ["-quality", "85", "-sample", sampling] + (["-progressive"] if mode == "progressive" else [])
        subprocess.run(["cjpeg", *options, "-outfile", path, ppm], check=True)
        os.remove(ppm)
        return path
    path = os.path.join(folder, name + ".bmp")
    if kind == "bmp 24":
        subprocess.run(["convert", *args, "-type", "TrueColor", "-compress", "None", "BMP3:" + path],
                       check=True)
    elif kind == "bmp 8":
        subprocess.run(["convert", *args, "-colors", "256", "-type", "Palette", "-compress", "None", "BMP3:" + path],
                       check=True)
    elif kind == "bmp rle8":
        subprocess.run(["convert", *args, "-colors", "256", "-type", "Palette", "-compress", "RLE", "BMP3:" + path],
                       check=True)
    elif kind == "bmp rle4":
        write_rle4(path, args, width, height)
    return path


def main():
    pack = sys.argv[1] if len(sys.argv) > 1 else None
    for candidate in (pack, os.path.join(ROOT, "build/bin/album-pack"), os.path.join(ROOT, "build/native/bin/album-pack")):
        if candidate and os.access(candidate, os.X_OK):
            pack = candidate
            break
    else:
        sys.exit("make_demo: no album-pack (make tools builds it)")
    with tempfile.TemporaryDirectory() as folder:
        pictures = [make_picture(folder, *page) for page in PAGES]
        subprocess.run([pack, "--caption", "on", "--menu-bar", "on", "--advance", "5",
                        "--comment-title", COMMENT_TITLE, "--comment", COMMENT,
                        "-o", os.path.join(ROOT, "demo"), *pictures], check=True)
    for block in ("138.bin", "139.bin"):
        print("demo/%s: %d bytes" % (block, os.path.getsize(os.path.join(ROOT, "demo", block))))


if __name__ == "__main__":
    main()
