#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "naming/name_parts.h"
#include "naming/rename_options.h"

// One preview pass: the new names of the rows of the file list, given one row
// at a time in list order.  A candidate counts as taken when it equals, byte
// for byte, a new name given earlier in the same pass.
//
// The names given so far are kept in a hash table, and for every stem and
// extension that needed a number in brackets the last number used, so that a
// pass over n rows takes time in proportion to n even when every row wants the
// same name.  The answers are those of a scan over all earlier rows.  The pass
// runs on every keystroke, so the names live in a few large blocks instead of
// one allocation each.
class PreviewPass {
 public:
  PreviewPass() = default;
  explicit PreviewPass(RenameOptions options);

  // The new name of the next row; nextNumber is read and advanced as the
  // builder does.  The name is remembered as given; the view stays valid as
  // long as the pass.
  std::string_view MakeNewName(std::string_view currentName, std::int32_t& nextNumber);

  // Makes room for the names of `rows` rows at once.
  void Reserve(std::size_t rows);

  // True when an earlier row of this pass was given exactly this name.
  bool IsNameTaken(std::string_view candidate) const;

 private:
  // An open-addressing set of the given names; empty slots hold a null view.
  std::size_t Slot(std::string_view name) const;
  void Grow(std::size_t minimumSlots);
  std::string_view Remember(std::string_view name);

  RenameOptions options_;
  std::vector<std::string_view> slots_;
  std::size_t count_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0;
  std::unordered_map<std::string, std::int32_t> lastMark_;
  // Reused from row to row.
  naming_detail::NameParts parts_;
  std::string candidate_;
};

// A whole pass over currentNames in list order.  With no rule in effect every
// new name is empty and nextNumber keeps its value; otherwise nextNumber starts
// at options.NumStart.
std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber);
