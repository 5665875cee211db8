#include "naming/preview.h"

#include <limits>
#include <utility>

#include "naming/name_parts.h"

namespace {

// Stem and extension as one key; the length in front keeps "a.b"+"c" apart
// from "a"+"b.c".
std::string MarkKey(const naming_detail::NameParts& parts) {
  std::string key = std::to_string(parts.stem.size());
  key += ':';
  key += parts.stem;
  key += parts.extension;
  return key;
}

}  // namespace

PreviewPass::PreviewPass(RenameOptions options) : options_(std::move(options)) {}

std::string PreviewPass::MakeNewName(std::string_view currentName, std::int32_t& nextNumber) {
  const naming_detail::NameParts parts = naming_detail::BuildNameParts(options_, currentName, nextNumber);
  std::string name = naming_detail::JoinCandidate(parts, 0);
  if (given_.insert(name).second) return name;

  // The plain name is taken: try marks.  Names are only ever added during a
  // pass, so every mark that an earlier row with the same stem and extension
  // tried, and the one it took, is still taken; the search goes on after it.
  const auto last = lastMark_.try_emplace(MarkKey(parts), 0).first;
  std::int32_t mark = last->second == std::numeric_limits<std::int32_t>::max() ? last->second
                                                                               : last->second + 1;
  name = naming_detail::MakeUnique(
      parts, [this](std::string_view candidate) { return IsNameTaken(candidate); }, mark);
  last->second = mark;
  given_.insert(name);
  return name;
}

bool PreviewPass::IsNameTaken(std::string_view candidate) const {
  return given_.find(candidate) != given_.end();
}

std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber) {
  std::vector<std::string> newNames(currentNames.size());
  if (IsRuleEmpty(options)) return newNames;

  nextNumber = options.NumStart;
  PreviewPass pass(options);
  pass.Reserve(currentNames.size());
  for (std::size_t row = 0; row < currentNames.size(); ++row)
    newNames[row] = pass.MakeNewName(currentNames[row], nextNumber);
  return newNames;
}
