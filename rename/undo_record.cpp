#include "rename/undo_record.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "rename/journal.h"

namespace {

// "VorelU3\n", then per folder, newest first: the folder's length in UTF-16
// units, the folder, its identity (the volume and its number there, 8 bytes
// each), the stamp (8 bytes), the journal's length in bytes,
// the journal (none for a run forgotten), and the CRC-32 of all these.
// Reading stops at the first that is not sound.  The earlier forms lack the
// identity (the second form) and the stamp too (the first form, whose order
// gives the stamps).
constexpr std::string_view kMagic("VorelU3\n", 8);
constexpr std::string_view kMagicWithoutIdentities("VorelU2\n", 8);
constexpr std::string_view kMagicWithoutStamps("VorelU1\n", 8);

// The hold's file beside the record.
constexpr char16_t kHoldSuffix[] = u".hold";

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(value >> (8 * i));
}

bool GetU32(std::string_view bytes, std::size_t& at, std::uint32_t& value) {
  if (bytes.size() - at < 4) return false;
  value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  at += 4;
  return true;
}

bool GetU64(std::string_view bytes, std::size_t& at, std::uint64_t& value) {
  std::uint32_t low = 0, high = 0;
  if (bytes.size() - at < 8 || !GetU32(bytes, at, low) || !GetU32(bytes, at, high)) return false;
  value = (std::uint64_t{high} << 32) | low;
  return true;
}

auto IsFor(const auto& run) {
  return [&run](const auto& other) { return run.IsOf(other); };
}

}  // namespace

bool UndoRecord::Run::IsOf(const Run& other) const {
  if (identity.known() && other.identity.known()) return identity == other.identity;
  return folder == other.folder;
}

UndoRecord::UndoRecord(FileSystem& fileSystem, WideString path) : fs_(fileSystem), path_(std::move(path)) {}

UndoRecord::Run UndoRecord::RunOf(const WideString& folder, std::string journal) {
  Run run{fs_.FoldCase(folder), {}, std::move(journal), 0};
  if (!fs_.IdentifyFolder(folder, run.identity)) run.identity = {};
  return run;
}

std::vector<UndoRecord::Run> UndoRecord::ReadTheFile() {
  std::vector<Run> runs;
  unreadable_ = false;
  std::string bytes;
  if (path_.empty()) return runs;
  if (!fs_.ReadRecord(path_, bytes)) {
    unreadable_ = !IsNotFoundError(fs_.LastError());
    return runs;
  }
  const bool identified = bytes.starts_with(kMagic);
  const bool stamped = identified || bytes.starts_with(kMagicWithoutIdentities);
  if (!stamped && !bytes.starts_with(kMagicWithoutStamps)) {
    unreadable_ = true;
    return runs;
  }
  std::size_t at = kMagic.size();
  // Where the entries that are sound end.
  std::size_t sound = at;
  while (at < bytes.size() && runs.size() < kMostFolders) {
    const std::size_t start = at;
    std::uint32_t units = 0, length = 0, crc = 0;
    if (!GetU32(bytes, at, units) || units > (bytes.size() - at) / 2) break;
    Run run;
    run.folder.resize(units);
    for (char16_t& c : run.folder) {
      c = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
      at += 2;
    }
    if (identified && (!GetU64(bytes, at, run.identity.volume) || !GetU64(bytes, at, run.identity.number)))
      break;
    if (stamped && !GetU64(bytes, at, run.stamp)) break;
    if (!GetU32(bytes, at, length) || length > bytes.size() - at) break;
    run.journal.assign(bytes, at, length);
    at += length;
    const std::string_view sealed = std::string_view(bytes).substr(start, at - start);
    if (!GetU32(bytes, at, crc) || crc != Crc32(sealed)) break;
    runs.push_back(std::move(run));
    sound = at;
  }
  // Twenty sound folders end the file; anything else after the sound entries
  // is damage, also an entry whose lengths hold but whose bytes do not.
  unreadable_ = sound < bytes.size() && runs.size() < kMostFolders;
  if (!stamped) {
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].stamp = runs.size() - i;
  }
  return runs;
}

bool UndoRecord::WriteTheFile(const std::vector<Run>& runs) {
  if (path_.empty()) return false;
  std::string bytes(kMagic);
  for (const Run& run : runs) {
    const std::size_t start = bytes.size();
    PutU32(bytes, static_cast<std::uint32_t>(run.folder.size()));
    for (char16_t c : run.folder) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    PutU64(bytes, run.identity.volume);
    PutU64(bytes, run.identity.number);
    PutU64(bytes, run.stamp);
    PutU32(bytes, static_cast<std::uint32_t>(run.journal.size()));
    bytes += run.journal;
    PutU32(bytes, Crc32(std::string_view(bytes).substr(start)));
  }
  return fs_.WriteRecord(path_, bytes);
}

std::uint64_t UndoRecord::NextStamp(const std::vector<Run>& runs) const {
  std::uint64_t newest = 0;
  for (const Run& run : runs) newest = std::max(newest, run.stamp);
  for (const Run& run : known_) newest = std::max(newest, run.stamp);
  return newest + 1;
}

// Read, changed and written under the hold: a window that cannot have it
// writes nothing, since what it wrote would leave out the run another window
// is keeping now.
bool UndoRecord::Record(Run run) {
  const std::unique_ptr<RecordHold> hold =
      path_.empty() ? nullptr : fs_.HoldRecordWaiting(path_ + kHoldSuffix, kHoldWaitMs);
  std::vector<Run> runs = hold ? ReadTheFile() : std::vector<Run>{};
  run.stamp = NextStamp(runs);
  Remember(run);
  if (!hold) return false;
  std::erase_if(runs, IsFor(run));
  runs.insert(runs.begin(), std::move(run));
  if (runs.size() > kMostFolders) runs.resize(kMostFolders);
  return WriteTheFile(runs);
}

bool UndoRecord::Keep(const WideString& folder, std::string journal) {
  return Record(RunOf(folder, std::move(journal)));
}

// A run forgotten is written as such: another window may remember the run,
// and must learn that it is not to be undone.
bool UndoRecord::Forget(const WideString& folder) { return Record(RunOf(folder, {})); }

bool UndoRecord::Find(const WideString& folder, std::string& journal) {
  const Run here = RunOf(folder, {});
  const std::vector<Run> runs = ReadTheFile();
  const auto inFile = std::find_if(runs.begin(), runs.end(), IsFor(here));
  const auto mine = std::find_if(known_.begin(), known_.end(), IsFor(here));
  // Of equal stamps, the file's was written later: this window's write
  // failed, and another window's read the file without it.
  const bool mineIsNewer = mine != known_.end() && (inFile == runs.end() || mine->stamp > inFile->stamp);
  // A file full of newer folders has dropped this one, whatever this window
  // remembers of it.
  const bool dropped = inFile == runs.end() && !unreadable_ && runs.size() == kMostFolders &&
                       mine != known_.end() && mine->stamp < runs.back().stamp;
  if (mineIsNewer && !dropped) {
    journal = mine->journal;
  } else if (inFile != runs.end()) {
    journal = inFile->journal;
  } else {
    journal.clear();
  }
  return !journal.empty();
}

void UndoRecord::Remember(const Run& run) {
  std::erase_if(known_, IsFor(run));
  known_.insert(known_.begin(), run);
  if (known_.size() > kMostFolders) known_.resize(kMostFolders);
}
