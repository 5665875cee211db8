#!/usr/bin/python3
"""Makes the files the shooting-time reader is tested on, in the folder given.

Each image comes from Pillow (or ImageMagick for HEIC) and gets its tags from
exiftool, which lays out the EXIF block as it does in real files; so do the
movies, whose boxes are the few a player needs.  The raw
formats' files are TIFF structures with each format's header and the tags
that make exiftool take them for that format; exiftool writes their dates
too.  A few JPEGs have their segments put in another order afterwards (the
EXIF block after an ICC profile, a comment or an XMP block), as other
programs write them.

    make_samples.py FOLDER
"""

import os
import shutil
import struct
import subprocess
import sys

from PIL import Image, ImageCms

TAKEN = "2026:05:01 10:20:30"


def image():
    return Image.new("RGB", (16, 16), (200, 30, 30))


def tiff_structure(order, magic, ifd0_at, entries, header_tail=b"", chained=False, data_size=16):
    """A TIFF structure of one strip of data, and with `chained` a second IFD."""
    e = "<" if order == b"II" else ">"
    strip_at = 0x400

    def ifd(at, tags, next_at):
        body = struct.pack(e + "H", len(tags))
        values = b""
        values_at = at + 2 + 12 * len(tags) + 4
        for tag, kind, count, value in sorted(tags):
            if len(value) <= 4:
                body += struct.pack(e + "HHI", tag, kind, count) + value.ljust(4, b"\0")
            else:
                body += struct.pack(e + "HHI", tag, kind, count) + struct.pack(e + "I", values_at + len(values))
                values += value + (b"\0" if len(value) % 2 else b"")
        return body + struct.pack(e + "I", next_at) + values

    def long(value):
        return struct.pack(e + "I", value)

    def short(value):
        return struct.pack(e + "H", value)

    strip = [
        (0x100, 4, 1, long(1)), (0x101, 4, 1, long(1)), (0x102, 3, 1, short(8)), (0x103, 3, 1, short(1)),
        (0x106, 3, 1, short(1)), (0x111, 4, 1, long(strip_at)), (0x115, 3, 1, short(1)),
        (0x116, 4, 1, long(1)), (0x117, 4, 1, long(data_size)),
    ]
    first = ifd(ifd0_at, strip + entries, 0)
    out = (order + struct.pack(e + "H", magic) + long(ifd0_at) + header_tail).ljust(ifd0_at, b"\0")
    if chained:
        second_at = ifd0_at + len(first)
        second_at += second_at % 2
        first = ifd(ifd0_at, strip + entries, second_at)
        out = (out + first).ljust(second_at, b"\0") + ifd(second_at, strip, 0)
    else:
        out += first
    return out.ljust(strip_at, b"\0") + b"\x80" * data_size


def raw(kind):
    """The start of a raw file of that kind, without dates."""
    def make(name):
        return (0x10F, 2, len(name) + 1, name.encode() + b"\0")

    if kind == "cr2":
        return tiff_structure(b"II", 42, 0x10, [make("Canon")], b"CR\x02\0\0\0\0\0", chained=True)
    if kind == "nef":
        return tiff_structure(b"II", 42, 8, [make("NIKON CORPORATION")])
    if kind == "arw":
        return tiff_structure(b"II", 42, 8, [make("SONY")])
    if kind == "dng":
        return tiff_structure(b"II", 42, 8, [make("Canon"), (0xC612, 1, 4, b"\x01\x04\0\0")])
    if kind == "pef":
        return tiff_structure(b"MM", 42, 8, [make("PENTAX")])
    if kind == "srw":
        return tiff_structure(b"II", 42, 8, [make("SAMSUNG")])
    if kind == "orf":
        return b"IIRO" + tiff_structure(b"II", 42, 8, [make("OLYMPUS IMAGING CORP.")])[4:]
    if kind == "orf-mmor":
        return b"MMOR" + tiff_structure(b"MM", 42, 8, [make("OLYMPUS IMAGING CORP.")])[4:]
    if kind == "orf-iirs":
        return b"IIRS" + tiff_structure(b"II", 42, 8, [make("OLYMPUS IMAGING CORP.")])[4:]
    if kind == "rw2":
        # exiftool takes a Panasonic raw for one only with a kilobyte of data.
        return tiff_structure(b"II", 0x55, 0x18, [make("Panasonic")], data_size=1024)
    if kind == "tiff-mm":
        return tiff_structure(b"MM", 42, 8, [make("Test")])
    raise ValueError(kind)


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def movie(media_bytes):
    """A movie with a header and no tracks, and its media data after it."""
    matrix = struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000)
    header = (b"\0\0\0\0" + struct.pack(">IIIII", 0, 0, 1000, 0, 0x10000) + struct.pack(">H", 0x100) +
              b"\0" * 10 + matrix + b"\0" * 24 + struct.pack(">I", 2))
    return (box(b"ftyp", b"qt  " + struct.pack(">I", 0x200) + b"qt  ") + box(b"moov", box(b"mvhd", header)) +
            box(b"mdat", b"\0" * media_bytes))


