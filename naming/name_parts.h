#pragma once

// The steps of the new-name builder, for the builder itself and the preview
// pass.  Not part of the naming interface.

#include <cstdint>
#include <string>
#include <string_view>

#include "naming/cp932.h"
#include "naming/rename_options.h"

namespace naming_detail {

// What the rules make of a name before it is joined and made unique.
struct NameParts {
  std::string stem;       // prefix, body and suffix
  std::string extension;  // without the dot
};

// Split, prefix, body (numbering, digit reformatting, number only,
// replacement), suffix and extension, into `parts` (whose room is reused).
// Advances nextNumber when numbering.
void BuildNameParts(const RenameOptions& options, std::string_view currentName, std::int32_t& nextNumber,
                    NameParts& parts);

// "stem.extension", or "stem(mark).extension" for a mark above 0, fitted into
// kMaxNameBytes, into `name` (whose room is reused).
void JoinCandidate(const NameParts& parts, std::int32_t mark, std::string& name);

// Tries marks from `mark` upwards until isTaken says no, leaving the name in
// `name`; `mark` ends as the one used (0 for the plain name).
template <class IsTaken>
void MakeUnique(const NameParts& parts, const IsTaken& isTaken, std::int32_t& mark, std::string& name) {
  for (;;) {
    JoinCandidate(parts, mark, name);
    // The one case where the loop gives up: a lookup that calls every mark up
    // to INT32_MAX taken, which no folder can hold.
    if (!isTaken(std::string_view(name)) || mark == INT32_MAX) return;
    ++mark;
  }
}

// The longest beginning of text that has at most `room` bytes and does not end
// inside a double-byte character.
std::string_view CutToCharBoundary(std::string_view text, std::size_t room);

}  // namespace naming_detail
