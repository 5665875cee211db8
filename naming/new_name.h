#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "naming/name_form.h"
#include "naming/rename_options.h"

// The new name of one file.  nextNumber is read and advanced by one when
// Numbering is on.  isTaken answers whether a candidate has already been given
// to another file; a taken candidate is made unique with "(1)", "(2)", ...
// before the extension.
//
// A name in the program's code page is worked on byte by byte, and the result
// is never longer than kMaxNameBytes; a name as the file system holds it
// (UTF-16), with the rule texts converted to UTF-16, character by character:
// only U+0030 to U+0039 are digits, a replacement matches whole characters,
// and the result is never longer than kMaxNameUnits nor cut inside a
// surrogate pair.  For a name and texts that the code page holds, the two
// agree, except where a match of SubFrom would begin inside a double-byte
// character (which only the byte form finds) and where a name is cut to its
// room (259 bytes against 255 units).
std::string MakeNewName(const RenameOptions& options, std::string_view currentName, std::int32_t& nextNumber,
                        const std::function<bool(std::string_view)>& isTaken);
std::u16string MakeNewName(const RenameOptions& options, const RuleTexts<char16_t>& texts,
                           std::u16string_view currentName, std::int32_t& nextNumber,
                           const std::function<bool(std::u16string_view)>& isTaken);
