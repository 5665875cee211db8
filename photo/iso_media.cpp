#include "photo/iso_media.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "photo/tiff_times.h"

namespace {

// Boxes looked at among the children of one box, items of the meta box.
constexpr int kMostBoxes = 64;
constexpr std::uint32_t kMostItems = 4096;
constexpr std::size_t kMostDateBytes = 64;

constexpr std::uint32_t Type(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// Big-endian numbers one after another, within [at, end); once one is not,
// the cursor stays failed.
class Cursor {
 public:
  Cursor(FileBytes& bytes, std::uint64_t at, std::uint64_t end) : bytes_(bytes), at_(at), end_(end) {}

  // A number of 0, 1, 2, 4 or 8 bytes.
  std::uint64_t Number(std::uint64_t size) {
    if (size == 0 || !ok_) return 0;
    if (size != 1 && size != 2 && size != 4 && size != 8) {
      ok_ = false;
      return 0;
    }
    std::uint64_t at = 0;
    const unsigned char* bytes = Within(at_, 0, size, end_, at) ? bytes_.At(at_, size) : nullptr;
    if (!bytes) {
      ok_ = false;
      return 0;
    }
    at_ += size;
    if (size == 1) return bytes[0];
    if (size == 2) return Get16(bytes, ByteOrder::kBig);
    if (size == 4) return Get32(bytes, ByteOrder::kBig);
    return Get64(bytes, ByteOrder::kBig);
  }
  void Skip(std::uint64_t count) {
    std::uint64_t at = 0;
    if (ok_ && Within(at_, count, 0, end_, at))
      at_ = at;
    else
      ok_ = false;
  }
  bool ok() const { return ok_; }
  std::uint64_t at() const { return at_; }

 private:
  FileBytes& bytes_;
  std::uint64_t at_;
  const std::uint64_t end_;
  bool ok_ = true;
};

struct Box {
  std::uint32_t type = 0;
  std::uint64_t content = 0;  // where what the box holds begins
  std::uint64_t end = 0;
};

// The box at `at`, which ends at or before `limit`: a size of 1 is given in
// 64 bits after the type, one of 0 runs to the limit.
bool ReadBox(FileBytes& bytes, std::uint64_t at, std::uint64_t limit, Box& box) {
  Cursor cursor(bytes, at, limit);
  const std::uint64_t size32 = cursor.Number(4);
  box.type = static_cast<std::uint32_t>(cursor.Number(4));
  std::uint64_t size = size32 == 1 ? cursor.Number(8) : size32;
  if (!cursor.ok()) return false;
  box.content = cursor.at();
  if (size == 0) {
    box.end = limit;
    return true;
  }
  return size >= box.content - at && Within(at, size, 0, limit, box.end);
}

// The first child of that type among the boxes in [at, end).
bool FindBox(FileBytes& bytes, std::uint64_t at, std::uint64_t end, std::uint32_t type, Box& found) {
  for (int i = 0; i < kMostBoxes && at < end; ++i) {
    if (!ReadBox(bytes, at, end, found)) return false;
    if (found.type == type) return true;
    at = found.end;
  }
  return false;
}

// The ID of the meta box's Exif item, from its item infos.
bool FindExifItem(FileBytes& bytes, const Box& iinf, std::uint32_t& id) {
  Cursor cursor(bytes, iinf.content, iinf.end);
  const std::uint64_t version = cursor.Number(1);
  cursor.Skip(3);
  const std::uint64_t count = cursor.Number(version == 0 ? 2 : 4);
  std::uint64_t at = cursor.at();
  for (std::uint64_t i = 0; cursor.ok() && i < count && i < kMostItems; ++i) {
    Box infe;
    if (!ReadBox(bytes, at, iinf.end, infe)) return false;
    at = infe.end;
    if (infe.type != Type("infe")) continue;
    Cursor entry(bytes, infe.content, infe.end);
    const std::uint64_t entryVersion = entry.Number(1);
    entry.Skip(3);
    // Versions 0 and 1 name no item type.
    if (entryVersion < 2) continue;
    const std::uint64_t itemId = entry.Number(entryVersion == 2 ? 2 : 4);
    entry.Skip(2);
    const std::uint64_t itemType = entry.Number(4);
    if (entry.ok() && itemType == Type("Exif")) {
      id = static_cast<std::uint32_t>(itemId);
      return true;
    }
  }
  return false;
}

// Where an item lies: in the file, or in the meta box's idat box.
struct ItemPlace {
  bool inIdat = false;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // 0: to the end of what holds it
};

// The first extent of the item from the item locations.
bool FindItemPlace(FileBytes& bytes, const Box& iloc, std::uint32_t id, ItemPlace& place) {
  Cursor cursor(bytes, iloc.content, iloc.end);
  const std::uint64_t version = cursor.Number(1);
  cursor.Skip(3);
  const std::uint64_t sizes = cursor.Number(1);
  const std::uint64_t moreSizes = cursor.Number(1);
  const std::uint64_t offsetSize = sizes >> 4;
  const std::uint64_t lengthSize = sizes & 0x0F;
  const std::uint64_t baseOffsetSize = moreSizes >> 4;
  const std::uint64_t indexSize = version >= 1 ? moreSizes & 0x0F : 0;
  const std::uint64_t count = cursor.Number(version < 2 ? 2 : 4);
  for (std::uint64_t i = 0; cursor.ok() && i < count && i < kMostItems; ++i) {
    const std::uint64_t itemId = cursor.Number(version < 2 ? 2 : 4);
    const std::uint64_t method = version >= 1 ? cursor.Number(2) & 0x0F : 0;
    cursor.Skip(2);  // the data reference
    const std::uint64_t baseOffset = cursor.Number(baseOffsetSize);
    const std::uint64_t extents = cursor.Number(2);
    if (itemId == id) {
      cursor.Number(indexSize);
      const std::uint64_t offset = cursor.Number(offsetSize);
      place.length = cursor.Number(lengthSize);
      // An item built from other items is not read.
      if (!cursor.ok() || extents == 0 || method > 1 || offset > UINT64_MAX - baseOffset) return false;
      place.inIdat = method == 1;
      place.offset = baseOffset + offset;
      return true;
    }
    for (std::uint64_t e = 0; e < extents && cursor.ok(); ++e)
      cursor.Skip(indexSize + offsetSize + lengthSize);
  }
  return false;
}

// HEIF: the meta box, its Exif item, and where the item says its TIFF
// structure begins.
ShootingTime ReadHeif(FileBytes& bytes, const Box& meta) {
  const std::uint64_t children = meta.content + 4;  // a full box: version and flags first
  Box iinf, iloc;
  if (!FindBox(bytes, children, meta.end, Type("iinf"), iinf)) return {};
  std::uint32_t id = 0;
  if (!FindExifItem(bytes, iinf, id)) return {};
  ItemPlace place;
  if (!FindBox(bytes, children, meta.end, Type("iloc"), iloc) || !FindItemPlace(bytes, iloc, id, place))
    return kUnreadableTime;
  std::uint64_t start = 0;
  std::uint64_t limit = UINT64_MAX;
  if (place.inIdat) {
    Box idat;
    if (!FindBox(bytes, children, meta.end, Type("idat"), idat)) return kUnreadableTime;
    limit = idat.end;
    if (!Within(idat.content, place.offset, 0, limit, start)) return kUnreadableTime;
  } else {
    start = place.offset;
  }
  if (place.length != 0 && !Within(start, place.length, 0, limit, limit)) return kUnreadableTime;
  Cursor item(bytes, start, limit);
  const std::uint64_t headerOffset = item.Number(4);
  std::uint64_t tiff = 0;
  if (!item.ok() || !Within(item.at(), headerOffset, 0, limit, tiff)) return kUnreadableTime;
  return ReadTiffShootingTime(bytes, tiff, limit);
}

// The index (from 1) of the key in a QuickTime keys box; 0 when it is not
// there.
std::uint32_t KeyIndex(FileBytes& bytes, const Box& keys, std::string_view key) {
  Cursor head(bytes, keys.content, keys.end);
  head.Skip(4);  // version and flags
  const std::uint64_t count = head.Number(4);
  std::uint64_t at = head.at();
  for (std::uint64_t i = 0; head.ok() && i < count && i < kMostItems; ++i) {
    Cursor entry(bytes, at, keys.end);
    const std::uint64_t size = entry.Number(4);
    const std::uint64_t space = entry.Number(4);
    if (!entry.ok() || size < 8) return 0;
    if (space == Type("mdta") && size - 8 == key.size()) {
      const unsigned char* name = bytes.At(entry.at(), key.size());
      if (name && std::memcmp(name, key.data(), key.size()) == 0) return static_cast<std::uint32_t>(i + 1);
    }
    if (!Within(at, size, 0, keys.end, at)) return 0;
  }
  return 0;
}

// The text of the value of key `index` in an ilst box.
bool ItemText(FileBytes& bytes, const Box& ilst, std::uint32_t index, std::string& text) {
  Box item, data;
  if (!FindBox(bytes, ilst.content, ilst.end, index, item) ||
      !FindBox(bytes, item.content, item.end, Type("data"), data))
    return false;
  // The value's type and locale come first; a date is a text of 20-odd bytes.
  std::uint64_t at = 0;
  if (!Within(data.content, 8, 0, data.end, at)) return false;
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(data.end - at, kMostDateBytes));
  const unsigned char* value = bytes.At(at, size);
  if (!value) return false;
  text.assign(reinterpret_cast<const char*>(value), size);
  return true;
}

// QuickTime and MP4 as phones and cameras write them: the local time of the
// shot with its zone ("2026-05-01T10:20:30+0900"), in the movie's metadata
// under com.apple.quicktime.creationdate.  The movie header's own times are
// the universal time of the encoding, not the local time of the shot.
ShootingTime ReadMovie(FileBytes& bytes, const Box& moov) {
  Box meta;
  if (!FindBox(bytes, moov.content, moov.end, Type("meta"), meta)) return {};
  // QuickTime's meta box holds its boxes at once; ISO's begins with a
  // version and flags.
  Box first;
  std::uint64_t children = meta.content;
  if (!ReadBox(bytes, children, meta.end, first) || first.type != Type("hdlr")) children += 4;
  Box keys, ilst;
  if (!FindBox(bytes, children, meta.end, Type("keys"), keys)) return {};
  const std::uint32_t index = KeyIndex(bytes, keys, "com.apple.quicktime.creationdate");
  if (index == 0) return {};
  std::string text;
  if (!FindBox(bytes, children, meta.end, Type("ilst"), ilst) || !ItemText(bytes, ilst, index, text))
    return kUnreadableTime;
  return ShootingTimeOf(text, "");
}

// The boxes a QuickTime movie may begin with, where it has no ftyp box.
bool IsMovieBox(const unsigned char* type) {
  for (const char* name : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
    if (std::memcmp(type, name, 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsIsoMediaHeader(const unsigned char* bytes, std::size_t size) {
  return size >= 8 && (std::memcmp(bytes + 4, "ftyp", 4) == 0 || IsMovieBox(bytes + 4));
}

// The file's boxes up to its meta box (HEIF) or its movie box (QuickTime,
// MP4), which may follow the media data.
ShootingTime ReadIsoMediaShootingTime(FileBytes& bytes) {
  std::uint64_t at = 0;
  for (int i = 0; i < kMostBoxes; ++i) {
    Box box;
    if (!ReadBox(bytes, at, UINT64_MAX, box)) return i == 0 ? ShootingTime{} : kUnreadableTime;
    if (box.type == Type("meta")) return ReadHeif(bytes, box);
    if (box.type == Type("moov")) return ReadMovie(bytes, box);
    if (box.end == UINT64_MAX) return {};
    at = box.end;
  }
  return {};
}
