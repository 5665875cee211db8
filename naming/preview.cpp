#include "naming/preview.h"

#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "naming/new_name.h"

namespace {

// Names are copied into blocks of this size; every name fits, so a block is
// never split between two of them.
constexpr std::size_t kBlockBytes = 64 * 1024;
static_assert(kBlockBytes > kMaxNameBytes);

constexpr std::size_t kFirstSlots = 64;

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

void PreviewPass::Reserve(std::size_t rows) {
  // At most half full, so that probes stay short.
  if (rows * 2 > slots_.size()) Grow(rows * 2);
}

void PreviewPass::Grow(std::size_t minimumSlots) {
  std::size_t size = kFirstSlots;
  while (size < minimumSlots) size *= 2;
  std::vector<std::string_view> old = std::exchange(slots_, std::vector<std::string_view>(size));
  for (std::string_view name : old) {
    if (name.data()) slots_[Slot(name)] = name;
  }
}

// The slot that holds name, or the empty slot where it would go.
std::size_t PreviewPass::Slot(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(name)&mask;
  while (slots_[slot].data() && slots_[slot] != name) slot = (slot + 1) & mask;
  return slot;
}

bool PreviewPass::IsNameTaken(std::string_view candidate) const {
  return !slots_.empty() && slots_[Slot(candidate)].data() != nullptr;
}

std::string_view PreviewPass::Remember(std::string_view name) {
  if ((count_ + 1) * 2 > slots_.size()) Grow((count_ + 1) * 2);
  if (blocks_.empty() || blockUsed_ + name.size() > kBlockBytes) {
    blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
    blockUsed_ = 0;
  }
  char* copy = blocks_.back().get() + blockUsed_;
  std::memcpy(copy, name.data(), name.size());
  blockUsed_ += name.size();
  const std::string_view stored(copy, name.size());
  slots_[Slot(stored)] = stored;
  ++count_;
  return stored;
}

std::string_view PreviewPass::MakeNewName(std::string_view currentName, std::int32_t& nextNumber) {
  naming_detail::BuildNameParts(options_, currentName, nextNumber, parts_);
  naming_detail::JoinCandidate(parts_, 0, candidate_);
  if (!IsNameTaken(candidate_)) return Remember(candidate_);

  // The plain name is taken: try marks.  Names are only ever added during a
  // pass, so every mark that an earlier row with the same stem and extension
  // tried, and the one it took, is still taken; the search goes on after it.
  const auto last = lastMark_.try_emplace(MarkKey(parts_), 0).first;
  std::int32_t mark =
      last->second == std::numeric_limits<std::int32_t>::max() ? last->second : last->second + 1;
  naming_detail::MakeUnique(
      parts_, [this](std::string_view candidate) { return IsNameTaken(candidate); }, mark, candidate_);
  last->second = mark;
  return Remember(candidate_);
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
