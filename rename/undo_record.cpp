#include "rename/undo_record.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "rename/journal.h"

namespace {

// "VorelU1\n", then per folder, newest first: the folder's length in UTF-16
// units, the folder, the journal's length in bytes, the journal, and the
// CRC-32 of the four.  Reading stops at the first that is not sound.
constexpr std::string_view kMagic("VorelU1\n", 8);

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

bool GetU32(std::string_view bytes, std::size_t& at, std::uint32_t& value) {
  if (bytes.size() - at < 4) return false;
  value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  at += 4;
  return true;
}

auto IsFor(const WideString& folded) {
  return [&folded](const auto& run) { return run.folder == folded; };
}

}  // namespace

UndoRecord::UndoRecord(FileSystem& fileSystem, WideString path) : fs_(fileSystem), path_(std::move(path)) {}

std::vector<UndoRecord::Run> UndoRecord::ReadTheFile() {
  std::vector<Run> runs;
  std::string bytes;
  if (path_.empty() || !fs_.ReadRecord(path_, bytes) || !bytes.starts_with(kMagic)) return runs;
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
    if (!GetU32(bytes, at, length) || length > bytes.size() - at) break;
    run.journal.assign(bytes, at, length);
    at += length;
    const std::string_view sealed = std::string_view(bytes).substr(start, at - start);
    if (!GetU32(bytes, at, crc) || crc != Crc32(sealed)) break;
    runs.push_back(std::move(run));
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
    PutU32(bytes, static_cast<std::uint32_t>(run.journal.size()));
    bytes += run.journal;
    PutU32(bytes, Crc32(std::string_view(bytes).substr(start)));
  }
  return fs_.WriteRecord(path_, bytes);
}

bool UndoRecord::Keep(const WideString& folder, std::string journal) {
  const WideString folded = fs_.FoldCase(folder);
  Remember(Run{folded, journal});
  std::vector<Run> runs = ReadTheFile();
  std::erase_if(runs, IsFor(folded));
  runs.insert(runs.begin(), Run{folded, std::move(journal)});
  if (runs.size() > kMostFolders) runs.resize(kMostFolders);
  return WriteTheFile(runs);
}

bool UndoRecord::Find(const WideString& folder, std::string& journal) {
  const WideString folded = fs_.FoldCase(folder);
  if (const auto run = std::find_if(known_.begin(), known_.end(), IsFor(folded)); run != known_.end()) {
    journal = run->journal;
    return !journal.empty();
  }
  const std::vector<Run> runs = ReadTheFile();
  if (const auto run = std::find_if(runs.begin(), runs.end(), IsFor(folded)); run != runs.end()) {
    journal = run->journal;
    return true;
  }
  return false;
}

void UndoRecord::Forget(const WideString& folder) {
  const WideString folded = fs_.FoldCase(folder);
  Remember(Run{folded, {}});
  std::vector<Run> runs = ReadTheFile();
  if (std::erase_if(runs, IsFor(folded)) > 0) WriteTheFile(runs);
}

void UndoRecord::Remember(Run run) {
  std::erase_if(known_, IsFor(run.folder));
  known_.insert(known_.begin(), std::move(run));
  if (known_.size() > kMostFolders) known_.resize(kMostFolders);
}
