#include "tests/support/temp_folder.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "settings/settings_file.h"
#include "tests/support/wait.h"

namespace test_support {
namespace {

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Under Wine the folders go to Z:\tmp, whose Linux path is plain /tmp, so that
// a Linux program can be pointed at them.
std::string TempRoot() {
  if (UnderWine() && GetFileAttributesA("Z:\\tmp") == FILE_ATTRIBUTE_DIRECTORY) return "Z:\\tmp\\";
  char base[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length >= sizeof base) throw std::runtime_error("no temporary directory");
  return base;
}

bool HasAttributes(const std::string& path, DWORD attributes) {
  return GetFileAttributesA(path.c_str()) == attributes;
}

std::string UnixPath(const std::string& path) {
  if (path.size() < 3 || path.compare(0, 3, "Z:\\") != 0) return {};
  std::string unix = path.substr(2);
  for (char& c : unix) {
    if (static_cast<unsigned char>(c) >= 0x80) return {};  // ASCII only: Linux sees UTF-8
    if (c == '\\') c = '/';
  }
  return unix;
}

}  // namespace

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

int RunNatively(const std::string& script) {
  if (!UnderWine()) return -1;
  static unsigned counter = 0;
  std::string place;
  do {
    place =
        TempRoot() + "vorel-run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  } while (!CreateDirectoryA(place.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string unix = UnixPath(place);
  // The script runs in a shell of its own, so that its exit ends only that;
  // the status is written under another name first, so that one seen is
  // whole.
  WriteFile(place + "\\run.sh", "(\n" + script + "\n)\necho $? > " + ShellWord(unix + "/status.part") +
                                    " && /bin/mv " + ShellWord(unix + "/status.part") + " " +
                                    ShellWord(unix + "/status") + "\n");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = "/bin/sh " + unix + "/run.sh";
  int status = -1;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    // Wine starts a Linux program with no process handle and leaves the rest
    // of the information undefined: its thread "handle" can be one of this
    // process's own (closing it once closed a test's standard output, and
    // every line the test printed after was lost).  Only a Windows
    // program's handles are closed.
    if (process.hProcess) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    if (WaitUntil([&] { return Exists(place + "\\status"); }))
      status = std::atoi(ReadFile(place + "\\status").c_str());
  }
  RemoveTree(place);
  return status;
}

namespace {

// The "\\?\" form of an absolute path, which Win32 does not parse.
std::wstring Long(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
  return path;
}

std::wstring LongExact(const std::string& path) { return Long(ExactName(path)); }

void ReadTreeInto(const std::string& folder, const std::string& relative, Content& content) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((LongExact(folder) + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring wide = data.cFileName;
    if (wide == L"." || wide == L"..") continue;
    const std::string name = NameOf(wide);
    const std::string full = folder + "\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      content[relative + name + "\\"] = kFolderMark;
      ReadTreeInto(full, relative + name + "\\", content);
    } else {
      content[relative + name] = ReadFile(full);
    }
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

}  // namespace

TempFolder::TempFolder() : TempFolder(TempRoot()) {}

TempFolder::TempFolder(const std::string& base) {
  static unsigned counter = 0;
  const std::string root = base.ends_with('\\') ? base : base + "\\";
  for (;;) {
    path_ = root + "vorel-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    if (CreateDirectoryW(LongExact(path_).c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make " + path_);
  }
}

TempFolder::~TempFolder() {
  // A folder cannot be removed while it is some process's current directory.
  SetCurrentDirectoryA(TempRoot().c_str());
  RemoveTree(path_);
}

std::string TempFolder::operator/(const std::string& relative) const { return path_ + "\\" + relative; }

void TempFolder::Make(const Content& content) const {
  // The map orders "a\" before "a\b", so a folder is made before its entries.
  for (const auto& [relative, data] : content) {
    if (data == kFolderMark) {
      MakeFolder(*this / relative.substr(0, relative.size() - 1));
    } else {
      WriteFile(*this / relative, data);
    }
  }
}

void TempFolder::AddFiles(const std::vector<std::string>& names) const {
  for (const std::string& name : names) WriteFile(*this / name, "");
}

void TempFolder::AddFolder(const std::string& name) const { MakeFolder(*this / name); }

Content TempFolder::ReadTree(const std::string& folder) {
  Content content;
  ReadTreeInto(folder, "", content);
  return content;
}

std::wstring ExactName(const std::string& path) {
  std::wstring exact;
  std::string run;
  const auto flush = [&] {
    if (run.empty()) return;
    wchar_t wide[1024];
    const int units = MultiByteToWideChar(CP_ACP, 0, run.data(), static_cast<int>(run.size()), wide, 1024);
    exact.append(wide, units);
    run.clear();
  };
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path.compare(i, 3, "{U+") == 0 && i + 7 < path.size() && path[i + 7] == '}') {
      flush();
      exact += static_cast<wchar_t>(std::stoul(path.substr(i + 3, 4), nullptr, 16));
      i += 7;
    } else {
      run += path[i];
    }
  }
  flush();
  return exact;
}

