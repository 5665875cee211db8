#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "folder/file_system.h"

// The longest folder text the listing reads, in bytes without a terminator.
inline constexpr std::size_t kMaxFolderTextBytes = 259;

// The files of one folder, as the file list shows them.
struct FolderListing {
  // The folder that was entered, as an absolute path; empty when the folder
  // text was empty or could not be entered.  Everything done later to these
  // rows acts on this folder, also when the text was relative.
  std::string folder;
  // True when the search found any entry; only then does a rebuild take the
  // start value into the sequence counter.
  bool searched = false;
  // The names, sorted by CompareNames.
  std::vector<std::string> names;
};

// Byte-wise order of two names: unsigned bytes, no case folding, a name that
// is the beginning of the other first.  Returns -1, 0 or +1.
int CompareNames(const char* first, const char* second);

// Whether an entry with this attribute word is listed.  The word is compared
// whole: only a plain folder (exactly 0x10) and a plain system file (exactly
// 0x04) are skipped.
constexpr bool IsListedAttributeWord(std::uint32_t attributes) {
  return attributes != kAttributeFolder && attributes != kAttributeSystem;
}

// Enters the folder named by folderText (cut to kMaxFolderTextBytes) and lists
// its files.  The current directory is left at that folder once it was
// entered.
FolderListing ListFolder(FileSystem& fileSystem, std::string_view folderText);
