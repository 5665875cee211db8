// The reader over real files' starts: each format, both byte orders, the
// EXIF block after other segments, the reasons for no time; and the same
// files cut short, or with a fault put into their structure (offsets past the
// end, IFD loops, counts that overflow), which give no time and read little.

#include "photo/read_shooting_time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/photo/sample_files.h"

namespace {

using photo_test::BytesFile;
using photo_test::SampleBytes;

// Runs the reader over bytes held in memory. BytesFile keeps a list of the reads made through its
// reader, so the count is taken only after ReadShootingTime has returned; a test that doesn't care
// about the cost leaves `reads` null.
ShootingTime Read(const std::string& bytes, std::size_t* reads = nullptr) {
  BytesFile file(bytes);
  const ShootingTime time = ReadShootingTime(file.Reader());
  if (reads) *reads = file.Reads().size();
  return time;
}

constexpr ShootingTimeKind kTaken = ShootingTimeKind::kTaken;
constexpr ShootingTimeKind kNone = ShootingTimeKind::kNone;
constexpr ShootingTimeKind kUnreadable = ShootingTimeKind::kUnreadable;
constexpr ShootingTimeKind kOutOfRange = ShootingTimeKind::kOutOfRange;

// One row of the sample table. `text` is empty whenever the kind is not kTaken, and `subSecond` is
// 0 there, so a reader that leaves half a date behind in a time it rejects fails the row.
struct SampleCase {
  const char* file;
  ShootingTimeKind kind;
  const char* text;
  std::uint32_t subSecond;
  std::size_t reads;  // how many reads it may cost
};

const SampleCase kSamples[] = {
    {"jpeg-ii.jpg", kTaken, "2026/05/01 10:20:30", 250000000, 1},
    {"jpeg-mm.jpg", kTaken, "2025/12/31 23:59:59", 500000000, 1},
    // After an ICC profile, and after an XMP block, which is an APP1 too.
    {"jpeg-icc.jpg", kTaken, "2026/05/01 10:20:30", 0, 1},
    {"jpeg-xmp-first.jpg", kTaken, "2026/05/01 10:20:30", 0, 1},
    // After a comment that puts it past the first 4 KiB: one read more.
    {"jpeg-far.jpg", kTaken, "2026/05/01 10:20:30", 7000000, 2},
    // DateTime only, with its own sub-second digits; both: the original.
    {"jpeg-modify-only.jpg", kTaken, "2024/02/29 08:00:00", 123000000, 1},
    {"jpeg-both.jpg", kTaken, "2026/05/01 10:20:30", 0, 1},
    {"jpeg-plain.jpg", kNone, "", 0, 1},
    {"jpeg-no-date.jpg", kNone, "", 0, 1},
    {"jpeg-zero.jpg", kNone, "", 0, 1},
    {"jpeg-blank.jpg", kNone, "", 0, 1},
    {"jpeg-month-13.jpg", kOutOfRange, "", 0, 1},
    {"jpeg-day-32.jpg", kOutOfRange, "", 0, 1},
    {"jpeg-feb-29.jpg", kOutOfRange, "", 0, 1},
    {"jpeg-hour-24.jpg", kOutOfRange, "", 0, 1},
    {"jpeg-year-0.jpg", kOutOfRange, "", 0, 1},
    {"jpeg-letters.jpg", kOutOfRange, "", 0, 1},
    {"tiff-ii.tif", kTaken, "2026/05/01 10:20:30", 500000000, 1},
    {"tiff-mm.tif", kTaken, "2026/05/01 10:20:30", 500000000, 1},
    {"raw-cr2.cr2", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-nef.nef", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-arw.arw", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-dng.dng", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-pef.pef", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-srw.srw", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-orf.orf", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-orf-mmor.orf", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-orf-iirs.orf", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"raw-rw2.rw2", kTaken, "2026/05/01 10:20:30", 420000000, 1},
    {"png-exif.png", kTaken, "2026/05/01 10:20:30", 900000000, 1},
    {"png-plain.png", kNone, "", 0, 1},
    {"heic.heic", kTaken, "2026/05/01 10:20:30", 100000000, 1},
    // The local time of the shot, its zone aside; the movie box after 8 KB of
    // media data costs one read more.
    {"movie.mov", kTaken, "2026/05/01 10:20:30", 0, 1},
    {"movie-media-first.mp4", kTaken, "2025/08/15 06:30:00", 0, 2},
    {"movie-universal-only.mp4", kNone, "", 0, 1},
    {"movie-no-file-type.mov", kTaken, "2026/05/01 10:20:30", 0, 1},
    {"notes.txt", kNone, "", 0, 1},
    {"empty.jpg", kNone, "", 0, 1},
};

TEST(ReadShootingTime, EachSample) {
  for (const SampleCase& c : kSamples) {
    const std::string bytes = SampleBytes(c.file);
    // A sample that was not made comes back empty, and empty input reads as kNone, so without this
    // check the rows that expect kNone would pass with no file at all. Only empty.jpg is meant to
    // have no bytes.
    ASSERT_TRUE(!bytes.empty() || std::string(c.file) == "empty.jpg") << c.file << " was not made";
    std::size_t reads = 0;
    const ShootingTime time = Read(bytes, &reads);
    EXPECT_EQ(time.kind, c.kind) << c.file;
    EXPECT_EQ(ShootingTimeText(time), c.text) << c.file;
    EXPECT_EQ(time.subSecond, c.subSecond) << c.file;
    // An upper limit, not an exact count: a reader that gets by with fewer reads still passes, one
    // that needs an extra read for the same file does not.
    EXPECT_LE(reads, c.reads) << c.file;
  }
}

// Every sample cut after each byte of its first 4 KiB (and a little more):
// a cut file gives the whole file's time or none, never another; and from
// the first length that holds all the reader needs on, always that time.
TEST(ReadShootingTime, FilesCutAtEveryByte) {
  for (const SampleCase& c : kSamples) {
    const std::string bytes = SampleBytes(c.file);
    const ShootingTime whole = Read(bytes);
    // Going 512 bytes past the first block puts cuts on both sides of the block's edge, where the
    // reader has to go from one read to a second. Smaller files are cut at each length from 0 up
    // to their full size.
    const std::size_t most = std::min<std::size_t>(bytes.size(), FileBytes::kBlock + 512);
    bool takenBefore = false;
    for (std::size_t length = 0; length <= most; ++length) {
      const ShootingTime cut = Read(bytes.substr(0, length));
      if (cut.IsTaken()) {
        // Compares the whole ShootingTime, not just its text, so a cut that loses only the
        // sub-second digits may not pass as a time with other digits.
        EXPECT_EQ(cut, whole) << c.file << " cut at " << length;
        takenBefore = true;
      } else {
        // Once some length has given the time, each longer one must give it too: bytes added at
        // the end may not turn a readable file into one without a time.
        EXPECT_FALSE(takenBefore) << c.file << " cut at " << length << " lost the time it had";
        // Half a date must not be judged as a wrong date. A cut may report kOutOfRange only if the
        // uncut file does so as well; otherwise it has to be kNone or kUnreadable.
        if (cut.kind == kOutOfRange) {
          EXPECT_EQ(whole.kind, kOutOfRange) << c.file << " cut at " << length;
        }
      }
    }
    // Only if the loop got as far as the uncut file can its outcome be held against `whole`. In
    // movie-media-first.mp4 the movie box comes after 8 KB of media data, so no cut tried here
    // reaches it, though the whole file has a time.
    if (bytes.size() <= most) {
      EXPECT_EQ(takenBefore, whole.IsTaken()) << c.file;
    }
  }
}

// Segments that each lead a block further in: the reads a file may cost are
// spent before the EXIF block is reached.
TEST(ReadShootingTime, AFileCostsABoundedNumberOfReads) {
  std::string jpeg = SampleBytes("jpeg-ii.jpg");
  std::string comments;
  // The length 0x1388 is 5000 and counts its own two bytes, hence 4998 bytes of text. With the
  // marker a comment takes 5002 bytes, more than a block, so the next marker is never in the block
  // that held the last one. Twenty of them have to outnumber kMostFurtherReads, or the EXIF block
  // would be reached after all.
  for (int i = 0; i < 20; ++i) comments += "\xFF\xFE\x13\x88" + std::string(5000 - 2, 'c');
  // Offset 2 is just behind the start-of-image marker FF D8, so the comments come before all of
  // the file's own segments.
  jpeg.insert(2, comments);
  BytesFile file(jpeg);
  EXPECT_EQ(ReadShootingTime(file.Reader()).kind, kUnreadable);
  // An exact count: the first read and then the full allowance. Together with the limit on each
  // read's size below, it also bounds the bytes taken from a file, however long the file is.
  EXPECT_EQ(file.Reads().size(), 1u + FileBytes::kMostFurtherReads);
  for (const BytesFile::Read& read : file.Reads()) EXPECT_LE(read.count, FileBytes::kBlock);
}

TEST(ReadShootingTime, AFailedReadGivesUnreadable) {
  const std::string jpeg = SampleBytes("jpeg-far.jpg");
  BytesFile atOnce(jpeg);
  atOnce.FailFrom(0);
  EXPECT_EQ(ReadShootingTime(atOnce.Reader()).kind, kUnreadable);
  // The EXIF block lies past the first block.
  BytesFile later(jpeg);
  // The first block still reads well here and the EXIF block is simply not in it. The failure of
  // the second read must come out as kUnreadable, not as kNone, which would claim that the file
  // has no time.
  later.FailFrom(FileBytes::kBlock);
  EXPECT_EQ(ReadShootingTime(later.Reader()).kind, kUnreadable);
}

// Segments put before the EXIF block of a JPEG: the markers that have no
// length are stepped over, as are an empty segment and a segment other than
// APP1 that begins like an EXIF block; a length too short to hold itself
// makes the file unreadable.
TEST(ReadShootingTime, SegmentsBeforeTheExifBlock) {
  const struct {
    const char* what;
    // Built with an explicit length, since the bytes hold NULs that would end a plain literal
    // early. In the APP2 case the length 0x10 is 16: two for itself, six for the EXIF mark, eight
    // of filling; the marker makes it 18. Its literal is split after \x10 because the E of Exif is
    // a hex digit and would be taken into the escape.
    std::string segments;
    ShootingTimeKind kind;
  } kCases[] = {
      {"a marker of fill bytes", std::string("\xFF\xFF\xFF\xE2\x00\x02", 6), kTaken},
      {"the markers without a length", std::string("\xFF\x01\xFF\xD8\xFF\xD0\xFF\xD7", 8), kTaken},
      {"an empty segment", std::string("\xFF\xE2\x00\x02", 4), kTaken},
      {"an APP2 segment that begins like an EXIF block",
       std::string("\xFF\xE2\x00\x10"
                   "Exif\0\0"
                   "XXXXXXXX",
                   18),
       kTaken},
      {"a segment of length 1", std::string("\xFF\xE2\x00\x01", 4), kUnreadable},
      {"a segment of length 0", std::string("\xFF\xE2\x00\x00", 4), kUnreadable},
  };
  for (const auto& c : kCases) {
    std::string jpeg = SampleBytes("jpeg-ii.jpg");
    // The sample alone gives kTaken, so whatever differs in the outcome comes from the segments
    // put in right behind the start-of-image marker.
    jpeg.insert(2, c.segments);
    const ShootingTime time = Read(jpeg);
    EXPECT_EQ(time.kind, c.kind) << c.what;
    if (c.kind == kTaken) {
      EXPECT_EQ(ShootingTimeText(time), "2026/05/01 10:20:30") << c.what;
    }
  }
}

// --- Faults put into real files ---

// Where the entry of a tag lies in the IFD at ifd of a TIFF structure at
// start; npos when there is none.
std::size_t EntryOf(const std::string& bytes, std::size_t start, std::size_t ifd, std::uint16_t tag) {
  const ByteOrder order = bytes[start] == 'I' ? ByteOrder::kLittle : ByteOrder::kBig;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  // `ifd` counts from the start of the TIFF structure, as offsets inside a TIFF do, while the
  // result counts from the start of `bytes`. The count and the entries are read as they stand, so
  // the IFD must still be intact when this is called.
  const std::size_t count = Get16(at + start + ifd, order);
  for (std::size_t i = 0; i < count; ++i) {
    // Two bytes of count come first, then entries of 12 bytes each. With start 0 and an IFD at 8,
    // the third entry (i = 2) is at 8 + 2 + 24 = 34.
    const std::size_t entry = start + ifd + 2 + 12 * i;
    if (Get16(at + entry, order) == tag) return entry;
  }
  // The fault cases add 2, 4 or 8 to the result straight away, so a case may only ask for a tag
  // that its sample holds.
  return std::string::npos;
}

// A private copy of a sample with setters that write in the file's own byte order, so one fault
// works on II and MM files alike. Get, Put and Put16 take offsets from the start of the file, and
// Entry returns such an offset; Ifd0 and ExifIfd return offsets from the start of the TIFF
// structure. In a JPEG the two differ by Start(), which must be added; in a TIFF file Start() is
// 0.
class TiffFault {
 public:
  // A sample whose TIFF structure begins at `start`.
  TiffFault(const std::string& file, std::size_t start) : bytes_(SampleBytes(file)), start_(start) {
    // Kept from the undamaged file, so that Put and Put16 go on writing in the right order even
    // when a fault changes the byte order mark itself.
    order_ = bytes_[start] == 'I' ? ByteOrder::kLittle : ByteOrder::kBig;
  }
  std::uint32_t Get(std::size_t at) const {
    return Get32(reinterpret_cast<const unsigned char*>(bytes_.data()) + at, order_);
  }
  // Overwrites four bytes in place, so nothing moves and the structure's other offsets stay valid.
  // In a big-endian file the shifts run 24, 16, 8, 0: 0x00100000 is written as 00 10 00 00.
  void Put(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = order_ == ByteOrder::kLittle ? 8 * i : 8 * (3 - i);
      bytes_[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> shift & 0xFF);
    }
  }
  // The byte order case writes 0x4949 ^ 0x0100 = 0x4849 through this. In a little-endian file that
  // becomes 49 48, so the mark II turns into IH: its first byte still looks right and only the
  // second is wrong.
  void Put16(std::size_t at, std::uint16_t value) {
    bytes_[at] = static_cast<char>(order_ == ByteOrder::kLittle ? value & 0xFF : value >> 8);
    bytes_[at + 1] = static_cast<char>(order_ == ByteOrder::kLittle ? value >> 8 : value & 0xFF);
  }
  std::size_t Ifd0() const { return Get(start_ + 4); }
  std::size_t Entry(std::size_t ifd, std::uint16_t tag) const { return EntryOf(bytes_, start_, ifd, tag); }
  // An IFD entry is a tag (2 bytes), a type (2), a count (4) and a value or offset (4). That is
  // why the pointer is read at + 8 here, and why the faults write at + 2 for a type and at + 4 for
  // a count.
  std::size_t ExifIfd() const { return Get(Entry(Ifd0(), 0x8769) + 8); }
  std::size_t Start() const { return start_; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::size_t start_;
  ByteOrder order_;
};

// Where a JPEG's EXIF block begins: after "Exif\0\0".
std::size_t ExifStart(const std::string& jpeg) { return jpeg.find(std::string("Exif\0\0", 6)) + 6; }

TEST(ReadShootingTime, FaultsInTheTiffStructure) {
  struct Case {
    const char* what;
    const char* file;
    // A plain function pointer is enough because the lambdas capture nothing; all they need to
    // know about the file they ask of the TiffFault.
    void (*fault)(TiffFault&);
    ShootingTimeKind kind;
  };
  const Case kCases[] = {
      {"IFD0 past the end", "tiff-mm.tif", [](TiffFault& f) { f.Put(f.Start() + 4, 0x00100000); },
       kUnreadable},
      {"IFD0 at the last offset", "tiff-ii.tif", [](TiffFault& f) { f.Put(f.Start() + 4, 0xFFFFFFFF); },
       kUnreadable},
      {"IFD0 past the EXIF block", "jpeg-ii.jpg",
       [](TiffFault& f) { f.Put(f.Start() + 4, static_cast<std::uint32_t>(f.Bytes().size())); }, kUnreadable},
      {"Exif IFD past the end", "jpeg-mm.jpg",
       [](TiffFault& f) { f.Put(f.Entry(f.Ifd0(), 0x8769) + 8, 0xFFFFFFF0); }, kUnreadable},
      {"Exif IFD is IFD0", "jpeg-ii.jpg",
       [](TiffFault& f) { f.Put(f.Entry(f.Ifd0(), 0x8769) + 8, static_cast<std::uint32_t>(f.Ifd0())); },
       kNone},
      {"IFD0 is the next IFD of itself", "tiff-ii.tif",
       [](TiffFault& f) {
         const std::size_t ifd = f.Ifd0();
         // The low byte of a little-endian count, which serves for an IFD of fewer than 256
         // entries. The link to the next IFD follows the last entry: for an IFD at 8 with 3
         // entries, at 8 + 2 + 36 = 46. Pointing it at its own IFD would trap a reader that
         // follows the chain without end.
         const std::size_t count = f.Bytes()[ifd] & 0xFF;
         f.Put(ifd + 2 + 12 * count, static_cast<std::uint32_t>(ifd));
       },
       kTaken},
      {"the Exif IFD points back to IFD0", "jpeg-ii.jpg",
       [](TiffFault& f) {
         // Turns the first entry of the Exif IFD into another Exif pointer (type 4, one value)
         // that leads back to IFD0, which closes a ring of the two IFDs. `entry` counts from the
         // TIFF structure, so each write adds Start(). The date must survive the overwriting, as
         // the case still expects it.
         const std::size_t entry = f.ExifIfd() + 2;
         f.Put16(f.Start() + entry, 0x8769);
         f.Put16(f.Start() + entry + 2, 4);
         f.Put(f.Start() + entry + 4, 1);
         f.Put(f.Start() + entry + 8, static_cast<std::uint32_t>(f.Ifd0()));
       },
       kTaken},
      {"a date with a count of 2^32-1", "tiff-mm.tif",
       [](TiffFault& f) { f.Put(f.Entry(f.ExifIfd(), 0x9003) + 4, 0xFFFFFFFF); }, kTaken},
      {"a date at the last offset", "tiff-mm.tif",
       [](TiffFault& f) { f.Put(f.Entry(f.ExifIfd(), 0x9003) + 8, 0xFFFFFFFF); }, kUnreadable},
      // Into the file's tables, which follow the EXIF block.
      {"a date past the EXIF block", "jpeg-ii.jpg",
       [](TiffFault& f) {
         // An offset from the TIFF structure to 40 bytes before the end of the file. A date of 20
         // bytes fits there, so checking against the file's size would let it through; only the
         // end of the EXIF block rules it out.
         f.Put(f.Entry(f.ExifIfd(), 0x9003) + 8,
               static_cast<std::uint32_t>(f.Bytes().size() - f.Start() - 40));
       },
       kUnreadable},
      {"a date of the wrong type", "tiff-ii.tif",
       [](TiffFault& f) { f.Put16(f.Entry(f.ExifIfd(), 0x9003) + 2, 3); }, kUnreadable},
      {"a sub-second past the end keeps the seconds", "tiff-mm.tif",
       [](TiffFault& f) {
         // A value of up to four bytes stands in the entry itself and has no offset. Raising the
         // count to 10 makes the field at + 8 an offset, which the next line then sends past the
         // end.
         f.Put(f.Entry(f.ExifIfd(), 0x9291) + 4, 10);
         f.Put(f.Entry(f.ExifIfd(), 0x9291) + 8, 0xFFFFFFF0);
       },
       kTaken},
      {"an IFD0 of 65535 entries", "tiff-ii.tif", [](TiffFault& f) { f.Put16(f.Ifd0(), 0xFFFF); },
       kUnreadable},
      {"an Exif IFD of 65535 entries", "jpeg-ii.jpg",
       [](TiffFault& f) { f.Put16(f.Start() + f.ExifIfd(), 0xFFFF); }, kUnreadable},
      {"an Exif pointer of two values", "jpeg-ii.jpg",
       [](TiffFault& f) { f.Put(f.Entry(f.Ifd0(), 0x8769) + 4, 2); }, kUnreadable},
      {"an unknown byte order", "tiff-ii.tif", [](TiffFault& f) { f.Put16(f.Start(), 0x4949 ^ 0x0100); },
       kNone},
  };
  for (const Case& c : kCases) {
    const std::string file = c.file;
    const bool jpeg = file.ends_with(".jpg");
    // The EXIF block is located in an undamaged sample before any fault is applied; a TIFF file is
    // its own structure and begins at 0.
    TiffFault fault(file, jpeg ? ExifStart(SampleBytes(file)) : 0);
    c.fault(fault);
    std::size_t reads = 0;
    const ShootingTime time = Read(fault.Bytes(), &reads);
    EXPECT_EQ(time.kind, c.kind) << c.what;
    // One text serves for the whole table because each kTaken case uses a sample with this date.
    // jpeg-mm.jpg has another date, so it can only stand in cases that expect no time.
    if (c.kind == kTaken) {
      EXPECT_EQ(ShootingTimeText(time), "2026/05/01 10:20:30") << c.what;
    }
    // Damaged offsets and loops get no larger allowance: a reader that goes round in a ring by
    // reading again and again would go over it.
    EXPECT_LE(reads, 1u + FileBytes::kMostFurtherReads) << c.what;
  }
}

// Puts a big-endian number of 2 or 4 bytes at `at`.
void PutBig(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  // The containers' numbers are big-endian whatever the byte order of the TIFF structure inside
  // them. For size 2 the shifts are 8 and 0, so 0xFFF0 is written as FF F0.
  for (int i = 0; i < size; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * (size - 1 - i)) & 0xFF);
}