std::string NameOf(const std::wstring& exact) {
  std::string name;
  for (wchar_t unit : exact) {
    char bytes[8];
    BOOL standIn = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes, "?", &standIn);
    if (standIn || length <= 0 || (unit >= 0xD800 && unit <= 0xDFFF)) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "{U+%04X}", static_cast<unsigned>(unit));
      name += escape;
    } else {
      name.append(bytes, length);
    }
  }
  return name;
}

std::string QuietFolder() {
  wchar_t module[MAX_PATH] = L"";
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) throw std::runtime_error("no path of the test program");
  const std::string program = NameOf(std::wstring(module, length));
  const std::string folder = program.substr(0, program.rfind('\\')) + "\\quiet";
  if (!Exists(folder)) MakeFolder(folder);
  return folder;
}

void WriteFile(const std::string& path, const std::string& content) {
  HANDLE file = CreateFileW(LongExact(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != content.size()) throw std::runtime_error("cannot write " + path);
}

void AppendToFile(const std::string& path, const std::string& more) {
  HANDLE file = CreateFileW(LongExact(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, more.data(), static_cast<DWORD>(more.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != more.size()) throw std::runtime_error("cannot write " + path);
}

void ReplaceFile(const std::string& path, const std::string& content) {
  const std::string draft = path + ".new";
  WriteFile(draft, content);
  if (!DeleteFileW(LongExact(path).c_str()) || !MoveFileW(LongExact(draft).c_str(), LongExact(path).c_str()))
    throw std::runtime_error("cannot replace " + path);
}

std::string ReadFile(const std::string& path) {
  HANDLE file =
      CreateFileW(LongExact(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<unreadable>";
  std::string content;
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
  CloseHandle(file);
  return content;
}

void MakeFolder(const std::string& path) {
  if (!CreateDirectoryW(LongExact(path).c_str(), nullptr)) throw std::runtime_error("cannot make " + path);
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(LongExact(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::string& path) {
  const std::wstring folder = LongExact(path);
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = folder + L"\\" + name;
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        UndoReadOnlyFolder(path + "\\" + NameOf(name));
        RemoveTree(path + "\\" + NameOf(name));
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(search, &data));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  return std::string(buffer, length < sizeof buffer ? length : 0);
}

std::string SettingsFileOfThisProgram() { return NameOf(CSettingsFile(GetModuleHandleA(nullptr)).Path()); }

bool MakeReadOnlyFolder(const std::string& path) {
  constexpr DWORD kReadOnlyFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  if (GetFileAttributesA(path.c_str()) == kReadOnlyFolder) return true;
  const std::string unix = UnixPath(path);
  if (!UnderWine() || unix.empty()) return false;
  return RunNatively("/bin/chmod 555 " + ShellWord(unix)) == 0 && HasAttributes(path, kReadOnlyFolder);
}

void UndoReadOnlyFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::string unix = UnixPath(path);
  if (UnderWine() && !unix.empty()) RunNatively("/bin/chmod 755 " + ShellWord(unix));
}

bool MakeEmptyFilesNatively(const std::string& folder, const std::vector<std::string>& names) {
  const std::string unix = UnixPath(folder);
  if (!UnderWine() || unix.empty()) return false;
  std::string command = "/usr/bin/touch";
  for (const std::string& name : names) command += " " + ShellWord(unix + "/" + name);
  return RunNatively(command) == 0 && TempFolder::ReadTree(folder).size() == names.size();
}

bool MakeNumberedFilesNatively(const std::string& folder, int count, const std::string& format) {
  const std::string unix = UnixPath(folder);
  if (!UnderWine() || unix.empty()) return false;
  return RunNatively("cd " + ShellWord(unix) + " && for n in $(/usr/bin/seq -f " + ShellWord(format) + " 1 " +
                     std::to_string(count) + "); do printf %s \"$n\" > \"$n\" || exit 1; done") == 0;
}

bool SetLastWriteTime(const std::string& path, std::uint64_t time) {
  HANDLE file = CreateFileW(LongExact(path).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const FILETIME written{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  const bool set = SetFileTime(file, nullptr, nullptr, &written) != FALSE;
  CloseHandle(file);
  return set;
}

bool MakeSymbolicLinkNatively(const std::string& target, const std::string& link) {
  const std::string unixLink = UnixPath(link);
  const std::string unixTarget = target.compare(0, 3, "Z:\\") == 0 ? UnixPath(target) : target;
  if (!UnderWine() || unixLink.empty() || unixTarget.empty()) return false;
  return RunNatively("/bin/ln -s " + ShellWord(unixTarget) + " " + ShellWord(unixLink)) == 0 && Exists(link);
}

bool MoveNatively(const std::string& from, const std::string& to) {
  const std::string unixFrom = UnixPath(from);
  const std::string unixTo = UnixPath(to);
  if (!UnderWine() || unixFrom.empty() || unixTo.empty()) return false;
  return RunNatively("/bin/mv " + ShellWord(unixFrom) + " " + ShellWord(unixTo)) == 0 && Exists(to) &&
         !Exists(from);
}

std::string ProgramBesideThisOne(const std::string& name) {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string self(path, length < MAX_PATH ? length : 0);
  return self.substr(0, self.rfind('\\') + 1) + name;
}

void* StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + program + "\"";
  for (const std::string& argument : arguments) line += " \"" + argument + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

int RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  const HANDLE process = StartProgram(program, arguments);
  if (!process) return -1;
  DWORD code = 0;
  const bool ended =
      WaitForSingleObject(process, kEventDeadlineMs) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return ended ? static_cast<int>(code) : -1;
}

bool RemoveSymbolicLinkNatively(const std::string& link) {
  const std::string unixLink = UnixPath(link);
  if (!UnderWine() || unixLink.empty()) return false;
  return RunNatively("/bin/rm -f " + ShellWord(unixLink)) == 0 && !Exists(link);
}

LinkLeadingNowhere::LinkLeadingNowhere(std::string target, const std::string& fromLink, std::string link)
    : target_(std::move(target)), link_(std::move(link)) {
  WriteFile(target_, "");
  made_ = MakeSymbolicLinkNatively(fromLink, link_) && DeleteFileW(LongExact(target_).c_str());
}

LinkLeadingNowhere::~LinkLeadingNowhere() {
  // A link is found, and removed, while it leads to a file.
  WriteFile(target_, "");
  RemoveSymbolicLinkNatively(link_);
  DeleteFileW(LongExact(target_).c_str());
}

SmallVolume::SmallVolume(std::size_t bytes) {
  if (!UnderWine()) return;
  const std::string unix = UnixPath(mountPoint_.Path());
  if (unix.empty()) return;
  // Hidden once the volume is mounted over it, seen again once it is gone.
  WriteFile(mountPoint_ / "underneath", "");
  if (RunNatively("/bin/mount -t tmpfs -o size=" + std::to_string(bytes) + " tmpfs " + ShellWord(unix)) !=
          0 ||
      Exists(mountPoint_ / "underneath"))
    return;
  path_ = mountPoint_.Path();
}

SmallVolume::~SmallVolume() {
  if (path_.empty()) return;
  RunNatively("/bin/umount -l " + ShellWord(UnixPath(path_)));
}

bool SmallVolume::Fill() const {
  const std::string unix = UnixPath(path_);
  if (unix.empty()) return false;
  // dd stops at the first write the volume refuses; the mark beside it takes
  // no room.
  return RunNatively("/bin/dd if=/dev/zero of=" + ShellWord(unix + "/filler") + " bs=4096 2>/dev/null; : > " +
                     ShellWord(unix + "/filled")) == 0 &&
         Exists(path_ + "\\filled");
}

}  // namespace test_support
