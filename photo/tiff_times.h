#pragma once

// The shooting time in a TIFF structure: the one of a TIFF file and of the
// raw formats built on it, and the one EXIF puts into JPEG, PNG and HEIF.

#include <cstdint>

#include "photo/file_bytes.h"
#include "photo/shooting_time.h"

// Whether the first bytes are a TIFF header this reader knows, in either
// byte order: TIFF's own (and of CR2, NEF, ARW, DNG, PEF, SRW), ORF's
// ("IIRO", "MMOR", "IIRS") and RW2's ("IIU").
bool IsTiffHeader(const unsigned char* bytes, std::size_t size);

// The time of the TIFF structure whose header is at `start` of the file and
// whose offsets count from there; nothing of it lies at or past `limit`.
// DateTimeOriginal (in the Exif IFD, or in IFD0 as TIFF/EP puts it) with
// SubSecTimeOriginal; without it, IFD0's DateTime with SubSecTime.  Reads
// IFD0 and the Exif IFD it points to, no further IFD.
ShootingTime ReadTiffShootingTime(FileBytes& bytes, std::uint64_t start, std::uint64_t limit);
