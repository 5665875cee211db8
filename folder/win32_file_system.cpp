#include "folder/win32_file_system.h"

#include <windows.h>

namespace {

// A word of exactly FILE_ATTRIBUTE_NORMAL is reported as 0, like a file with
// no attribute set.
std::uint32_t ReportedAttributes(DWORD attributes) {
  return attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes;
}

}  // namespace

std::uint32_t Win32FileSystem::Failed() {
  lastError_ = GetLastError();
  return lastError_;
}

bool Win32FileSystem::FindAll(const std::string& pattern, std::vector<FindEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    Failed();
    return false;
  }
  do {
    entries.push_back({data.cFileName, ReportedAttributes(data.dwFileAttributes)});
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return true;
}

bool Win32FileSystem::HasEntry(const std::string& pattern) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) {
    Failed();
    return false;
  }
  FindClose(search);
  return true;
}

bool Win32FileSystem::ChangeDirectory(const std::string& path) {
  if (SetCurrentDirectoryA(path.c_str())) return true;
  Failed();
  return false;
}

std::string Win32FileSystem::CurrentDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  if (length > 0 && length < sizeof buffer) return std::string(buffer, length);
  // A current directory longer than MAX_PATH: ask for the room it needs.
  std::string path(length, '\0');
  const DWORD written = GetCurrentDirectoryA(length, path.data());
  path.resize(written < length ? written : 0);
  return path;
}

bool Win32FileSystem::MakeFolder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  Failed();
  return false;
}

bool Win32FileSystem::RemoveFolder(const std::string& path) {
  if (RemoveDirectoryA(path.c_str())) return true;
  Failed();
  return false;
}

bool Win32FileSystem::Move(const std::string& from, const std::string& to) {
  if (MoveFileA(from.c_str(), to.c_str())) return true;
  Failed();
  return false;
}

std::uint32_t Win32FileSystem::LastError() { return lastError_; }
