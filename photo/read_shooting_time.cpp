#include "photo/read_shooting_time.h"

#include <cstring>

#include "photo/iso_media.h"
#include "photo/tiff_times.h"

namespace {

// A JPEG holds a few segments before its image data; one that holds more
// before its EXIF block holds none this reader looks for.
constexpr int kMostJpegSegments = 64;
constexpr int kMostPngChunks = 64;

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// What begins an APP1 segment of EXIF, and, from some writers, a PNG's
// eXIf chunk.
constexpr unsigned char kExifMark[] = {'E', 'x', 'i', 'f', 0, 0};

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kApp1 = 0xE1;

bool IsMarkerWithoutLength(unsigned char marker) {
  return marker == 0x01 || marker == kStartOfImage || (marker >= 0xD0 && marker <= 0xD7);
}

// The segments before the image data, up to the first APP1 of EXIF.
ShootingTime ReadJpeg(FileBytes& bytes) {
  std::uint64_t at = 2;
  for (int segment = 0; segment < kMostJpegSegments; ++segment) {
    const unsigned char* head = bytes.At(at, 4);
    if (!head || head[0] != kMarker) return kUnreadableTime;
    const unsigned char marker = head[1];
    // A marker may be padded with any number of 0xFF bytes.
    if (marker == kMarker) {
      ++at;
      continue;
    }
    if (IsMarkerWithoutLength(marker)) {
      at += 2;
      continue;
    }
    if (marker == kStartOfScan || marker == kEndOfImage) return {};
    const std::uint16_t length = Get16(head + 2, ByteOrder::kBig);
    if (length < 2) return kUnreadableTime;
    const std::uint64_t end = at + 2 + length;
    if (marker == kApp1 && length >= 2 + sizeof kExifMark) {
      const unsigned char* mark = bytes.At(at + 4, sizeof kExifMark);
      if (!mark) return kUnreadableTime;
      if (std::memcmp(mark, kExifMark, 5) == 0)
        return ReadTiffShootingTime(bytes, at + 4 + sizeof kExifMark, end);
    }
    at = end;
  }
  return {};
}

bool IsPngChunk(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The chunks before the image data, up to the first eXIf.
ShootingTime ReadPng(FileBytes& bytes) {
  std::uint64_t at = sizeof kPngSignature;
  for (int chunk = 0; chunk < kMostPngChunks; ++chunk) {
    const unsigned char* head = bytes.At(at, 8);
    if (!head) return kUnreadableTime;
    const std::uint32_t length = Get32(head, ByteOrder::kBig);
    if (IsPngChunk(head + 4, "IDAT") || IsPngChunk(head + 4, "IEND")) return {};
    std::uint64_t data = 0;
    std::uint64_t crc = 0;
    if (!Within(at, 8, length, UINT64_MAX, data) || !Within(data, length, 4, UINT64_MAX, crc))
      return kUnreadableTime;
    if (IsPngChunk(head + 4, "eXIf")) {
      const unsigned char* mark = length >= sizeof kExifMark ? bytes.At(data, sizeof kExifMark) : nullptr;
      const bool marked = mark && std::memcmp(mark, kExifMark, sizeof kExifMark) == 0;
      return ReadTiffShootingTime(bytes, marked ? data + sizeof kExifMark : data, data + length);
    }
    at = crc + 4;
  }
  return {};
}

}  // namespace

ShootingTime ReadShootingTime(const ReadAt& read) {
  FileBytes bytes(read);
  if (bytes.Failed()) return kUnreadableTime;
  const std::size_t size = bytes.HeadSize();
  const unsigned char* head = bytes.At(0, size);
  ShootingTime time;
  if (size >= 2 && head[0] == kMarker && head[1] == kStartOfImage) {
    time = ReadJpeg(bytes);
  } else if (IsTiffHeader(head, size)) {
    time = ReadTiffShootingTime(bytes, 0, UINT64_MAX);
  } else if (size >= sizeof kPngSignature && std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0) {
    time = ReadPng(bytes);
  } else if (IsIsoMediaHeader(head, size)) {
    time = ReadIsoMediaShootingTime(bytes);
  }
  return bytes.Failed() && !time.IsTaken() ? kUnreadableTime : time;
}