def boxes(data):
    at, found = 0, []
    while at < len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        found.append(data[at:at + size])
        at += size
    return found


def without_file_type(source, path):
    """An older QuickTime movie, which begins with its movie box."""
    with open(source, "rb") as f:
        parts = boxes(f.read())
    with open(path, "wb") as f:
        f.write(b"".join(p for p in parts if p[4:8] != b"ftyp"))


def media_first(path):
    """Puts the movie box after the media data, as cameras write it."""
    with open(path, "rb") as f:
        parts = boxes(f.read())
    movie_box = [p for p in parts if p[4:8] == b"moov"]
    with open(path, "wb") as f:
        f.write(b"".join([p for p in parts if p[4:8] != b"moov"] + movie_box))


def segments(jpeg):
    """The segments of a JPEG before its image data, and the rest."""
    at, parts = 2, []
    while jpeg[at + 1] != 0xDA:
        length = struct.unpack(">H", jpeg[at + 2:at + 4])[0]
        parts.append(jpeg[at:at + 2 + length])
        at += 2 + length
    return parts, jpeg[at:]


def is_exif(segment):
    return segment[1] == 0xE1 and segment[4:10] == b"Exif\0\0"


def is_marker_segment(segment):
    return 0xE0 <= segment[1] <= 0xEF or segment[1] == 0xFE