// The APP1 of EXIF's marker.
std::size_t App1Of(const std::string& jpeg) { return ExifStart(jpeg) - 6 - 4; }

TEST(ReadShootingTime, FaultsInTheContainers) {
  struct Case {
    const char* what;
    const char* file;
    // Works on the bare bytes rather than on a TiffFault, since some of these faults insert bytes
    // and so move what comes after them.
    void (*fault)(std::string&);
    ShootingTimeKind kind;
  };
  // The places written to follow from the formats. A JPEG's APP0 has its length at 4, after two
  // markers of two bytes; a PNG's first chunk length is at 8, after the signature; a PNG chunk's
  // length and a HEIF or movie box's size both stand in the four bytes before the type, hence the
  // - 4 after each find.
  const Case kCases[] = {
      {"an APP1 of length 1", "jpeg-ii.jpg", [](std::string& b) { PutBig(b, App1Of(b) + 2, 1, 2); },
       kUnreadable},
      {"an APP0 that runs past the end", "jpeg-ii.jpg", [](std::string& b) { PutBig(b, 4, 0xFFF0, 2); },
       kUnreadable},
      {"a segment without its marker", "jpeg-ii.jpg", [](std::string& b) { b[App1Of(b)] = 0x00; },
       kUnreadable},
      {"fill bytes before the APP1", "jpeg-ii.jpg",
       [](std::string& b) { b.insert(App1Of(b), "\xFF\xFF\xFF"); }, kTaken},
      {"sixty-four comments before the APP1", "jpeg-ii.jpg",
       [](std::string& b) {
         std::string comments;
         // Each comment has length 3, two bytes for the length and one x, and takes 5 bytes. All
         // 64 come to 320 bytes, far less than a block, so it is the number of segments and not
         // the cost in reads that ends the search, and it ends with kNone.
         for (int i = 0; i < 64; ++i) comments += std::string("\xFF\xFE\x00\x03x", 5);
         b.insert(2, comments);
       },
       kNone},
      {"the image data before the APP1", "jpeg-ii.jpg",
       [](std::string& b) { b.insert(2, std::string("\xFF\xDA\x00\x02", 4)); }, kNone},
      {"an APP1 of another kind", "jpeg-ii.jpg", [](std::string& b) { b[App1Of(b) + 4] = 'X'; }, kNone},
      {"a PNG chunk that runs past the end", "png-exif.png",
       [](std::string& b) { PutBig(b, 8, 0xFFFFFFFF, 4); }, kUnreadable},
      {"an eXIf chunk of 2^32-1 bytes", "png-exif.png",
       [](std::string& b) { PutBig(b, b.find("eXIf") - 4, 0xFFFFFFFF, 4); }, kTaken},
      {"an eXIf chunk that begins as an APP1 does", "png-exif.png",
       [](std::string& b) {
         const std::size_t chunk = b.find("eXIf") - 4;
         // Only the two low bytes of the length are read, so the chunk must be shorter than 64
         // KiB. The mask keeps a char above 0x7F from being sign-extended.
         const std::uint32_t length = static_cast<std::uint32_t>(b[chunk + 3] & 0xFF) |
                                      static_cast<std::uint32_t>(b[chunk + 2] & 0xFF) << 8;
         b.insert(chunk + 8, std::string("Exif\0\0", 6));
         // The length grows by the six bytes put in, so that the chunk still ends where the next
         // begins. The chunk's checksum is not redone, and the case expects the time all the same.
         PutBig(b, chunk, length + 6, 4);
       },
       kTaken},
      {"an eXIf chunk after the image data", "png-exif.png",
       [](std::string& b) { std::memcpy(b.data() + b.find("eXIf"), "IDAT", 4); }, kNone},
      {"a HEIF Exif item whose TIFF header lies past it", "heic.heic",
       [](std::string& b) { PutBig(b, b.find(std::string("Exif\0\0", 6)) - 4, 0xFFFFFFF0, 4); }, kUnreadable},
      {"a HEIF without an Exif item", "heic.heic",
       [](std::string& b) { std::memcpy(b.data() + b.find(std::string("Exif\0", 5)), "Exiv", 4); }, kNone},
      // The Exif item is not among them, so every one of them is looked at.
      {"a HEIF item location table of 65535 items", "heic.heic",
       [](std::string& b) {
         // After the type come four bytes of version and flags and two that give field sizes; then
         // the item count, set here to 65535.
         PutBig(b, b.find("iloc") + 4 + 4 + 2, 0xFFFF, 2);
         // The item's number stands four bytes before its type in the item's own entry. The first
         // match has to be that entry and not the EXIF data, which begins with the same five
         // bytes.
         PutBig(b, b.find(std::string("Exif\0", 5)) - 4, 99, 2);
       },
       kUnreadable},
      {"a HEIF meta box of 2^32-1 bytes", "heic.heic",
       [](std::string& b) { PutBig(b, b.find("meta") - 4, 0xFFFFFFFF, 4); }, kTaken},
      {"a HEIF meta box of 64-bit size", "heic.heic",
       [](std::string& b) { PutBig(b, b.find("meta") - 4, 1, 4); }, kNone},
      {"a HEIF box smaller than its header", "heic.heic", [](std::string& b) { PutBig(b, 0, 4, 4); }, kNone},
      {"a movie whose media data runs to the end", "movie-media-first.mp4",
       [](std::string& b) { PutBig(b, b.find("mdat") - 4, 0, 4); }, kNone},
      {"a movie whose media data has a 64-bit size past the end", "movie-media-first.mp4",
       [](std::string& b) {
         const std::size_t mdat = b.find("mdat");
         // A size of 1 says that the real size is a 64-bit number after the type. The next write
         // sets its upper half, which makes the box nearly 2^63 bytes long whatever the lower half
         // holds.
         PutBig(b, mdat - 4, 1, 4);
         PutBig(b, mdat + 4, 0x7FFFFFFF, 4);
       },
       kUnreadable},
      {"a movie's keys that count 2^32-1, none of them the date", "movie.mov",
       [](std::string& b) {
         // The count follows the type and four bytes of version and flags. Since the changed
         // letter below leaves no key that matches, the search goes on past the last real key, and
         // the end of the box has to stop it, not the count.
         PutBig(b, b.find("keys") + 8, 0xFFFFFFFF, 4);
         b[b.find("creationdate")] = 'C';
       },
       kNone},
      {"a movie's key of size 0", "movie.mov", [](std::string& b) { PutBig(b, b.find("keys") + 12, 0, 4); },
       kNone},
      {"a movie without the item its key names", "movie.mov",
       [](std::string& b) { PutBig(b, b.find("ilst") + 8, 2, 4); }, kUnreadable},
  };
  for (const Case& c : kCases) {
    // A fresh copy for each case, so that no fault carries over into the next.
    std::string bytes = SampleBytes(c.file);
    c.fault(bytes);
    std::size_t reads = 0;
    const ShootingTime time = Read(bytes, &reads);
    EXPECT_EQ(time.kind, c.kind) << c.what;
    if (c.kind == kTaken) {
      EXPECT_EQ(ShootingTimeText(time), "2026/05/01 10:20:30") << c.what;
    }
    EXPECT_LE(reads, 1u + FileBytes::kMostFurtherReads) << c.what;
  }
}

}  // namespace
