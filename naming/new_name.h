#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "naming/rename_options.h"

// The longest file name the program handles, in bytes without a terminator.
inline constexpr std::size_t kMaxNameBytes = 259;

// The new name of one file.  nextNumber is read and advanced by one when
// Numbering is on.  isTaken answers whether a candidate has already been given
// to another file; a taken candidate is made unique with "(1)", "(2)", ...
// before the extension.  The result is never longer than kMaxNameBytes.
std::string MakeNewName(const RenameOptions& options, std::string_view currentName, std::int32_t& nextNumber,
                        const std::function<bool(std::string_view)>& isTaken);
