#pragma once

// The steps of the new-name builder, for the builder itself and the preview
// pass, in both forms of names (Char = char for code-page bytes, char16_t for
// UTF-16).  Not part of the naming interface.

#include <cstdint>
#include <string>
#include <string_view>

#include "naming/name_form.h"
#include "naming/rename_options.h"

namespace naming_detail {

// What the rules make of a name before it is joined and made unique.
template <class Char>
struct NameParts {
  std::basic_string<Char> stem;       // prefix, body and suffix
  std::basic_string<Char> extension;  // without the dot
  // Room for the body while the rules work on it, kept from name to name.
  std::basic_string<Char> body;
};

// Split, prefix, body (numbering, digit reformatting, number only,
// replacement), suffix and extension, into `parts` (whose room is reused).
// The switches and numbers come from options, the texts from texts.
// Advances nextNumber when numbering.
template <class Char>
void BuildNameParts(const RenameOptions& options, const RuleTexts<Char>& texts,
                    std::basic_string_view<Char> currentName, std::int32_t& nextNumber,
                    NameParts<Char>& parts);

// "stem.extension", or "stem(mark).extension" for a mark above 0, fitted into
// the form's room, into `name` (whose room is reused).
template <class Char>
void JoinCandidate(const NameParts<Char>& parts, std::int32_t mark, std::basic_string<Char>& name);

// Tries marks from `mark` upwards until isTaken says no, leaving the name in
// `name`; `mark` ends as the one used (0 for the plain name).
template <class Char, class IsTaken>
void MakeUnique(const NameParts<Char>& parts, const IsTaken& isTaken, std::int32_t& mark,
                std::basic_string<Char>& name) {
  for (;;) {
    JoinCandidate(parts, mark, name);
    // The one case where the loop gives up: a lookup that calls every mark up
    // to INT32_MAX taken, which no folder can hold.
    if (!isTaken(std::basic_string_view<Char>(name)) || mark == INT32_MAX) return;
    ++mark;
  }
}

// The longest beginning of text that has at most `room` units and does not
// end inside a character (a double-byte character, a surrogate pair).
template <class Char>
std::basic_string_view<Char> CutToCharBoundary(std::basic_string_view<Char> text, std::size_t room);

// Both forms are made in new_name.cpp.
extern template void BuildNameParts(const RenameOptions&, const RuleTexts<char>&, std::string_view,
                                    std::int32_t&, NameParts<char>&);
extern template void BuildNameParts(const RenameOptions&, const RuleTexts<char16_t>&, std::u16string_view,
                                    std::int32_t&, NameParts<char16_t>&);
extern template void JoinCandidate(const NameParts<char>&, std::int32_t, std::string&);
extern template void JoinCandidate(const NameParts<char16_t>&, std::int32_t, std::u16string&);
extern template std::string_view CutToCharBoundary(std::string_view, std::size_t);
extern template std::u16string_view CutToCharBoundary(std::u16string_view, std::size_t);

}  // namespace naming_detail
