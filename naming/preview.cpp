#include "naming/preview.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

namespace {

// Texts are copied into blocks of this many units; every name fits, so a
// block is never split between two of them.
constexpr std::size_t kBlockUnits = 32 * 1024;
static_assert(kBlockUnits > kMaxNameBytes && kBlockUnits > kMaxNameUnits);

constexpr std::size_t kFirstSlots = 64;

// Tells the two forms apart in the key of the last marks: their rooms differ,
// so equal keys can still be cut differently.
constexpr char16_t kByteForm = u'b';
constexpr char16_t kWideForm = u'w';

template <class Char>
constexpr char16_t FormTag();
template <>
constexpr char16_t FormTag<char>() {
  return kByteForm;
}
template <>
constexpr char16_t FormTag<char16_t>() {
  return kWideForm;
}

void AppendLength(std::u16string& key, std::size_t length) {
  key += static_cast<char16_t>(length >> 16);
  key += static_cast<char16_t>(length & 0xFFFF);
}

}  // namespace

template <class Char>
std::basic_string_view<Char> PreviewPass::TextBlocks<Char>::Keep(std::basic_string_view<Char> text) {
  if (blocks_.empty() || used_ + text.size() > kBlockUnits) {
    blocks_.push_back(std::make_unique_for_overwrite<Char[]>(kBlockUnits));
    used_ = 0;
  }
  Char* copy = blocks_.back().get() + used_;
  std::memcpy(copy, text.data(), text.size() * sizeof(Char));
  used_ += text.size();
  return {copy, text.size()};
}

PreviewPass::PreviewPass(RenameOptions options) : options_(std::move(options)) {
  bytes_.texts = RuleTextsOf(options_);
}

PreviewPass::PreviewPass(RenameOptions options, RuleTexts<char16_t> wideTexts, NameFolding& folding)
    : options_(std::move(options)), folding_(&folding) {
  bytes_.texts = RuleTextsOf(options_);
  wide_.texts = std::move(wideTexts);
}

template <>
PreviewPass::Form<char>& PreviewPass::FormOf<char>() {
  return bytes_;
}
template <>
PreviewPass::Form<char16_t>& PreviewPass::FormOf<char16_t>() {
  return wide_;
}

void PreviewPass::KeyTable::Reserve(std::size_t keys) {
  if (keys * 2 > slots_.size()) Grow(keys * 2);
}

void PreviewPass::KeyTable::Grow(std::size_t minimumSlots) {
  ++timesGrown_;
  std::size_t size = kFirstSlots;
  while (size < minimumSlots) size *= 2;
  std::vector<Entry> old = std::exchange(slots_, std::vector<Entry>(size));
  for (const Entry& entry : old) {
    if (entry.data) slots_[Find({entry.data, entry.size})] = entry;
  }
}

std::size_t PreviewPass::KeyTable::Find(std::u16string_view key) const {
  if (slots_.empty()) return 0;
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::u16string_view>{}(key)&mask;
  while (slots_[slot].data && std::u16string_view(slots_[slot].data, slots_[slot].size) != key)
    slot = (slot + 1) & mask;
  return slot;
}

std::size_t PreviewPass::KeyTable::Add(std::size_t slot, std::u16string_view key, std::int32_t number) {
  const std::u16string_view stored = keys_.Keep(key);
  if ((count_ + 1) * 2 > slots_.size()) {
    Grow((count_ + 1) * 2);
    slot = Find(stored);
  }
  slots_[slot] = {stored.data(), static_cast<std::uint32_t>(stored.size()), number};
  ++count_;
  return slot;
}

void PreviewPass::Reserve(std::size_t rows) { given_.Reserve(rows); }

// Without a folding a code-page name is its own key, a byte to a unit.
template <class Char>
void PreviewPass::KeyInto(std::basic_string_view<Char> name, std::u16string& key) const {
  if (folding_) {
    folding_->FoldInto(name, key);
    return;
  }
  key.resize(name.size());
  for (std::size_t i = 0; i < name.size(); ++i)
    key[i] = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(name[i]));
}

bool PreviewPass::IsKeyTaken() const {
  slot_ = given_.Find(key_);
  return given_.Holds(slot_);
}

bool PreviewPass::IsNameTaken(std::string_view candidate) const {
  KeyInto(candidate, key_);
  return IsKeyTaken();
}

bool PreviewPass::IsNameTaken(std::u16string_view candidate) const {
  KeyInto(candidate, key_);
  return IsKeyTaken();
}

