#include "folder/folder_listing.h"

#include <algorithm>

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

FolderListing ListFolder(FileSystem& fileSystem, std::string_view folderText) {
  FolderListing listing;
  const std::string text(folderText.substr(0, kMaxFolderTextBytes));
  if (text.empty() || !fileSystem.ChangeDirectory(text)) return listing;
  listing.folder = fileSystem.CurrentDirectory();

  std::vector<FindEntry> entries;
  if (!fileSystem.FindAll("*.*", entries)) return listing;
  listing.searched = true;

  listing.names.reserve(entries.size());
  for (FindEntry& entry : entries) {
    if (IsListedAttributeWord(entry.attributes)) listing.names.push_back(std::move(entry.name));
  }
  // Names hold no NUL byte, so std::string's order (unsigned bytes, shorter
  // first on a common beginning) is CompareNames's order.
  std::sort(listing.names.begin(), listing.names.end());
  return listing;
}
