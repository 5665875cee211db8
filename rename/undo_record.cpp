#include "rename/undo_record.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "rename/journal.h"

namespace {

// "VorelU2\n", then per folder, newest first: the folder's length in UTF-16
// units, the folder, the stamp (8 bytes), the journal's length in bytes, the
// journal (none for a run forgotten), and the CRC-32 of the five.  Reading
// stops at the first that is not sound.  A file of the first form has no
// stamps; its order gives them.
constexpr std::string_view kMagic("VorelU2\n", 8);
constexpr std::string_view kMagicWithoutStamps("VorelU1\n", 8);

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

auto IsFor(const WideString& folded) {
  return [&folded](const auto& run) { return run.folder == folded; };
}

}  // namespace

UndoRecord::UndoRecord(FileSystem& fileSystem, WideString path) : fs_(fileSystem), path_(std::move(path)) {}

std::vector<UndoRecord::Run> UndoRecord::ReadTheFile() {
  std::vector<Run> runs;
  unreadable_ = false;
  std::string bytes;
  if (path_.empty()) return runs;
  if (!fs_.ReadRecord(path_, bytes)) {
    unreadable_ = !IsNotFoundError(fs_.LastError());
    return runs;
  }
  const bool stamped = bytes.starts_with(kMagic);
  if (!stamped && !bytes.starts_with(kMagicWithoutStamps)) {
    unreadable_ = true;
    return runs;
  }
  std::size_t at = kMagic.size();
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
    if (stamped && !GetU64(bytes, at, run.stamp)) break;
    if (!GetU32(bytes, at, length) || length > bytes.size() - at) break;
    run.journal.assign(bytes, at, length);
    at += length;
    const std::string_view sealed = std::string_view(bytes).substr(start, at - start);
    if (!GetU32(bytes, at, crc) || crc != Crc32(sealed)) break;
    runs.push_back(std::move(run));
  }
  // Twenty sound folders end the file; anything else before its end is damage.
  unreadable_ = at < bytes.size() && runs.size() < kMostFolders;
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

bool UndoRecord::Record(Run run) {
  std::vector<Run> runs = ReadTheFile();
  run.stamp = NextStamp(runs);
  Remember(run);
  std::erase_if(runs, IsFor(run.folder));
  runs.insert(runs.begin(), std::move(run));
  if (runs.size() > kMostFolders) runs.resize(kMostFolders);
  return WriteTheFile(runs);
}

bool UndoRecord::Keep(const WideString& folder, std::string journal) {
  return Record(Run{fs_.FoldCase(folder), std::move(journal), 0});
}

// A run forgotten is written as such: another window may remember the run,
// and must learn that it is not to be undone.
bool UndoRecord::Forget(const WideString& folder) { return Record(Run{fs_.FoldCase(folder), {}, 0}); }

bool UndoRecord::Find(const WideString& folder, std::string& journal) {
  const WideString folded = fs_.FoldCase(folder);
  const std::vector<Run> runs = ReadTheFile();
  const auto inFile = std::find_if(runs.begin(), runs.end(), IsFor(folded));
  const auto mine = std::find_if(known_.begin(), known_.end(), IsFor(folded));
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
  std::erase_if(known_, IsFor(run.folder));
  known_.insert(known_.begin(), run);
  if (known_.size() > kMostFolders) known_.resize(kMostFolders);
}
