#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "folder/folder_listing.h"
#include "naming/preview.h"
#include "naming/rename_options.h"
#include "rename/batch_rename.h"
#include "tests/support/rules.h"

namespace rename_test {

using namespace test_rules;

// The rows that listing folderText gives, with their preview under rules:
// what the dialog holds.
inline std::vector<RenameRow> RowsOf(const FolderListing& listing, const RenameOptions& options) {
  std::vector<std::string> shown;
  for (const ListedFile& file : listing.files) shown.push_back(file.shown);
  std::int32_t nextNumber = 0;
  const std::vector<std::string> newNames = ComputePreview(options, shown, nextNumber);
  std::vector<RenameRow> rows;
  for (std::size_t row = 0; row < listing.files.size(); ++row)
    rows.push_back({listing.files[row], newNames[row]});
  return rows;
}

// What the dialog hands to the rename when the button is pressed: the rows
// that listing folderText (in the program's code page) gave, their preview
// under rules, and the folder the listing entered.
inline BatchRenameRequest RequestFor(FileSystem& fileSystem, const std::string& folderText,
                                     const Rules& rules, const ProgramFiles& own = {}) {
  const RenameOptions options = OptionsOf(rules);
  const FolderListing listing = ListFolder(fileSystem, fileSystem.FromAnsi(folderText), own);
  BatchRenameRequest request;
  request.folderTextEmpty = folderText.empty();
  request.folder = listing.folder;
  request.ruleInEffect = !IsRuleEmpty(options);
  request.rows = RowsOf(listing, options);
  request.unlisted = listing.unlisted;
  request.own = own;
  return request;
}

// Calls `leaving` with the shown name of each file just before it moves into
// the work folder (the first pass's moves).
inline void BeforeEachLeaves(FileSystem& fileSystem, BatchRenameRequest& request,
                             std::function<void(const std::string& shown)> leaving) {
  request.watch.progress = [&fileSystem, leaving = std::move(leaving)](const RunProgress& progress) {
    if (progress.pass == 1) leaving(fileSystem.Shown(progress.name));
  };
}

// The same request, keeping its run in undo.
inline BatchRenameRequest WithUndo(BatchRenameRequest request, UndoRecord& undo) {
  request.undo = &undo;
  return request;
}

}  // namespace rename_test
