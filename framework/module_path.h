#pragma once

#include <windows.h>

#include <cstddef>

// The path of a module's file into a buffer of `size` bytes, always
// NUL-terminated: a path that fills the buffer comes back from
// GetModuleFileNameA without its NUL (as on Windows XP and under Wine), so it
// is cut to size - 1 bytes, and a failed call leaves the empty text.  Returns
// the length of what the buffer holds.
std::size_t ReadModulePath(HMODULE module, char* buffer, std::size_t size);
