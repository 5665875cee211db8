#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "naming/name_folding.h"
#include "naming/name_parts.h"
#include "naming/rename_options.h"

// One preview pass: the new names of the rows of the file list, given one row
// at a time in list order.  A row's name is in the program's code page when
// the code page holds it exactly, else as the file system holds it (UTF-16);
// both kinds of rows share one pass.  A candidate counts as taken when it is
// one name, to the folding, with a new name given earlier in the same pass; a
// pass made without a folding compares code-page names byte for byte.
//
// The keys of the names given so far are kept in a hash table, and for every
// stem and extension that needed a number in brackets the last number used
// (by their keys, so that names that differ only in letter case share it), so
// that a pass over n rows takes time in proportion to n even when every row
// wants the same name.  The answers are those of a scan over all earlier rows
// with the folded comparison.  The pass runs on every keystroke, so the names
// and keys live in a few large blocks instead of one allocation each.
class PreviewPass {
 public:
  PreviewPass() = default;
  // Rows in the code page only, compared byte for byte.
  explicit PreviewPass(RenameOptions options);
  // Rows of both forms: the UTF-16 rows take their texts from wideTexts (the
  // options' texts converted); names are one when folding gives them one key.
  // folding must outlive the pass.
  PreviewPass(RenameOptions options, RuleTexts<char16_t> wideTexts, NameFolding& folding);

  // The new name of the next row; nextNumber is read and advanced as the
  // builder does.  The name is remembered as given; the view stays valid as
  // long as the pass.  The UTF-16 form only on a pass made with a folding.
  std::string_view MakeNewName(std::string_view currentName, std::int32_t& nextNumber);
  std::u16string_view MakeNewName(std::u16string_view currentName, std::int32_t& nextNumber);

  // A file of a shot, by its current name in one of the two forms.
  struct ShotFile {
    std::string_view shown;     // the name in the code page, where not wide
    std::u16string_view exact;  // the name as the file system holds it, where wide
    bool wide = false;
  };
  // The new name a file of a shot was given, in the file's form.
  struct ShotName {
    std::string_view shown;
    std::u16string_view exact;
  };
  // The new names of the files of one shot, given together in list order
  // (the wide ones only on a pass made with a folding).  Numbering gives
  // them one number: nextNumber advances once.  Where the plain name of any
  // of them is taken, each takes one mark in brackets, the lowest with which
  // none of their names is taken, so that they still share a stem after it;
  // a file whose name another of the shot was given just before (two
  // extensions that one rule makes one) takes the next mark free for it
  // alone.  A shot of one file is named as MakeNewName names it.  Into
  // names, one per file; the views stay valid as long as the pass.
  void MakeShotNames(const std::vector<ShotFile>& files, std::int32_t& nextNumber,
                     std::vector<ShotName>& names);

  // Makes room for the names of `rows` rows at once.
  void Reserve(std::size_t rows);

  // True when an earlier row of this pass was given this name.  Without a
  // folding a UTF-16 candidate is compared unit for unit with the bytes.
  bool IsNameTaken(std::string_view candidate) const;
  bool IsNameTaken(std::u16string_view candidate) const;

 private:
  // Copies of texts in large blocks; a copy stays where it is until the pass
  // goes.
  template <class Char>
  class TextBlocks {
   public:
    std::basic_string_view<Char> Keep(std::basic_string_view<Char> text);

   private:
    std::vector<std::unique_ptr<Char[]>> blocks_;
    std::size_t used_ = 0;
  };
  // An open-addressing table from keys, kept in blocks of its own, to a
  // number each.  At most half full, so that probes stay short.
  class KeyTable {
   public:
    void Reserve(std::size_t keys);
    // The slot that holds key, or the empty one where it would go.
    std::size_t Find(std::u16string_view key) const;
    bool Holds(std::size_t slot) const { return !slots_.empty() && slots_[slot].data != nullptr; }
    std::int32_t& NumberAt(std::size_t slot) { return slots_[slot].number; }
    // Adds key with its number at the slot Find gave for it; the slot where
    // it is after that.
    std::size_t Add(std::size_t slot, std::u16string_view key, std::int32_t number);
    // A slot Find gave stays where it was until the table grows.
    std::size_t TimesGrown() const { return timesGrown_; }

