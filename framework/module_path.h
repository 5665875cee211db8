#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The path of a module's file into a buffer of `size` bytes, always
// NUL-terminated: a path that fills the buffer comes back from
// GetModuleFileNameA without its NUL (as on Windows XP and under Wine), so it
// is cut to size - 1 bytes, and a failed call leaves the empty text.  Returns
// the length of what the buffer holds.  Through the code page: the name to
// show, never a path to open (`café` reads `cafe`, another folder).
std::size_t ReadModulePath(HMODULE module, char* buffer, std::size_t size);

// The exact path of a module's file, whatever its characters and length;
// empty when the call fails.
std::u16string ReadExactModulePath(HMODULE module);
