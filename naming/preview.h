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

   private:
    struct Entry {
      const char16_t* data = nullptr;
      std::uint32_t size = 0;
      std::int32_t number = 0;
    };
    void Grow(std::size_t minimumSlots);

    std::vector<Entry> slots_;
    std::size_t count_ = 0;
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
  template <class Char>
  Form<Char>& FormOf();
  template <class Char>
  std::basic_string_view<Char> GiveName(std::basic_string_view<Char> currentName, std::int32_t& nextNumber);
  template <class Char>
  void KeyInto(std::basic_string_view<Char> name, std::u16string& key) const;
  template <class Char>
  const std::u16string& MarkKey(const naming_detail::NameParts<Char>& parts);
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
