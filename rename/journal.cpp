/*
 * Turns a run's journal into bytes and back. The bytes are a magic followed by blocks, each with a
 * type, a length, a payload and a checksum: the plan first, then the record it keeps, the start of
 * the second pass and the end. Each later stage is encoded as a block of its own, to follow the
 * earlier ones. DecodeJournal reads the blocks in that order until one is cut short, damaged or
 * out of place; what came before still counts, as long as it includes the plan.
 */
#include "rename/journal.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fs/names.h"

namespace {

constexpr std::string_view kMagic = kRecordMagic;

enum BlockType : std::uint32_t {
  kPlanBlock = 1,
  kSecondPassBlock = 2,
  kEndBlock = 3,
  kKeptRecordBlock = 4,
  // The end mark with the renamed files' creation times.
  kEndWithTimesBlock = 5,
};

// The least room one entry of a plan takes: its place, two names of one
// character each, and its identity.
constexpr std::size_t kSmallestEntryBytes = 4 + (4 + 2) * 2 + 3 * 8;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  // Entry i is what eight shifts with the reflected CRC-32 polynomial make of the byte i, so that
  // Crc32 can take a whole byte per step.
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

class Writer {
 public:
  void U32(std::uint32_t value) {
    // The lowest byte goes first, whatever the machine's own order: 0x01020304 is written as 04 03
    // 02 01. Reader starts from the highest byte to undo this.
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>(value >> (8 * i));
  }
  void U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes_ += static_cast<char>(value >> (8 * i));
  }
  void Text(WideView text) {
    U32(static_cast<std::uint32_t>(text.size()));
    for (char16_t c : text) {
      bytes_ += static_cast<char>(c & 0xFF);
      bytes_ += static_cast<char>(c >> 8);
    }
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Reads little-endian values; once a read runs past the end, every later read
// fails too.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool U32(std::uint32_t& value) {
    if (!Take(4)) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | Byte(i);
    at_ += 4;
    return true;
  }
  bool U64(std::uint64_t& value) {
    if (!Take(8)) return false;
    value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | Byte(i);
    at_ += 8;
    return true;
  }
  bool Text(WideString& text) {
    std::uint32_t length = 0;
    // The length counts UTF-16 units. Halving what is left, rather than doubling the length,
    // cannot overflow, and the test comes before resize so that a false length takes no memory.
    // With 5 bytes left, a length of 3 is refused, as 5 / 2 is 2.
    if (!U32(length) || length > (bytes_.size() - at_) / 2) return false;
    text.resize(length);
    for (std::uint32_t i = 0; i < length; ++i)
      text[i] = static_cast<char16_t>(Byte(2 * i) | (Byte(2 * i + 1) << 8));
    at_ += 2 * std::size_t{length};
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  // at_ never passes the end, so the subtraction cannot wrap. Byte makes no test of its own and
  // relies on the caller's.
  bool Take(std::size_t count) const { return bytes_.size() - at_ >= count; }
  std::uint32_t Byte(std::size_t offset) const { return static_cast<unsigned char>(bytes_[at_ + offset]); }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::string Block(BlockType type, std::string_view payload) {
  Writer header;
  header.U32(type);
  header.U32(static_cast<std::uint32_t>(payload.size()));
  std::string block = header.Take();
  block += payload;
  Writer crc;
  // The checksum covers the type and the length as well as the payload. A payload of 5 bytes makes
  // a block of 8 + 5 + 4 = 17.
  crc.U32(Crc32(block));
  block += crc.Take();
  return block;
}

std::string IndexList(const std::vector<std::uint32_t>& indices) {
  Writer out;
  out.U32(static_cast<std::uint32_t>(indices.size()));
  for (std::uint32_t index : indices) out.U32(index);
  return out.Take();
}

bool ReadIndexList(Reader& in, std::size_t entries, std::vector<std::uint32_t>& indices) {
  std::uint32_t count = 0;
  // The count is bounded before memory is taken for it, and each index below, so a list that was
  // read whole can index the plan's entries directly.
  if (!in.U32(count) || count > entries) return false;
  indices.resize(count);
  for (std::uint32_t& index : indices) {
    if (!in.U32(index) || index >= entries) return false;
  }
  return true;
}

bool DecodeIndexList(std::string_view payload, std::size_t entries, std::vector<std::uint32_t>& indices) {
  Reader in(payload);
  return ReadIndexList(in, entries, indices) && in.AtEnd();
}

// The indices, then a time for each.
bool DecodeIndicesWithTimes(std::string_view payload, std::size_t entries,
                            std::vector<std::uint32_t>& indices, std::vector<std::uint64_t>& times) {
  Reader in(payload);
  if (!ReadIndexList(in, entries, indices)) return false;
  // The times carry no count of their own: there is one for each index, and AtEnd refuses any
  // surplus.
  times.resize(indices.size());
  for (std::uint64_t& time : times) {
    if (!in.U64(time)) return false;
  }
  return in.AtEnd();
}

// Every name of a plan is joined to the folder it names a place in, so each
// must be one plain name: a journal is read from a folder that anybody may
// have written to, and it must not reach outside that folder.
bool DecodePlan(std::string_view payload, Plan& plan) {
  Reader in(payload);
  std::uint32_t kind = 0, earlier = 0, count = 0;
  if (!in.U32(kind) || kind < 1 || kind > 3) return false;
  plan.kind = static_cast<PlanKind>(kind);
  if (!in.Text(plan.folder) || !in.Text(plan.workFolder) || !WorkFolderNumber(plan.workFolder)) return false;
  if (!in.U32(earlier) || earlier > kWorkFolderNumbers) return false;
  plan.earlierWorkFolders.resize(earlier);
  for (WideString& name : plan.earlierWorkFolders) {
    if (!in.Text(name) || !WorkFolderNumber(name)) return false;
  }
  // An entry takes at least 40 bytes, so a payload of 400 cannot hold more than 10; a greater
  // count is refused before resize.
  if (!in.U32(count) || count > payload.size() / kSmallestEntryBytes) return false;
  plan.entries.resize(count);
  for (PlanEntry& entry : plan.entries) {
    // Place 0 is the folder itself, and 1 up to `earlier` are the earlier work folders: with two
    // of them, 3 is refused.
    if (!in.U32(entry.place) || entry.place > earlier) return false;
    if (!in.Text(entry.from) || !in.Text(entry.target)) return false;
    if (!IsPlainFileName(WideView(entry.from)) || !IsPlainFileName(WideView(entry.target))) return false;
    if (!in.U64(entry.identity.fileId) || !in.U64(entry.identity.size) ||
        !in.U64(entry.identity.lastWriteTime))
      return false;
  }
  return in.AtEnd();
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  // Inverting on the way in and on the way out lets a checksum be carried on: the result for one
  // piece, passed as `crc` with the next, gives the checksum of both joined.
  crc = ~crc;
  for (char byte : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::string EncodePlan(const Plan& plan) {
  Writer out;
  out.U32(static_cast<std::uint32_t>(plan.kind));
  out.Text(plan.folder);
  out.Text(plan.workFolder);
  out.U32(static_cast<std::uint32_t>(plan.earlierWorkFolders.size()));
  for (const WideString& name : plan.earlierWorkFolders) out.Text(name);
  out.U32(static_cast<std::uint32_t>(plan.entries.size()));
  for (const PlanEntry& entry : plan.entries) {
    out.U32(entry.place);
    out.Text(entry.from);
    out.Text(entry.target);
    out.U64(entry.identity.fileId);
    out.U64(entry.identity.size);
    out.U64(entry.identity.lastWriteTime);
  }
  std::string bytes = std::string(kMagic) + Block(kPlanBlock, out.Take());
  if (!plan.keptRecord.empty()) bytes += Block(kKeptRecordBlock, plan.keptRecord);
  return bytes;
}

std::string EncodeSecondPass(const std::vector<std::uint32_t>& stayedInFirstPass) {
  return Block(kSecondPassBlock, IndexList(stayedInFirstPass));
}

std::string EncodeEnd(const std::vector<std::uint32_t>& renamed,
                      const std::vector<std::uint64_t>& createdAfterTheRun) {
  const bool anyKnown = std::any_of(createdAfterTheRun.begin(), createdAfterTheRun.end(),
                                    [](std::uint64_t time) { return time != 0; });
  // A time of 0 stands for unknown. When none is known, or the times do not match the files one
  // for one, the plain end block is written without them. One known time is enough to keep the
  // whole list, zeros included.
  if (!anyKnown || createdAfterTheRun.size() != renamed.size()) return Block(kEndBlock, IndexList(renamed));
  Writer times;
  for (std::uint64_t time : createdAfterTheRun) times.U64(time);
  return Block(kEndWithTimesBlock, IndexList(renamed) + times.Take());
}

JournalState DecodeJournal(std::string_view bytes, Journal& journal) {
  journal = Journal{};
  if (bytes.empty()) return JournalState::kNone;
  if (!bytes.starts_with(kMagic)) return JournalState::kDamaged;
  std::size_t at = kMagic.size();
  bool havePlan = false;
  // A block takes at least 12 bytes, 8 for type and length and 4 for the checksum. This also keeps
  // the subtraction in the length test from wrapping.
  while (bytes.size() - at >= 12) {
    Reader header(bytes.substr(at, 8));
    std::uint32_t type = 0, length = 0;
    header.U32(type);
    header.U32(length);
    if (length > bytes.size() - at - 12) break;
    const std::string_view block = bytes.substr(at, 8 + std::size_t{length});
    Reader tail(bytes.substr(at + 8 + length, 4));
    std::uint32_t crc = 0;
    tail.U32(crc);
    // A wrong checksum ends the reading but does not make the journal damaged: a write cut off
    // midway can leave such a tail, and the blocks before it still tell how far the run came.
    if (crc != Crc32(block)) break;
    const std::string_view payload = block.substr(8);
    // Blocks come in one order: a block out of place ends what is sound.
    if (type == kPlanBlock && !havePlan) {
      if (!DecodePlan(payload, journal.plan)) break;
      havePlan = true;
    } else if (type == kKeptRecordBlock && havePlan && journal.plan.keptRecord.empty() &&
               !journal.secondPass && !journal.ended) {
      journal.plan.keptRecord = std::string(payload);
    } else if (type == kSecondPassBlock && havePlan && !journal.secondPass && !journal.ended) {
      if (!DecodeIndexList(payload, journal.plan.entries.size(), journal.stayedInFirstPass)) break;
      // Set only once the list was read whole. A failed read can leave part of a list behind, so
      // go by the flag, not by the list.
      journal.secondPass = true;
    } else if (type == kEndBlock && havePlan && !journal.ended) {
      if (!DecodeIndexList(payload, journal.plan.entries.size(), journal.renamed)) break;
      journal.ended = true;
    } else if (type == kEndWithTimesBlock && havePlan && !journal.ended) {
      if (!DecodeIndicesWithTimes(payload, journal.plan.entries.size(), journal.renamed,
                                  journal.createdAfterTheRun))
        break;
      journal.ended = true;
    } else {
      break;
    }
    at += 12 + std::size_t{length};
  }
  if (!havePlan) {
    // DecodePlan may have filled part of the plan before it failed, so the journal is cleared and
    // the caller gets nothing half read.
    journal = Journal{};
    return JournalState::kDamaged;
  }
  return JournalState::kSound;
}
