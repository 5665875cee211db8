#include "framework/module_path.h"

std::size_t ReadModulePath(HMODULE module, char* buffer, std::size_t size) {
  if (size == 0) return 0;
  const DWORD written = GetModuleFileNameA(module, buffer, static_cast<DWORD>(size));
  const std::size_t length = written < size ? written : size - 1;
  buffer[length] = '\0';
  return length;
}