// The form, the lengths of stem and extension, and the key of the plain
// candidate.  Rows with equal mark keys have, for every mark,
// candidates that are one name: every candidate is the plain one's stem and
// extension, or a beginning of them where the room cuts, between the same
// lengths; and under the folding's rules equal keys and lengths put the cut
// and the dot at the same places.
template <class Char>
const std::u16string& PreviewPass::MarkKey(const naming_detail::NameParts<Char>& parts,
                                           const std::u16string& plainKey) {
  markKey_.assign(1, FormTag<Char>());
  AppendLength(markKey_, parts.stem.size());
  AppendLength(markKey_, parts.extension.size());
  markKey_ += plainKey;
  return markKey_;
}

template <class Char>
std::basic_string_view<Char> PreviewPass::GiveName(std::basic_string_view<Char> currentName,
                                                   std::int32_t& nextNumber) {
  Form<Char>& form = FormOf<Char>();
  naming_detail::BuildNameParts(options_, form.texts, currentName, nextNumber, form.parts);
  return GiveNameOf(form.parts, form.candidate);
}

template <class Char>
std::basic_string_view<Char> PreviewPass::GiveNameOf(const naming_detail::NameParts<Char>& parts,
                                                     std::basic_string<Char>& candidate) {
  naming_detail::JoinCandidate(parts, 0, candidate);
  KeyInto(std::basic_string_view<Char>(candidate), key_);
  if (IsKeyTaken()) TakeNextMark(parts, candidate);
  given_.Add(slot_, key_, 0);
  return FormOf<Char>().names.Keep(candidate);
}

// The plain name is taken: try marks.  Names are only ever added during a
// pass, so every mark that an earlier row with the same mark key tried, and
// the one it took, is still taken; the search goes on after it.
template <class Char>
void PreviewPass::TakeNextMark(const naming_detail::NameParts<Char>& parts,
                               std::basic_string<Char>& candidate) {
  const std::u16string& markKey = MarkKey(parts, key_);
  std::size_t lastSlot = lastMarks_.Find(markKey);
  if (!lastMarks_.Holds(lastSlot)) lastSlot = lastMarks_.Add(lastSlot, markKey, 0);
  std::int32_t& last = lastMarks_.NumberAt(lastSlot);
  std::int32_t mark = last == std::numeric_limits<std::int32_t>::max() ? last : last + 1;
  // The last candidate looked up is the one taken, and its key is in key_.
  naming_detail::MakeUnique(
      parts,
      [this](std::basic_string_view<Char> name) {
        KeyInto(name, key_);
        return IsKeyTaken();
      },
      mark, candidate);
  last = mark;
}

template <>
std::vector<PreviewPass::ShotPart<char>>& PreviewPass::ShotPartsOf<char>() {
  return byteShotParts_;
}
template <>
std::vector<PreviewPass::ShotPart<char16_t>>& PreviewPass::ShotPartsOf<char16_t>() {
  return wideShotParts_;
}

template <class F>
void PreviewPass::WithPart(ShotMember& member, const F& f) {
  if (member.wide) {
    f(wideShotParts_[member.part]);
  } else {
    f(byteShotParts_[member.part]);
  }
}

// Each file of a shot is numbered from the shot's number; after the shot the
// counter stands where one file's numbering leaves it.
template <class Char>
void PreviewPass::AddToShot(std::basic_string_view<Char> currentName, std::int32_t number,
                            std::int32_t& after) {
  std::vector<ShotPart<Char>>& parts = ShotPartsOf<Char>();
  constexpr bool kWide = std::is_same_v<Char, char16_t>;
  if (shotSize_ == shot_.size()) shot_.emplace_back();
  ShotMember& member = shot_[shotSize_++];
  member.wide = kWide;
  member.part = shotParts_[kWide]++;
  if (parts.size() <= member.part) parts.resize(member.part + 1);
  naming_detail::BuildNameParts(options_, FormOf<Char>().texts, currentName, number,
                                parts[member.part].parts);
  after = number;
}

bool PreviewPass::TryShotName(ShotMember& member, std::int32_t mark) {
  WithPart(member, [&](auto& part) {
    using Char = typename std::decay_t<decltype(part.candidate)>::value_type;
    naming_detail::JoinCandidate(part.parts, mark, part.candidate);
    KeyInto(std::basic_string_view<Char>(part.candidate), member.key);
  });
  member.slot = given_.Find(member.key);
  member.grown = given_.TimesGrown();
  return given_.Holds(member.slot);
}

