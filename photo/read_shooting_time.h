#pragma once

// Reads when a photo was taken from the start of its file, whatever the
// file's kind: JPEG (its EXIF block), TIFF and the raw formats built on it
// (CR2, NEF, ARW, DNG, PEF, ORF, RW2, SRW), PNG (its eXIf chunk before the
// image data), HEIF/HEIC (its Exif item), and QuickTime and MP4 movies (the
// local time of the shot that phones write in their metadata).  The kind is told by the file's
// first bytes, never by its name.
//
// Reads the first 4 KiB and, where the structure leads further in, a few
// more blocks (FileBytes bounds how many); every offset and count the file
// holds is checked before it is used, and nothing is allocated by one.

#include "photo/file_bytes.h"
#include "photo/shooting_time.h"

ShootingTime ReadShootingTime(const ReadAt& read);
