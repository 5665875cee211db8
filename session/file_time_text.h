#pragma once

#include <cstdint>
#include <string>

// A file's last-write time (100 ns steps since 1601, UTC) as the 更新日時
// column shows it: the local time at that moment, in the user's short date
// and time formats ("2026/01/02 9:05" in Japan).  Empty for 0, a time the
// file system did not give.
std::string LastWriteText(std::uint64_t lastWriteTime);
