#include "folder/folder_listing.h"

#include <algorithm>

#include "folder/file_order.h"
#include "fs/names.h"
#include "fs/paths.h"

int CompareNames(const char* first, const char* second) {
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  while (*a == *b) {
    if (*a == 0) return 0;
    ++a;
    ++b;
  }
  return *a < *b ? -1 : +1;
}

bool IsJournalName(FileSystem& fileSystem, WideView name) {
  return fileSystem.FoldCase(name) == fileSystem.FoldCase(kRecordName);
}

bool IsRecordName(FileSystem& fileSystem, WideView name) {
  return IsJournalName(fileSystem, name) ||
         fileSystem.FoldCase(name) == fileSystem.FoldCase(WideString(kRecordName) + kRecordDraftSuffix);
}

bool IsUnlisted(FileSystem& fileSystem, const WideString& folder, const FindEntry& entry,
                const OwnFilesSeen& own, UnlistedKind& kind) {
  if (entry.attributes & kAttributeFolder) {
    kind = UnlistedKind::kFolder;
    return true;
  }
  // The journal is known by its name and by how it is written, whether or not
  // the file system keeps the bits it is written with.
  if (IsRecordName(fileSystem, entry.name)) {
    std::string bytes;
    constexpr std::uint32_t kHiddenSystem = kAttributeHidden | kAttributeSystem;
    if ((entry.attributes & kHiddenSystem) == kHiddenSystem ||
        !fileSystem.ReadRecord(JoinPath(folder, entry.name), bytes) || LooksLikeAJournal(bytes)) {
      kind = UnlistedKind::kProgramFile;
      return true;
    }
  }
  if (entry.attributes & kAttributeSystem) {
    kind = UnlistedKind::kSystemFile;
    return true;
  }
  if (!own.files.empty()) {
    const WideString name = fileSystem.FoldCase(entry.name);
    for (const OwnFilesSeen::File& file : own.files) {
      if (file.foldedName == name &&
          (file.inThisFolder || (file.identified && IsSameFile(file.identity, entry.identity)))) {
        kind = UnlistedKind::kProgramFile;
        return true;
      }
    }
  }
  return false;
}

ProgramFile ProgramFileAt(WideView path) {
  const std::size_t cut = path.rfind(u'\\');
  if (cut == WideView::npos) return {{}, WideString(path)};
  // "C:\Vorel.exe" lies in "C:\", not in "C:".
  const std::size_t folderEnd = cut + 1 == RootLength(path) ? cut + 1 : cut;
  return {WideString(path.substr(0, folderEnd)), WideString(path.substr(cut + 1))};
}

OwnFilesSeen SeeOwnFiles(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own) {
  OwnFilesSeen seen;
  const WideString here = fileSystem.FoldCase(folder);
  for (const ProgramFile& file : own) {
    OwnFilesSeen::File found;
    found.foldedName = fileSystem.FoldCase(file.name);
    found.inThisFolder = fileSystem.FoldCase(file.folder) == here;
    // A file written since the start (the settings file, the undo record)
    // is known from the moment it is there.
    if (!found.inThisFolder)
      found.identified = fileSystem.Identify(JoinPath(file.folder, file.name), found.identity);
    seen.files.push_back(std::move(found));
  }
  return seen;
}

FolderListing ListFolderAt(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own) {
  FolderListing listing;
  listing.folder = folder;
  std::vector<FindEntry> entries;
  if (!fileSystem.HasEntry(JoinPath(folder, u"*"))) return listing;
  listing.searched = true;
  if (!fileSystem.ListFolder(folder, entries)) return listing;

  listing.files.reserve(entries.size());
  const OwnFilesSeen ownFiles = SeeOwnFiles(fileSystem, folder, own);
  for (FindEntry& entry : entries) {
    UnlistedKind kind;
    if (IsUnlisted(fileSystem, folder, entry, ownFiles, kind)) {
      listing.unlisted.push_back({std::move(entry.name), kind, entry.identity, entry.attributes});
      continue;
    }
    ListedFile file;
    file.shown = fileSystem.ToAnsi(entry.name, file.exact);
    file.name = std::move(entry.name);
    file.identity = entry.identity;
    file.elsewhere = (entry.attributes & kAttributeStandsElsewhere) != 0;
    listing.files.push_back(std::move(file));
  }
  std::sort(listing.files.begin(), listing.files.end(), PrecedesInByteOrder);
  return listing;
}

bool HasNameEndingInDotOrBlank(WideView path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(u"\\/", start);
    if (end == WideView::npos) end = path.size();
    const WideView name = path.substr(start, end - start);
    if (!name.empty() && name != u"." && name != u".." && (name.back() == u' ' || name.back() == u'.'))
      return true;
    start = end + 1;
  }
  return false;
}

namespace {

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

WideView FolderTextInRoom(FileSystem& fileSystem, WideView text) {
  bool exact = true;
  const std::size_t bytes = fileSystem.ToAnsi(text, exact).size();
  if (exact && bytes <= kMaxFolderTextBytes) return text;
  std::size_t used = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t units =
        IsLeadSurrogate(text[end]) && end + 1 < text.size() && IsTrailSurrogate(text[end + 1]) ? 2 : 1;
    bool held = true;
    const std::size_t size = fileSystem.ToAnsi(text.substr(end, units), held).size();
    used += held ? size : 1;
    if (used > kMaxFolderTextBytes) break;
    end += units;
  }
  return text.substr(0, end);
}

FolderListing ListFolder(FileSystem& fileSystem, const WideString& base, const WideString& folderText,
                         const ProgramFiles& own) {
  if (HasNameEndingInDotOrBlank(folderText)) {
    FolderListing refused;
    refused.textProblem = FolderTextProblem::kNameEndsInDotOrBlank;
    return refused;
  }
  const WideString folder = ResolvePath(base, folderText);
  if (IsDevicePath(folder)) {
    FolderListing refused;
    refused.textProblem = FolderTextProblem::kDevicePath;
    return refused;
  }
  if (folder.empty() || !fileSystem.FolderExists(folder)) return {};
  return ListFolderAt(fileSystem, folder, own);
}

FolderListing ListFolder(FileSystem& fileSystem, const WideString& folderText, const ProgramFiles& own) {
  return ListFolder(fileSystem, fileSystem.CurrentDirectory(), folderText, own);
}