def reorder(path, added=()):
    """Puts the EXIF block after every other APPn segment (and the segments
    added), before the tables, as some programs write it."""
    with open(path, "rb") as f:
        jpeg = f.read()
    parts, rest = segments(jpeg)
    exif = [p for p in parts if is_exif(p)]
    marks = [p for p in parts if is_marker_segment(p) and not is_exif(p)] + list(added)
    tables = [p for p in parts if not is_marker_segment(p)]
    with open(path, "wb") as f:
        f.write(b"\xFF\xD8" + b"".join(marks + exif + tables) + rest)


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def main(folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    srgb = ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes()

    def path(name):
        return os.path.join(folder, name)

    # name, how the base is made, exiftool's arguments
    jpegs = {
        "jpeg-ii.jpg": ["-ExifByteOrder=II", "-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=25"],
        "jpeg-mm.jpg": ["-ExifByteOrder=MM", "-DateTimeOriginal=2025:12:31 23:59:59", "-SubSecTimeOriginal=5"],
        "jpeg-icc.jpg": ["-DateTimeOriginal=" + TAKEN],
        "jpeg-far.jpg": ["-ExifByteOrder=MM", "-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=007"],
        "jpeg-xmp-first.jpg": ["-DateTimeOriginal=" + TAKEN, "-XMP-dc:Title=first"],
        "jpeg-modify-only.jpg": ["-ModifyDate=2024:02:29 08:00:00", "-SubSecTime=123"],
        "jpeg-both.jpg": ["-ModifyDate=2027:01:01 00:00:00", "-DateTimeOriginal=" + TAKEN],
        "jpeg-no-date.jpg": ["-Make=Test"],
        "jpeg-zero.jpg": ["-DateTimeOriginal#=0000:00:00 00:00:00"],
        "jpeg-blank.jpg": ["-DateTimeOriginal#=    :  :     :  :  "],
        "jpeg-month-13.jpg": ["-DateTimeOriginal#=2026:13:01 10:20:30"],
        "jpeg-day-32.jpg": ["-DateTimeOriginal#=2026:01:32 10:20:30"],
        "jpeg-feb-29.jpg": ["-DateTimeOriginal#=2025:02:29 10:20:30"],
        "jpeg-hour-24.jpg": ["-DateTimeOriginal#=2026:05:01 24:00:00"],
        "jpeg-year-0.jpg": ["-DateTimeOriginal#=0000:05:01 10:20:30"],
        "jpeg-letters.jpg": ["-DateTimeOriginal#=yesterday noon"],
    }
    for name in list(jpegs) + ["jpeg-plain.jpg"]:
        icc = srgb if name == "jpeg-icc.jpg" else None
        image().save(path(name), quality=80, icc_profile=icc)
    others = {
        "tiff-ii.tif": ["-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=5"],
        "tiff-mm.tif": ["-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=50"],
        "png-exif.png": ["-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=9"],
        "heic.heic": ["-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=1"],
    }
    image().save(path("tiff-ii.tif"))
    image().save(path("png-exif.png"))
    image().save(path("png-plain.png"))
    subprocess.run(["convert", "-size", "16x16", "xc:red", path("heic.heic")], check=True)
    raws = {
        "cr2": "raw-cr2.cr2", "nef": "raw-nef.nef", "arw": "raw-arw.arw", "dng": "raw-dng.dng",
        "pef": "raw-pef.pef", "srw": "raw-srw.srw", "orf": "raw-orf.orf", "orf-mmor": "raw-orf-mmor.orf",
        "orf-iirs": "raw-orf-iirs.orf", "rw2": "raw-rw2.rw2", "tiff-mm": "tiff-mm.tif",
    }
    for kind, name in raws.items():
        with open(path(name), "wb") as f:
            f.write(raw(kind))
        others.setdefault(name, ["-DateTimeOriginal=" + TAKEN, "-SubSecTimeOriginal=42"])
    for name in ("movie.mov", "movie-media-first.mp4", "movie-universal-only.mp4"):
        with open(path(name), "wb") as f:
            f.write(movie(8000 if name == "movie-media-first.mp4" else 64))
    others["movie.mov"] = ["-Keys:CreationDate=2026:05:01 10:20:30+09:00"]
    others["movie-media-first.mp4"] = ["-Keys:CreationDate=2025:08:15 06:30:00-04:00"]
    others["movie-universal-only.mp4"] = ["-QuickTime:CreateDate=2026:05:01 01:20:30"]
    with open(path("notes.txt"), "w") as f:
        f.write("not a photo\n")
    open(path("empty.jpg"), "wb").close()

    # One exiftool for every file.
    arguments = []
    for name, tags in list(jpegs.items()) + list(others.items()):
        arguments += ["-q", "-m", "-overwrite_original"] + tags + [path(name), "-execute"]
    subprocess.run(["exiftool", "-@", "-"], input="\n".join(arguments) + "\n", text=True, check=True)

    reorder(path("jpeg-icc.jpg"))
    # A comment that puts the EXIF block past the first 4 KiB.
    reorder(path("jpeg-far.jpg"), [segment(0xFE, b"c" * 6000)])
    reorder(path("jpeg-xmp-first.jpg"))
    media_first(path("movie-media-first.mp4"))
    without_file_type(path("movie.mov"), path("movie-no-file-type.mov"))


if __name__ == "__main__":
    main(sys.argv[1])
