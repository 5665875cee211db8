#pragma once

// The shooting time in a file of ISO base media boxes: HEIF and HEIC, whose
// EXIF block is an item of the file's meta box, and QuickTime and MP4
// movies, whose metadata may say when they were taken.

#include "photo/file_bytes.h"
#include "photo/shooting_time.h"

// Whether the first bytes are those of a file of boxes (an "ftyp" box, or
// one of the boxes an older QuickTime movie begins with).
bool IsIsoMediaHeader(const unsigned char* bytes, std::size_t size);

ShootingTime ReadIsoMediaShootingTime(FileBytes& bytes);
