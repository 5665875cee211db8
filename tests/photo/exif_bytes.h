#pragma once

// The start of a JPEG as a camera writes it, built in memory: an APP0, an
// APP1 of EXIF (IFD0 with DateTime and a pointer to the Exif IFD, which holds
// DateTimeOriginal and SubSecTimeOriginal), then the image data.  For tests
// and timings that need many files or files the sample set does not hold;
// the reader's own tests read files exiftool made.

#include <cstdint>
#include <string>
#include <vector>

namespace photo_test {

// The tags' texts; an empty one is left out.
struct ExifTimes {
  std::string dateTimeOriginal;
  std::string subSecTimeOriginal;
  std::string dateTime;
  std::string subSecTime;
};

class TiffWriter {
 public:
  explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}

  void Put16(std::string& out, std::uint32_t value) const {
    const char bytes[] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
    out.append(big_ ? std::string{bytes[1], bytes[0]} : std::string{bytes[0], bytes[1]});
  }
  void Put32(std::string& out, std::uint32_t value) const {
    if (big_) {
      Put16(out, value >> 16);
      Put16(out, value & 0xFFFF);
    } else {
      Put16(out, value & 0xFFFF);
      Put16(out, value >> 16);
    }
  }

  // The TIFF structure: header, IFD0, Exif IFD, values.
  std::string Structure(const ExifTimes& times) const {
    struct Tag {
      std::uint16_t tag;
      std::uint16_t type;
      std::string value;  // ASCII with its NUL, or a long's four bytes
    };
    std::vector<Tag> ifd0, exif;
    const auto text = [](const std::string& t) { return t + '\0'; };
    if (!times.dateTime.empty()) ifd0.push_back({0x0132, 2, text(times.dateTime)});
    if (!times.dateTimeOriginal.empty()) exif.push_back({0x9003, 2, text(times.dateTimeOriginal)});
    if (!times.subSecTime.empty()) exif.push_back({0x9290, 2, text(times.subSecTime)});
    if (!times.subSecTimeOriginal.empty()) exif.push_back({0x9291, 2, text(times.subSecTimeOriginal)});
    const std::uint32_t ifd0At = 8;
    const std::uint32_t exifAt = ifd0At + 2 + 12 * static_cast<std::uint32_t>(ifd0.size() + 1) + 4;
    const std::uint32_t valuesAt = exifAt + 2 + 12 * static_cast<std::uint32_t>(exif.size()) + 4;
    std::string pointer;
    Put32(pointer, exifAt);
    ifd0.push_back({0x8769, 4, pointer});
    std::string out(big_ ? "MM" : "II");
    Put16(out, 42);
    Put32(out, ifd0At);
    std::string values;
    const auto putIfd = [&](const std::vector<Tag>& tags) {
      Put16(out, static_cast<std::uint32_t>(tags.size()));
      for (const Tag& tag : tags) {
        Put16(out, tag.tag);
        Put16(out, tag.type);
        Put32(out, tag.type == 2 ? static_cast<std::uint32_t>(tag.value.size()) : 1);
        if (tag.value.size() <= 4) {
          out += tag.value + std::string(4 - tag.value.size(), '\0');
        } else {
          Put32(out, valuesAt + static_cast<std::uint32_t>(values.size()));
          values += tag.value;
          if (values.size() % 2) values += '\0';
        }
      }
      Put32(out, 0);
    };
    putIfd(ifd0);
    putIfd(exif);
    return out + values;
  }

 private:
  bool big_;
};

inline std::string Segment(unsigned char marker, const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                     static_cast<char>(length & 0xFF)} +
         payload;
}

// A JPEG start with the times, and `imageBytes` of image data after them.
inline std::string JpegWithTimes(const ExifTimes& times, bool bigEndian = false,
                                 std::size_t imageBytes = 64) {
  std::string jpeg = "\xFF\xD8";
  jpeg += Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
  jpeg += Segment(0xE1, std::string("Exif\0\0", 6) + TiffWriter(bigEndian).Structure(times));
  jpeg += Segment(0xDA, std::string("\x01\x01\0\0?\0", 6));
  jpeg += std::string(imageBytes, '\x55');
  return jpeg + "\xFF\xD9";
}

}  // namespace photo_test
