#include "tests/settings/settings_test_support.h"

#include <cstring>
#include <stdexcept>

namespace settings_test {

std::u16string Wide(const std::string& exactForm) {
  const std::wstring exact = test_support::ExactName(exactForm);
  return std::u16string(exact.begin(), exact.end());
}

CSettingsFile SettingsAt(const std::string& path) { return CSettingsFile(Wide(path)); }

void WriteBytes(const std::string& path, const std::string& content) {
  HANDLE file = CreateFileW(test_support::ExactName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadBytes(const std::string& path) {
  HANDLE file = CreateFileW(test_support::ExactName(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string content;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
  CloseHandle(file);
  return content;
}

bool IsUtf16WithMark(const std::string& path) { return ReadBytes(path).starts_with("\xFF\xFE"); }

std::string ReadIni(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  if (!IsUtf16WithMark(path)) return bytes;
  const auto* units = reinterpret_cast<const wchar_t*>(bytes.data() + 2);
  const int length = static_cast<int>((bytes.size() - 2) / 2);
  if (length == 0) return {};
  std::string text(static_cast<std::size_t>(length) * 2, '\0');
  text.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, units, length, text.data(),
                                                           static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

namespace {

// Wine's own export that maps a DOS path to the Linux one; it takes UTF-16.
std::string UnixPathOf(const std::string& path) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  auto unixFileName = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixFileName) return "";
  WCHAR wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return "";
  char* unixPath = unixFileName(wide);
  if (!unixPath) return "";
  std::string result = unixPath;
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

bool Writable(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

ImmutableFile::ImmutableFile(const std::string& path) : path_(path), unixPath_(UnixPathOf(path)) {
  if (unixPath_.empty()) return;
  made_ = test_support::RunNatively("/usr/bin/chattr +i " + test_support::ShellWord(unixPath_)) == 0 &&
          !Writable(path_);
}

ImmutableFile::~ImmutableFile() {
  if (!unixPath_.empty())
    test_support::RunNatively("/usr/bin/chattr -i " + test_support::ShellWord(unixPath_));
}

namespace {

using WriteProfileString = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR);

struct SpyState {
  WriteProfileString real = nullptr;
  int failAt = 0;
  std::vector<std::string> keys;
};
SpyState g_spy;

BOOL WINAPI SpiedWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  // Key names are ASCII.
  std::string name;
  for (const wchar_t* c = key; c && *c; ++c) name += static_cast<char>(*c);
  g_spy.keys.push_back(name);
  if (static_cast<int>(g_spy.keys.size()) == g_spy.failAt) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return g_spy.real(section, key, value, file);
}

// The import address table slot through which this program calls function.
void** ImportSlot(const char* dll, const char* function) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
       ++entry) {
    if (_stricmp(reinterpret_cast<char*>(base + entry->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

void Patch(void** slot, void* value) {
  DWORD old = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

ProfileWriteSpy::ProfileWriteSpy(int failAt) {
  slot_ = ImportSlot("kernel32.dll", "WritePrivateProfileStringW");
  if (!slot_) return;
  original_ = *slot_;
  g_spy = SpyState{reinterpret_cast<WriteProfileString>(original_), failAt, {}};
  Patch(slot_, reinterpret_cast<void*>(&SpiedWrite));
}

ProfileWriteSpy::~ProfileWriteSpy() {
  if (slot_) Patch(slot_, original_);
}

const std::vector<std::string>& ProfileWriteSpy::Keys() const { return g_spy.keys; }

}  // namespace settings_test
