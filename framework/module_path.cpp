#include "framework/module_path.h"

std::size_t ReadModulePath(HMODULE module, char* buffer, std::size_t size) {
  if (size == 0) return 0;
  const DWORD written = GetModuleFileNameA(module, buffer, static_cast<DWORD>(size));
  const std::size_t length = written < size ? written : size - 1;
  buffer[length] = '\0';
  return length;
}

std::u16string ReadExactModulePath(HMODULE module) {
  // A path that fills the buffer may have been cut: try again with more room,
  // up to the longest path there is.
  constexpr DWORD kMostUnits = 32768;
  std::u16string path;
  for (DWORD room = MAX_PATH;; room *= 2) {
    path.resize(room);
    const DWORD written = GetModuleFileNameW(module, reinterpret_cast<wchar_t*>(path.data()), room);
    if (written == 0) return {};
    if (written < room) {
      path.resize(written);
      return path;
    }
    if (room >= kMostUnits) return {};
  }
}
