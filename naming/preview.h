#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "naming/rename_options.h"

// One preview pass: the new names of the rows of the file list, given one row
// at a time in list order.  A candidate counts as taken when it equals, byte
// for byte, a new name given earlier in the same pass.
//
// The names given so far are kept in a hash set, and for every stem and
// extension that needed a number in brackets the last number used, so that a
// pass over n rows takes time in proportion to n even when every row wants the
// same name.  The answers are those of a scan over all earlier rows.
class PreviewPass {
 public:
  PreviewPass() = default;
  explicit PreviewPass(RenameOptions options);

  // The new name of the next row; nextNumber is read and advanced as the
  // builder does.  The name is remembered as given.
  std::string MakeNewName(std::string_view currentName, std::int32_t& nextNumber);

  // Makes room for the names of `rows` rows at once.
  void Reserve(std::size_t rows) { given_.reserve(rows); }

  // True when an earlier row of this pass was given exactly this name.
  bool IsNameTaken(std::string_view candidate) const;

 private:
  // Lets a string_view find a std::string key without a copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  RenameOptions options_;
  std::unordered_set<std::string, NameHash, std::equal_to<>> given_;
  std::unordered_map<std::string, std::int32_t> lastMark_;
};

// A whole pass over currentNames in list order.  With no rule in effect every
// new name is empty and nextNumber keeps its value; otherwise nextNumber starts
// at options.NumStart.
std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber);
