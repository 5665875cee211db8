#!/usr/bin/python3
"""Makes the photos the window's shooting-time tests list, in the folder given.

In FOLDER/cameras, two cameras' JPEGs, made by Pillow and tagged by
exiftool as the cameras would (IMG_ from one, DSC_ from the other, their
shots taken in turn), and three files that tell no time, each for a reason
of its own: a note, a JPEG whose date is of no calendar, and one whose EXIF
block leads past its end.  In FOLDER/pairs, the same two cameras shooting
raw and JPEG at once (a Canon raw, a Nikon raw, each beside its JPEG, the
raws as make_samples.py makes them), and an editor's sidecar of one shot,
which tells no time.  The tests give the files their last-write times
themselves.

    make_two_cameras.py FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # nothing of the import in the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "photo"))
from make_samples import raw  # noqa: E402

# Name, camera, when it was taken: the cameras' shots alternate.
SHOTS = [
    ("IMG_0001.JPG", "Canon", "2026:05:01 10:00:01"),
    ("DSC_0001.JPG", "Nikon", "2026:05:01 10:00:02"),
    ("IMG_0002.JPG", "Canon", "2026:05:01 10:00:03"),
    ("DSC_0002.JPG", "Nikon", "2026:05:01 10:00:04"),
    ("IMG_0003.JPG", "Canon", "2026:05:01 10:00:05"),
    ("DSC_0003.JPG", "Nikon", "2026:05:01 10:00:06"),
]


def exif_pointer_at(jpeg):
    """Where the Exif IFD's offset lies in the entry of tag 0x8769."""
    for entry, order in ((b"\x87\x69\x00\x04\x00\x00\x00\x01", "big"), (b"\x69\x87\x04\x00\x01\x00\x00\x00", "little")):
        at = jpeg.find(entry)
        if at >= 0:
            return at + len(entry), order
    raise SystemExit("make_two_cameras: no Exif IFD pointer")


# Stem, raw kind and extension, when it was taken.
PAIRS = [
    ("IMG_0001", "cr2", "CR2", "2026:05:01 10:00:01"),
    ("DSC_0001", "nef", "NEF", "2026:05:01 10:00:02"),
    ("IMG_0002", "cr2", "CR2", "2026:05:01 10:00:03"),
    ("DSC_0002", "nef", "NEF", "2026:05:01 10:00:04"),
]


def cameras(folder):
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        arguments = []
        for name, camera, taken in SHOTS:
            path = os.path.join(scratch, name)
            Image.new("RGB", (64, 48), (40 * len(name) % 255, 120, 160)).save(path, quality=85)
            arguments += ["-q", "-overwrite_original", "-Make=" + camera, "-DateTimeOriginal=" + taken, path,
                          "-execute"]
        subprocess.run(["exiftool", "-@", "-"], input="\n".join(arguments) + "\n", text=True, check=True)
        for name, _, _ in SHOTS:
            shutil.copyfile(os.path.join(scratch, name), os.path.join(folder, name))

        base = open(os.path.join(scratch, SHOTS[0][0]), "rb").read()
        taken = SHOTS[0][2].encode()
        with open(os.path.join(folder, "bad_date.jpg"), "wb") as f:
            f.write(base.replace(taken, b"2026:02:30 10:00:00"))
        at, order = exif_pointer_at(base)
        with open(os.path.join(folder, "broken.jpg"), "wb") as f:
            f.write(base[:at] + (0xFFFFFFF0).to_bytes(4, order) + base[at + 4:])
    with open(os.path.join(folder, "memo.txt"), "w") as f:
        f.write("no time here\n")


def pairs(folder):
    os.makedirs(folder, exist_ok=True)
    arguments = []
    for stem, kind, extension, taken in PAIRS:
        jpeg = os.path.join(folder, stem + ".JPG")
        Image.new("RGB", (64, 48), (len(stem) * 20 % 255, 90, 30)).save(jpeg, quality=85)
        with open(os.path.join(folder, stem + "." + extension), "wb") as f:
            f.write(raw(kind))
        for path in (jpeg, os.path.join(folder, stem + "." + extension)):
            arguments += ["-q", "-m", "-overwrite_original", "-DateTimeOriginal=" + taken, path, "-execute"]
    subprocess.run(["exiftool", "-@", "-"], input="\n".join(arguments) + "\n", text=True, check=True)
    with open(os.path.join(folder, "IMG_0001.xmp"), "w") as f:
        f.write('<x:xmpmeta xmlns:x="adobe:ns:meta/"/>\n')


def main(folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    cameras(os.path.join(folder, "cameras"))
    pairs(os.path.join(folder, "pairs"))


if __name__ == "__main__":
    main(sys.argv[1])