// Each file's first free mark is found as a single row finds it, and what
// it passed over stays known for its mark key; the shot's mark is the
// lowest at or above the highest of them that is free for every file.
std::int32_t PreviewPass::ShotMark() {
  constexpr std::int32_t kLastMark = std::numeric_limits<std::int32_t>::max();
  const auto members = std::span(shot_).first(shotSize_);
  std::int32_t mark = 1;
  for (ShotMember& member : members) {
    // The key is the plain name's still.
    WithPart(member, [&](auto& part) { member.markKey = MarkKey(part.parts, member.key); });
    member.markSlot = lastMarks_.Find(member.markKey);
    if (!lastMarks_.Holds(member.markSlot))
      member.markSlot = lastMarks_.Add(member.markSlot, member.markKey, 0);
    member.markGrown = lastMarks_.TimesGrown();
    std::int32_t free = lastMarks_.NumberAt(member.markSlot);
    if (free < kLastMark) ++free;
    while (TryShotName(member, free) && free < kLastMark) ++free;
    lastMarks_.NumberAt(member.markSlot) = free - 1;
    member.firstFree = free;
    mark = std::max(mark, free);
  }
  // A file tried at the shot's mark is left with its name and key there.
  for (;;) {
    const bool free = std::none_of(members.begin(), members.end(), [&](ShotMember& member) {
      return member.firstFree != mark && TryShotName(member, mark);
    });
    if (free || mark == kLastMark) return mark;
    ++mark;
  }
}

// The member's candidate and key are those of the shot's mark; a file that
// took its own first free mark has taken every mark up to it, for its mark
// key.  Only a file of the same shot can have taken the name since it was
// looked up: an addition leaves every other empty slot where it was.
void PreviewPass::GiveShotName(ShotMember& member, std::int32_t mark, ShotName& name) {
  if (member.grown != given_.TimesGrown() || given_.Holds(member.slot)) member.slot = given_.Find(member.key);
  WithPart(member, [&](auto& part) {
    using Char = typename std::decay_t<decltype(part.candidate)>::value_type;
    std::basic_string_view<Char> given;
    if (given_.Holds(member.slot)) {
      given = GiveNameOf(part.parts, part.candidate);
    } else {
      given_.Add(member.slot, member.key, 0);
      given = FormOf<Char>().names.Keep(part.candidate);
      if (mark > 0 && mark == member.firstFree) {
        if (member.markGrown != lastMarks_.TimesGrown()) member.markSlot = lastMarks_.Find(member.markKey);
        lastMarks_.NumberAt(member.markSlot) = mark;
      }
    }
    if constexpr (std::is_same_v<Char, char>) {
      name = {given, {}};
    } else {
      name = {{}, given};
    }
  });
}

void PreviewPass::MakeShotNames(const std::vector<ShotFile>& files, std::int32_t& nextNumber,
                                std::vector<ShotName>& names) {
  names.resize(files.size());
  if (files.size() == 1) {
    names[0] = files[0].wide ? ShotName{{}, MakeNewName(files[0].exact, nextNumber)}
                             : ShotName{MakeNewName(files[0].shown, nextNumber), {}};
    return;
  }
  shotSize_ = 0;
  shotParts_[0] = shotParts_[1] = 0;
  std::int32_t after = nextNumber;
  for (const ShotFile& file : files) {
    assert((!file.wide || folding_) && "UTF-16 names need a pass with a folding");
    if (file.wide) {
      AddToShot(file.exact, nextNumber, after);
    } else {
      AddToShot(file.shown, nextNumber, after);
    }
  }
  nextNumber = after;
  const auto members = std::span(shot_).first(shotSize_);
  bool anyTaken = false;
  for (ShotMember& member : members) anyTaken = TryShotName(member, 0) || anyTaken;
  const std::int32_t mark = anyTaken ? ShotMark() : 0;
  for (std::size_t i = 0; i < members.size(); ++i) GiveShotName(members[i], mark, names[i]);
}

std::string_view PreviewPass::MakeNewName(std::string_view currentName, std::int32_t& nextNumber) {
  return GiveName(currentName, nextNumber);
}

std::u16string_view PreviewPass::MakeNewName(std::u16string_view currentName, std::int32_t& nextNumber) {
  assert(folding_ && "UTF-16 names need a pass with a folding");
  return GiveName(currentName, nextNumber);
}

namespace {

std::vector<std::string> RunPass(PreviewPass pass, const RenameOptions& options,
                                 const std::vector<std::string>& currentNames, std::int32_t& nextNumber) {
  std::vector<std::string> newNames(currentNames.size());
  if (IsRuleEmpty(options)) return newNames;

  nextNumber = options.NumStart;
  pass.Reserve(currentNames.size());
  for (std::size_t row = 0; row < currentNames.size(); ++row)
    newNames[row] = pass.MakeNewName(currentNames[row], nextNumber);
  return newNames;
}

}  // namespace

std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber) {
  return RunPass(PreviewPass(options), options, currentNames, nextNumber);
}

std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber, NameFolding& folding) {
  return RunPass(PreviewPass(options, {}, folding), options, currentNames, nextNumber);
}
