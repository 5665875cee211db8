// Properties of the shooting-time reader for any bytes of a file:
//  - it reads at most its first block and kMostFurtherReads more, none of
//    them larger than a block;
//  - the same bytes give the same time;
//  - a taken time is one of the calendar, and its text reads back as it;
//  - the file cut short, or with its reads failing from some offset on,
//    gives the same time or none, never another.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "photo/read_shooting_time.h"

namespace {

struct Reads {
  std::size_t count = 0;
  bool tooLarge = false;
};

// The bytes as a file of `size` bytes, whose reads fail at or past failFrom.
ShootingTime Read(const std::uint8_t* data, std::size_t size, std::uint64_t failFrom, Reads& reads) {
  return ReadShootingTime([&](std::uint64_t offset, std::span<unsigned char> into) -> std::size_t {
    ++reads.count;
    reads.tooLarge = reads.tooLarge || into.size() > FileBytes::kBlock;
    if (offset >= failFrom) return kReadFailed;
    if (offset >= size) return 0;
    const std::size_t count = std::min<std::size_t>(into.size(), size - offset);
    std::copy_n(data + offset, count, into.data());
    return count;
  });
}

void Fail(const char* property) {
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reads reads;
  const ShootingTime time = Read(data, size, UINT64_MAX, reads);
  if (reads.count > 1 + FileBytes::kMostFurtherReads || reads.tooLarge) Fail("bounded reads");
  Reads again;
  if (Read(data, size, UINT64_MAX, again) != time) Fail("the same bytes give the same time");
  if (time.IsTaken()) {
    const std::string text = ShootingTimeText(time);
    std::string exifText = text;
    exifText[4] = exifText[7] = ':';
    if (text.size() != 19 || ShootingTimeOf(exifText, "").dateTime != time.dateTime)
      Fail("a taken time reads back from its text");
  } else if (time.dateTime != 0 || time.subSecond != 0) {
    Fail("no time carries no value");
  }
  // A cut and a failure at a point the input picks with its last bytes.
  const std::uint64_t cut = size < 2 ? 0 : (data[size - 1] | data[size - 2] << 8) % size;
  for (const bool failing : {false, true}) {
    Reads partial;
    const ShootingTime shorter =
        failing ? Read(data, size, cut, partial) : Read(data, cut, UINT64_MAX, partial);
    if (shorter.IsTaken() && shorter != time) Fail("a file cut short gives its time or none");
  }
  return 0;
}
