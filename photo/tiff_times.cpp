#include "photo/tiff_times.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr std::uint16_t kTagDateTime = 0x0132;
constexpr std::uint16_t kTagExifIfd = 0x8769;
constexpr std::uint16_t kTagDateTimeOriginal = 0x9003;
constexpr std::uint16_t kTagSubSecTime = 0x9290;
constexpr std::uint16_t kTagSubSecTimeOriginal = 0x9291;

constexpr std::uint16_t kTypeByte = 1;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeUndefined = 7;
constexpr std::uint16_t kTypeIfd = 13;

constexpr std::size_t kEntryBytes = 12;
// An IFD of a camera holds a few dozen entries; what lies beyond this many is
// not looked at.
constexpr std::uint32_t kMostEntries = 1024;
// A date is 20 bytes with its NUL; the rest of a longer text is not read.
constexpr std::size_t kMostTextBytes = 32;

// One entry of an IFD, where its value lies.
struct Entry {
  bool found = false;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::uint64_t valueAt = 0;  // in the file: in the entry, or where its offset leads
  bool outside = false;       // its offset leads out of the structure
};

// The entries of one IFD that tell the time.
struct TimeEntries {
  Entry dateTime;
  Entry dateTimeOriginal;
  Entry subSecTime;
  Entry subSecTimeOriginal;
  Entry exifIfd;
};

// Where each tag that tells the time is kept.
struct TimeTag {
  std::uint16_t tag;
  Entry TimeEntries::*entry;
};
constexpr TimeTag kTimeTags[] = {
    {kTagDateTime, &TimeEntries::dateTime},     {kTagDateTimeOriginal, &TimeEntries::dateTimeOriginal},
    {kTagSubSecTime, &TimeEntries::subSecTime}, {kTagSubSecTimeOriginal, &TimeEntries::subSecTimeOriginal},
    {kTagExifIfd, &TimeEntries::exifIfd},
};

class TiffReader {
 public:
  TiffReader(FileBytes& bytes, std::uint64_t start, std::uint64_t limit)
      : bytes_(bytes), start_(start), limit_(limit) {}

  ShootingTime Read();

 private:
  bool ReadIfd(std::uint32_t offset, TimeEntries& entries);
  void Keep(const unsigned char* entry, std::uint64_t entryAt, TimeEntries& entries);
  bool ReadText(const Entry& entry, std::string& text);
  bool ReadLong(const Entry& entry, std::uint32_t& value);
  ShootingTime TimeOf(const Entry& date, const Entry& subSecond);

  FileBytes& bytes_;
  const std::uint64_t start_;
  const std::uint64_t limit_;
  ByteOrder order_ = ByteOrder::kLittle;
};

// The bytes of one value of each type, by the type's number.
constexpr std::uint8_t kTypeBytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

std::uint64_t BytesOfType(std::uint16_t type) { return type < std::size(kTypeBytes) ? kTypeBytes[type] : 0; }

bool IsTextType(std::uint16_t type) {
  return type == kTypeAscii || type == kTypeByte || type == kTypeUndefined;
}

}  // namespace

bool IsTiffHeader(const unsigned char* bytes, std::size_t size) {
  if (size < 8) return false;
  const bool little = bytes[0] == 'I' && bytes[1] == 'I';
  const bool big = bytes[0] == 'M' && bytes[1] == 'M';
  if (little) {
    return (bytes[2] == 0x2A && bytes[3] == 0) || (bytes[2] == 'R' && bytes[3] == 'O') ||
           (bytes[2] == 'R' && bytes[3] == 'S') || (bytes[2] == 'U' && bytes[3] == 0);
  }
  return big && ((bytes[2] == 0 && bytes[3] == 0x2A) || (bytes[2] == 'O' && bytes[3] == 'R'));
}

ShootingTime ReadTiffShootingTime(FileBytes& bytes, std::uint64_t start, std::uint64_t limit) {
  return TiffReader(bytes, start, limit).Read();
}

