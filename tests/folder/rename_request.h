#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "folder/batch_rename.h"
#include "folder/folder_listing.h"
#include "naming/preview.h"
#include "naming/rename_options.h"
#include "tests/support/rules.h"

namespace folder_test {

using namespace test_rules;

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
