#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "folder/batch_rename.h"
#include "folder/folder_listing.h"
#include "naming/preview.h"
#include "naming/rename_options.h"

namespace folder_test {

using Rules = std::function<void(RenameOptions&)>;

inline Rules Numbered(std::int32_t start) {
  return [start](RenameOptions& o) {
    o.Numbering = true;
    o.NumStart = start;
  };
}
inline Rules Prefixed(std::string text) {
  return [text](RenameOptions& o) {
    o.Prefix = true;
    o.PreStr = text;
  };
}
inline Rules Replaced(std::string from, std::string to) {
  return [from, to](RenameOptions& o) {
    o.SubStr = true;
    o.SubFrom = from;
    o.SubTo = to;
  };
}
inline Rules Extension(std::string from, std::string to) {
  return [from, to](RenameOptions& o) {
    o.Extent = true;
    o.ExtFrom = from;
    o.ExtTo = to;
  };
}
inline Rules Both(Rules first, Rules second) {
  return [first, second](RenameOptions& o) {
    first(o);
    second(o);
  };
}

// What the dialog hands to the rename when the button is pressed: the rows
// that listing folderText gave, their preview under rules, and the folder the
// listing entered.
inline BatchRenameRequest RequestFor(FileSystem& fileSystem, const std::string& folderText,
                                     const Rules& rules) {
  RenameOptions options;
  rules(options);
  const FolderListing listing = ListFolder(fileSystem, folderText);
  std::int32_t nextNumber = 0;
  const std::vector<std::string> newNames = ComputePreview(options, listing.names, nextNumber);

  BatchRenameRequest request;
  request.folderTextEmpty = folderText.empty();
  request.folder = listing.folder;
  request.ruleInEffect = !IsRuleEmpty(options);
  for (std::size_t row = 0; row < listing.names.size(); ++row)
    request.rows.push_back({listing.names[row], newNames[row]});
  return request;
}

}  // namespace folder_test