namespace {

ShootingTime TiffReader::Read() {
  std::uint64_t at = 0;
  const unsigned char* header = Within(start_, 0, 8, limit_, at) ? bytes_.At(at, 8) : nullptr;
  if (!header || !IsTiffHeader(header, 8)) return kUnreadableTime;
  order_ = header[0] == 'I' ? ByteOrder::kLittle : ByteOrder::kBig;
  const std::uint32_t ifd0 = Get32(header + 4, order_);
  TimeEntries first;
  if (!ReadIfd(ifd0, first)) return kUnreadableTime;
  TimeEntries exif;
  std::uint32_t exifOffset = 0;
  // An Exif IFD that is IFD0 again holds nothing more.
  if (first.exifIfd.found &&
      (!ReadLong(first.exifIfd, exifOffset) || (exifOffset != ifd0 && !ReadIfd(exifOffset, exif))))
    return kUnreadableTime;
  if (exif.dateTimeOriginal.found || first.dateTimeOriginal.found) {
    const Entry& date = exif.dateTimeOriginal.found ? exif.dateTimeOriginal : first.dateTimeOriginal;
    return TimeOf(date, exif.subSecTimeOriginal.found ? exif.subSecTimeOriginal : first.subSecTimeOriginal);
  }
  if (first.dateTime.found)
    return TimeOf(first.dateTime, exif.subSecTime.found ? exif.subSecTime : first.subSecTime);
  return {};
}

bool TiffReader::ReadIfd(std::uint32_t offset, TimeEntries& entries) {
  std::uint64_t at = 0;
  const unsigned char* count = Within(start_, offset, 2, limit_, at) ? bytes_.At(at, 2) : nullptr;
  if (!count) return false;
  const std::uint32_t entryCount = std::min<std::uint32_t>(Get16(count, order_), kMostEntries);
  for (std::uint32_t i = 0; i < entryCount; ++i) {
    std::uint64_t entryAt = 0;
    const unsigned char* entry =
        Within(start_, std::uint64_t{offset} + 2 + i * kEntryBytes, kEntryBytes, limit_, entryAt)
            ? bytes_.At(entryAt, kEntryBytes)
            : nullptr;
    if (!entry) return false;
    Keep(entry, entryAt, entries);
  }
  return true;
}

void TiffReader::Keep(const unsigned char* entry, std::uint64_t entryAt, TimeEntries& entries) {
  const std::uint16_t tag = Get16(entry, order_);
  const auto found = std::find_if(std::begin(kTimeTags), std::end(kTimeTags),
                                  [tag](const TimeTag& timeTag) { return timeTag.tag == tag; });
  if (found == std::end(kTimeTags)) return;
  Entry* kept = &(entries.*found->entry);
  // The first of a tag that an IFD holds twice counts.
  if (kept->found) return;
  kept->found = true;
  kept->type = Get16(entry + 2, order_);
  kept->count = Get32(entry + 4, order_);
  const std::uint64_t size = BytesOfType(kept->type) * kept->count;
  // A value of four bytes or fewer is in the entry itself, else at the offset
  // the entry holds.
  if (size <= 4) {
    kept->valueAt = entryAt + 8;
  } else {
    kept->outside = !Within(start_, Get32(entry + 8, order_), 0, limit_, kept->valueAt);
  }
}

// At most kMostTextBytes of a text, within the structure.
bool TiffReader::ReadText(const Entry& entry, std::string& text) {
  text.clear();
  if (entry.outside || !IsTextType(entry.type)) return false;
  const std::size_t size = std::min<std::size_t>(entry.count, kMostTextBytes);
  std::uint64_t at = 0;
  const unsigned char* bytes = Within(entry.valueAt, 0, size, limit_, at) ? bytes_.At(at, size) : nullptr;
  if (!bytes) return false;
  text.assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

bool TiffReader::ReadLong(const Entry& entry, std::uint32_t& value) {
  if ((entry.type != kTypeLong && entry.type != kTypeIfd) || entry.count != 1) return false;
  const unsigned char* bytes = bytes_.At(entry.valueAt, 4);
  if (!bytes) return false;
  value = Get32(bytes, order_);
  return true;
}

ShootingTime TiffReader::TimeOf(const Entry& date, const Entry& subSecond) {
  std::string dateText;
  if (!ReadText(date, dateText)) return kUnreadableTime;
  std::string subSecondText;
  // A sub-second tag that cannot be read leaves the seconds as they are.
  if (subSecond.found) ReadText(subSecond, subSecondText);
  return ShootingTimeOf(dateText, subSecondText);
}

}  // namespace