   private:
    struct Entry {
      const char16_t* data = nullptr;
      std::uint32_t size = 0;
      std::int32_t number = 0;
    };
    void Grow(std::size_t minimumSlots);

    std::vector<Entry> slots_;
    std::size_t count_ = 0;
    std::size_t timesGrown_ = 0;
    TextBlocks<char16_t> keys_;
  };
  // What a pass keeps per form of names, reused from row to row.
  template <class Char>
  struct Form {
    RuleTexts<Char> texts;
    naming_detail::NameParts<Char> parts;
    std::basic_string<Char> candidate;
    TextBlocks<Char> names;
  };
  // A file of the shot being named: its parts, its candidate with the mark
  // last tried and that candidate's key, with the slot the key was looked up
  // at (valid while the table has not grown since), the key of its marks and
  // its slot among the last marks, and the first mark free for it alone.
  template <class Char>
  struct ShotPart {
    naming_detail::NameParts<Char> parts;
    std::basic_string<Char> candidate;
  };
  struct ShotMember {
    bool wide = false;
    std::size_t part = 0;  // in the shot's parts of its form
    std::u16string key;
    std::size_t slot = 0;
    std::size_t grown = 0;
    std::u16string markKey;
    std::size_t markSlot = 0;
    std::size_t markGrown = 0;
    std::int32_t firstFree = 0;
  };
  template <class Char>
  Form<Char>& FormOf();
  template <class Char>
  std::vector<ShotPart<Char>>& ShotPartsOf();
  template <class Char>
  std::basic_string_view<Char> GiveName(std::basic_string_view<Char> currentName, std::int32_t& nextNumber);
  // The plain name of parts, or the next mark free for it, given.
  template <class Char>
  std::basic_string_view<Char> GiveNameOf(const naming_detail::NameParts<Char>& parts,
                                          std::basic_string<Char>& candidate);
  template <class Char>
  void TakeNextMark(const naming_detail::NameParts<Char>& parts, std::basic_string<Char>& candidate);
  template <class Char>
  void AddToShot(std::basic_string_view<Char> currentName, std::int32_t number, std::int32_t& after);
  // Calls f with the member's parts and candidate in their form.
  template <class F>
  void WithPart(ShotMember& member, const F& f);
  // Whether the member's candidate with this mark is taken; the candidate,
  // its key and its slot stay in the member.
  bool TryShotName(ShotMember& member, std::int32_t mark);
  std::int32_t ShotMark();
  void GiveShotName(ShotMember& member, std::int32_t mark, ShotName& name);
  template <class Char>
  void KeyInto(std::basic_string_view<Char> name, std::u16string& key) const;
  template <class Char>
  const std::u16string& MarkKey(const naming_detail::NameParts<Char>& parts, const std::u16string& plainKey);
  // Whether the key in key_ is taken; leaves its slot in slot_.
  bool IsKeyTaken() const;

  RenameOptions options_;
  NameFolding* folding_ = nullptr;
  Form<char> bytes_;
  Form<char16_t> wide_;
  // The keys of the names given.
  KeyTable given_;
  // For the mark key of every stem and extension that needed a mark, the
  // last mark it took.
  KeyTable lastMarks_;
  // The key of the last name looked up, and its slot.
  mutable std::u16string key_;
  mutable std::size_t slot_ = 0;
  std::u16string markKey_;
  // The shot being named, its files' parts by form; kept from shot to shot.
  std::vector<ShotMember> shot_;
  std::size_t shotSize_ = 0;
  std::size_t shotParts_[2] = {};  // of each form: bytes, UTF-16
  std::vector<ShotPart<char>> byteShotParts_;
  std::vector<ShotPart<char16_t>> wideShotParts_;
};

// A whole pass over currentNames in list order, compared byte for byte.  With
// no rule in effect every new name is empty and nextNumber keeps its value;
// otherwise nextNumber starts at options.NumStart.
std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber);
// The same, with names compared through folding.
std::vector<std::string> ComputePreview(const RenameOptions& options,
                                        const std::vector<std::string>& currentNames,
                                        std::int32_t& nextNumber, NameFolding& folding);
