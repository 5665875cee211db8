#include "fs/win32_file_system.h"

#include <windows.h>

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "fs/paths.h"

// Under MinGW wchar_t is UTF-16 too: the two string types share their bytes.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace {

const wchar_t* Wide(const WideString& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
const wchar_t* Wide(WideView text) { return reinterpret_cast<const wchar_t*>(text.data()); }

constexpr NTSTATUS kStatusObjectNameInvalid = static_cast<NTSTATUS>(0xC0000033);
constexpr NTSTATUS kStatusObjectNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS kStatusObjectPathSyntaxBad = static_cast<NTSTATUS>(0xC000003B);
constexpr NTSTATUS kStatusAccessDenied = static_cast<NTSTATUS>(0xC0000022);
constexpr NTSTATUS kStatusSharingViolation = static_cast<NTSTATUS>(0xC0000043);
constexpr NTSTATUS kStatusCannotDelete = static_cast<NTSTATUS>(0xC0000121);

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::uint32_t ReportedAttributes(DWORD attributes) {
  // A word of exactly FILE_ATTRIBUTE_NORMAL is reported as 0, like a file
  // with no attribute set.
  return attributes == FILE_ATTRIBUTE_NORMAL ? 0 : attributes;
}

std::uint64_t Quad(LARGE_INTEGER value) { return static_cast<std::uint64_t>(value.QuadPart); }

std::uint64_t Quad(FILETIME time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Wine reports a file's last-write time as its creation time (measured on
// ext4: after it is made, renamed and written to, and a creation time set is
// not kept): such a time tells nothing, and is not known.
std::uint64_t CreationTimeApart(std::uint64_t creation, std::uint64_t lastWrite) {
  return creation == lastWrite ? 0 : creation;
}

// Whether the volume's file numbers stay with a file when it moves to
// another folder: NTFS and ReFS keep them, FAT and exFAT derive them from
// where the entry lies.
bool KeepsFileIds(HANDLE onVolume) {
  DWORD flags = 0;
  wchar_t system[MAX_PATH + 1] = L"";
  if (!GetVolumeInformationByHandleW(onVolume, nullptr, 0, nullptr, nullptr, &flags, system, MAX_PATH + 1))
    return false;
  return (flags & FILE_SUPPORTS_OPEN_BY_FILE_ID) || lstrcmpiW(system, L"NTFS") == 0 ||
         lstrcmpiW(system, L"ReFS") == 0;
}

// A file or folder opened to be looked at, or renamed (DELETE).  The link
// itself, not what it points to: a rename moves the link.
HANDLE OpenForQuery(const WideString& longPath, DWORD access) {
  return CreateFileW(Wide(longPath), access | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A file opened to be renamed with no check of what it is: without backup
// semantics a folder cannot be opened at all.
HANDLE OpenFileForRename(const WideString& longPath) {
  return CreateFileW(Wide(longPath), DELETE | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A folder opened to be listed: a folder that is a link or a junction is
// listed where it leads.
HANDLE OpenFolderToList(const WideString& longPath) {
  return CreateFileW(Wide(longPath), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A scanner or the indexer may hold the journal open for a moment.
template <class Attempt>
bool WithRetries(Attempt attempt) {
  for (int tries = 0;; ++tries) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if (tries == 8 || (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)) return false;
    Sleep(25);
  }
}

bool IsFolder(HANDLE file, FileIdentity& identity, bool withFileId) {
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard);
  identity.size = Quad(standard.EndOfFile);
  identity.lastWriteTime = Quad(basic.LastWriteTime);
  identity.creationTime = CreationTimeApart(Quad(basic.CreationTime), identity.lastWriteTime);
  identity.fileId = 0;
  if (withFileId) {
    IO_STATUS_BLOCK io{};
    FILE_INTERNAL_INFORMATION internal{};
    if (NtQueryInformationFile(file, &io, &internal, sizeof internal, FileInternalInformation) == 0)
      identity.fileId = Quad(internal.IndexNumber);
  }
  return standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path of what a handle opened, below its volume's root ("\\dir\\name").
bool PathBelowVolume(HANDLE handle, WideString& path) {
  std::vector<std::uint64_t> room((sizeof(FILE_NAME_INFO) + 32768 * sizeof(WCHAR)) / sizeof(std::uint64_t) +
                                  1);
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(room.data());
  if (!GetFileInformationByHandleEx(handle, FileNameInfo, info,
                                    static_cast<DWORD>(room.size() * sizeof room[0])))
    return false;
  path.assign(reinterpret_cast<const char16_t*>(info->FileName), info->FileNameLength / sizeof(WCHAR));
  return true;
}

WideView WithoutTrailingDotsAndBlanks(WideView name) {
  while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.remove_suffix(1);
  return name;
}

bool ListWithFind(const WideString& folder, std::vector<FindEntry>& entries) {
  WIN32_FIND_DATAW data;
  const WideString pattern = Win32FileSystem::LongPath(folder + (folder.ends_with(u'\\') ? u"*" : u"\\*"));
  HANDLE search = FindFirstFileExW(Wide(pattern), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const WideView name(reinterpret_cast<const char16_t*>(data.cFileName));
    if (name == u"." || name == u"..") continue;
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::uint64_t lastWrite = Quad(data.ftLastWriteTime);
    entries.push_back({WideString(name),
                       ReportedAttributes(data.dwFileAttributes),
                       {0, size, lastWrite, CreationTimeApart(Quad(data.ftCreationTime), lastWrite)}});
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return true;
}

// The entries of one buffer that GetFileInformationByHandleEx filled, "."
// and ".." left out.
void AddEntriesOf(const void* buffer, bool keepsIds, std::vector<FindEntry>& entries) {
  const auto* at = static_cast<const unsigned char*>(buffer);
  for (;;) {
    const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
    const WideView name(reinterpret_cast<const char16_t*>(info->FileName),
                        info->FileNameLength / sizeof(WCHAR));
    if (name != u"." && name != u"..") {
      const std::uint64_t lastWrite = Quad(info->LastWriteTime);
      entries.push_back({WideString(name),
                         ReportedAttributes(info->FileAttributes),
                         {keepsIds ? Quad(info->FileId) : 0, Quad(info->EndOfFile), lastWrite,
                          CreationTimeApart(Quad(info->CreationTime), lastWrite)}});
    }
    if (info->NextEntryOffset == 0) return;
    at += info->NextEntryOffset;
  }
}

}  // namespace

Win32FileSystem::Win32FileSystem() {
  hostNamesInUtf8_ = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

WideString Win32FileSystem::LongPath(WideView path) {
  if (path.starts_with(u"\\\\?\\") || path.starts_with(u"\\\\.\\")) return WideString(path);
  if (path.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + WideString(path.substr(2));
  if (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') return u"\\\\?\\" + WideString(path);
  return WideString(path);
}

void Win32FileSystem::Failed() { lastError_ = GetLastError(); }

bool Win32FileSystem::ListFolder(const WideString& folder, std::vector<FindEntry>& entries) {
  entries.clear();
  Handle directory(OpenFolderToList(LongPath(folder)));
  if (!directory.valid()) {
    Failed();
    return false;
  }
  const bool keepsIds = KeepsFileIds(directory.get());
  // One call brings as many entries as fit, with their file numbers.
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));
  FILE_INFO_BY_HANDLE_CLASS request = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(directory.get(), request, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
      const DWORD error = GetLastError();
      if (error == ERROR_NO_MORE_FILES) {
        MarkLinksToOthers(folder, entries);
        return true;
      }
      // A file system that cannot list this way (some network redirectors)
      // is listed by name, without file numbers.
      if (request == FileIdBothDirectoryRestartInfo &&
          (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION)) {
        if (ListWithFind(folder, entries)) return true;
        Failed();
        return false;
      }
      lastError_ = error;
      return false;
    }
    request = FileIdBothDirectoryInfo;
    AddEntriesOf(buffer.data(), keepsIds, entries);
  }
}

bool Win32FileSystem::HasEntry(const WideString& pattern) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Wide(LongPath(pattern)), &data);
  if (search == INVALID_HANDLE_VALUE) {
    Failed();
    return false;
  }
  FindClose(search);
  return true;
}

bool Win32FileSystem::FolderExists(const WideString& path) {
  // What entering the folder needs, and no more: a folder the user may
  // pass through but not list still counts, as it does for the shell.
  Handle folder(CreateFileW(Wide(LongPath(path)), FILE_TRAVERSE | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.valid()) {
    Failed();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(folder.get(), &info)) {
    Failed();
    return false;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return true;
  lastError_ = ERROR_DIRECTORY;
  return false;
}

WideString Win32FileSystem::CurrentDirectory() {
  DWORD size = MAX_PATH;
  for (;;) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetCurrentDirectoryW(size, buffer.data());
    if (length == 0) return {};
    if (length < size) return WideString(reinterpret_cast<const char16_t*>(buffer.data()), length);
    size = length;  // the room it needs, with the NUL
  }
}

bool Win32FileSystem::MakeFolder(const WideString& path) {
  if (CreateDirectoryW(Wide(LongPath(path)), nullptr)) return true;
  Failed();
  return false;
}

bool Win32FileSystem::RemoveFolder(const WideString& path) {
  if (RemoveDirectoryW(Wide(LongPath(path)))) return true;
  Failed();
  return false;
}

namespace {

MoveResult ProblemOfOpening(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return MoveResult::kSourceMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return MoveResult::kInUse;
    default:
      return MoveResult::kFailed;
  }
}

MoveResult ProblemOfRenaming(NTSTATUS status) {
  switch (status) {
    case kStatusObjectNameCollision:
      return MoveResult::kTargetExists;
    case kStatusObjectNameInvalid:
    case kStatusObjectPathSyntaxBad:
      return MoveResult::kInvalidName;
    case kStatusAccessDenied:
    case kStatusSharingViolation:
    case kStatusCannotDelete:
      return MoveResult::kInUse;
    default:
      return MoveResult::kFailed;
  }
}

// Renames the file a handle is open on to a "\\?\" path, never over
// anything.  The new name is an NT path: "\??\" and the path after "\\?\".
NTSTATUS RenameHandle(HANDLE file, const WideString& target) {
  const WideString ntPath = u"\\??\\" + target.substr(4);
  const std::size_t nameBytes = ntPath.size() * sizeof(char16_t);
  std::vector<std::uint64_t> room(
      (offsetof(FILE_RENAME_INFORMATION, FileName) + nameBytes + sizeof(char16_t)) / sizeof(std::uint64_t) +
      1);
  auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(room.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<ULONG>(nameBytes);
  std::memcpy(rename->FileName, ntPath.c_str(), nameBytes);
  IO_STATUS_BLOCK io{};
  return NtSetInformationFile(file, &io, rename, static_cast<ULONG>(room.size() * sizeof room[0]),
                              FileRenameInformation);
}

}  // namespace

MoveResult Win32FileSystem::Move(const WideString& from, const WideString& to, const FileIdentity* expected) {
  const WideString target = LongPath(to);
  if (!target.starts_with(u"\\\\?\\")) {
    lastError_ = ERROR_BAD_PATHNAME;
    return MoveResult::kFailed;
  }
  Handle file(expected ? OpenForQuery(LongPath(from), DELETE) : OpenFileForRename(LongPath(from)));
  if (!file.valid()) {
    Failed();
    return ProblemOfOpening(lastError_);
  }
  if (expected) {
    const MoveResult checked = CheckOpened(file.get(), from, *expected);
    if (checked != MoveResult::kMoved) return checked;
  }
  // The handle is renamed, so the file that was checked is the one that
  // moves.
  const NTSTATUS status = RenameHandle(file.get(), target);
  if (status == 0) return MoveResult::kMoved;
  lastError_ = RtlNtStatusToDosError(status);
  return ProblemOfRenaming(status);
}

// kMoved when the opened entry is a file, the one expected, and the entry of
// `path` itself rather than one it leads to.
MoveResult Win32FileSystem::CheckOpened(void* file, const WideString& path, const FileIdentity& expected) {
  FileIdentity now;
  if (IsFolder(file, now, expected.fileId != 0)) {
    lastError_ = ERROR_DIRECTORY;
    return MoveResult::kSourceIsFolder;
  }
  if (!IsSameFile(expected, now)) {
    lastError_ = ERROR_FILE_INVALID;
    return MoveResult::kSourceChanged;
  }
  if (!IsEntryItself(file, path)) {
    foundElsewhere_.insert(FoldCase(path));
    lastError_ = ERROR_CANT_ACCESS_FILE;
    return MoveResult::kElsewhere;
  }
  return MoveResult::kMoved;
}

bool Win32FileSystem::FolderPathBelowVolume(const WideString& folder, bool fresh, WideString& path) {
  if (!fresh && folder == guardFolder_) {
    path = guardFolderPath_;
    return true;
  }
  Handle directory(OpenFolderToList(LongPath(folder)));
  if (!directory.valid() || !PathBelowVolume(directory.get(), path)) return false;
  guardFolder_ = folder;
  guardFolderPath_ = path;
  return true;
}

// Whether the handle opened for `path` is the entry itself.  A path that
// cannot be asked for passes: the guard stops only what it sees.  Wine drops
// a name's trailing dots and blanks from the path it gives back.
bool Win32FileSystem::IsEntryItself(void* file, const WideString& path) {
  const std::size_t cut = path.rfind(u'\\');
  if (cut == WideString::npos) return true;
  const WideString folder = path.substr(0, cut);
  const WideView name = WideView(path).substr(cut + 1);
  WideString opened;
  if (!PathBelowVolume(file, opened)) return true;
  const auto matches = [&](const WideString& folderPath) {
    const std::size_t room = folderPath.ends_with(u'\\') ? folderPath.size() : folderPath.size() + 1;
    if (opened.size() < room || !opened.starts_with(folderPath) ||
        (room > folderPath.size() && opened[folderPath.size()] != u'\\'))
      return false;
    const WideView leaf = WideView(opened).substr(room);
    return leaf == name || leaf == WithoutTrailingDotsAndBlanks(name);
  };
  WideString folderPath;
  if (!FolderPathBelowVolume(folder, false, folderPath)) return true;
  if (matches(folderPath)) return true;
  // The folder may have been replaced since its path was asked for.
  return FolderPathBelowVolume(folder, true, folderPath) && matches(folderPath);
}

// Under Wine a Unix link to a file lists as that file, with its number: a
// number that two entries share marks the entries to look at.
void Win32FileSystem::MarkLinksToOthers(const WideString& folder, std::vector<FindEntry>& entries) {
  if (!hostNamesInUtf8_) return;
  const auto pathOf = [&](const FindEntry& entry) {
    return folder + (folder.ends_with(u'\\') ? u"" : u"\\") + entry.name;
  };
  // What a move found to lead elsewhere is marked from then on, as long as
  // its name leads there.
  if (!foundElsewhere_.empty()) {
    for (FindEntry& entry : entries) {
      if (!(entry.attributes & kAttributeFolder) && foundElsewhere_.count(FoldCase(pathOf(entry)))) {
        Handle file(OpenForQuery(LongPath(pathOf(entry)), 0));
        if (file.valid() && !IsEntryItself(file.get(), pathOf(entry)))
          entry.attributes |= kAttributeStandsElsewhere;
      }
    }
  }
  std::unordered_map<std::uint64_t, int> seen;
  for (const FindEntry& entry : entries) {
    if (entry.identity.fileId != 0 && !(entry.attributes & kAttributeFolder)) ++seen[entry.identity.fileId];
  }
  for (FindEntry& entry : entries) {
    if (entry.identity.fileId == 0 || (entry.attributes & kAttributeFolder) ||
        seen[entry.identity.fileId] < 2)
      continue;
    const WideString path = pathOf(entry);
    Handle file(OpenForQuery(LongPath(path), 0));
    if (file.valid() && !IsEntryItself(file.get(), path)) entry.attributes |= kAttributeStandsElsewhere;
  }
}

bool Win32FileSystem::Identify(const WideString& path, FileIdentity& identity) {
  Handle file(OpenForQuery(LongPath(path), 0));
  if (!file.valid()) {
    Failed();
    return false;
  }
  return !IsFolder(file.get(), identity, KeepsFileIds(file.get()));
}

bool Win32FileSystem::IdentifyFolder(const WideString& path, FolderIdentity& identity) {
  identity = {};
  Handle folder(OpenFolderToList(LongPath(path)));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!folder.valid() || !GetFileInformationByHandle(folder.get(), &info)) {
    Failed();
    return false;
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    lastError_ = ERROR_DIRECTORY;
    return false;
  }
  identity.volume = info.dwVolumeSerialNumber;
  identity.number = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity.known();
}

namespace {

class Win32FileReader final : public FileReader {
 public:
  explicit Win32FileReader(HANDLE file) : file_(file) {}

  // The offset goes with each read, so a read is one call.
  std::size_t ReadAt(std::uint64_t offset, unsigned char* into, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      DWORD read = 0;
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
      if (!ReadFile(file_.get(), into + done, asked, &read, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? done : kFileReadFailed;
      if (read == 0) break;
      done += read;
    }
    return done;
  }

 private:
  Handle file_;
};

}  // namespace

std::unique_ptr<FileReader> Win32FileSystem::OpenToRead(const WideString& path) {
  // A link of Windows' own is opened as itself, as the listing saw it: what
  // it leads to is not read.
  HANDLE file = CreateFileW(Wide(LongPath(path)), FILE_READ_DATA | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Failed();
    return nullptr;
  }
  return std::make_unique<Win32FileReader>(file);
}

namespace {

bool WriteAll(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file);
}

bool IsEmptyRecordOfOurs(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & kHiddenSystem) == kHiddenSystem && info.nFileSizeHigh == 0 &&
         info.nFileSizeLow == 0;
}

bool SetDeleted(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

// The record is made only where no entry has its name, and an entry that
// has it is opened as itself: a link is never followed to make or write a
// file where it leads.  Under Wine a Unix link is no reparse point and is
// followed when opened; one that leads nowhere is not even listed, yet its
// name is taken, so that neither making the record nor opening it works.
void* Win32FileSystem::OpenRecordItself(const WideString& path, std::uint32_t access, std::uint32_t share,
                                        bool& made) {
  const WideString longPath = LongPath(path);
  // A record deleted between the two calls is tried again.
  for (int tries = 0; tries < 3; ++tries) {
    made = false;
    HANDLE opened =
        CreateFileW(Wide(longPath), access, share, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
      made = true;
      return opened;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      Failed();
      return INVALID_HANDLE_VALUE;
    }
    const bool found = WithRetries([&] {
      opened = CreateFileW(Wide(longPath), access, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      return opened != INVALID_HANDLE_VALUE;
    });
    if (found) {
      if (IsEntryItselfAndNoLink(opened, path)) return opened;
      CloseHandle(opened);
      lastError_ = ERROR_CANT_ACCESS_FILE;
      return INVALID_HANDLE_VALUE;
    }
    if (!IsNotFoundError(GetLastError())) {
      Failed();
      return INVALID_HANDLE_VALUE;
    }
  }
  lastError_ = ERROR_CANT_ACCESS_FILE;
  return INVALID_HANDLE_VALUE;
}

bool Win32FileSystem::IsEntryItselfAndNoLink(void* file, const WideString& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsEntryItself(file, path);
}

class Win32FileSystem::Hold final : public RecordHold {
 public:
  Hold(Win32FileSystem& fileSystem, WideString key) : fs_(fileSystem), key_(std::move(key)) {}
  ~Hold() override { fs_.Release(key_); }

 private:
  Win32FileSystem& fs_;
  const WideString key_;
};

Win32FileSystem::HeldRecord* Win32FileSystem::HeldAt(const WideString& path) {
  if (held_.empty()) return nullptr;
  const auto found = held_.find(FoldCase(LongPath(path)));
  return found == held_.end() ? nullptr : &found->second;
}

std::unique_ptr<RecordHold> Win32FileSystem::HoldRecord(const WideString& path) {
  const WideString key = FoldCase(LongPath(path));
  if (const auto held = held_.find(key); held != held_.end()) {
    ++held->second.holds;
    return std::make_unique<Hold>(*this, key);
  }
  bool made = false;
  HANDLE opened = OpenRecordItself(path, GENERIC_READ | GENERIC_WRITE | DELETE, 0, made);
  if (opened == INVALID_HANDLE_VALUE) return nullptr;
  // An empty record as a hold makes it (hidden and system) is what a process
  // killed between its hold and its first write leaves: it goes with this
  // hold as if this hold had made it.
  if (!made) made = IsEmptyRecordOfOurs(opened);
  held_.emplace(key, HeldRecord{opened, made, false, 1});
  return std::make_unique<Hold>(*this, key);
}

// Nothing tells when another process lets go of a file: it is tried again
// every few milliseconds (each try itself waits a moment for a hold).
std::unique_ptr<RecordHold> Win32FileSystem::HoldRecordWaiting(const WideString& path, std::uint32_t waitMs) {
  const ULONGLONG until = GetTickCount64() + waitMs;
  for (;;) {
    std::unique_ptr<RecordHold> hold = HoldRecord(path);
    if (hold || !IsHeldError(lastError_) || GetTickCount64() >= until) return hold;
    Sleep(10);
  }
}

void Win32FileSystem::Release(const WideString& key) {
  const auto found = held_.find(key);
  if (found == held_.end()) return;
  HeldRecord& held = found->second;
  if (--held.holds > 0) return;
  LARGE_INTEGER size{};
  if (held.made && !held.deleted && GetFileSizeEx(held.handle, &size) && size.QuadPart == 0)
    SetDeleted(held.handle, true);
  CloseHandle(held.handle);
  held_.erase(found);
}

// A held record is written in place: a file held without sharing cannot be
// renamed over.  The new bytes go over the old ones and reach the disk before
// the file is cut to their length, so that a write cut off leaves a record
// that reads as damaged (and is asked about), never an empty one, which would
// read as no record at all.
bool Win32FileSystem::WriteHeldRecord(HeldRecord* held, std::string_view bytes) {
  LARGE_INTEGER start{};
  if ((held->deleted && !SetDeleted(held->handle, false)) ||
      !SetFilePointerEx(held->handle, start, nullptr, FILE_BEGIN)) {
    Failed();
    return false;
  }
  held->deleted = false;
  if (!WriteAll(held->handle, bytes) || !SetEndOfFile(held->handle)) {
    Failed();
    return false;
  }
  return true;
}

bool Win32FileSystem::WriteRecord(const WideString& path, std::string_view bytes) {
  if (HeldRecord* held = HeldAt(path)) return WriteHeldRecord(held, bytes);
  // The draft is written and flushed first, then renamed over the record in
  // one step: the record is never half the old and half the new.  Hidden and
  // system: a listing leaves both out, and Explorer too by default.  A draft
  // that fails (a full disk) goes at once.  A draft left by a write cut off
  // is written over, but never one that is a link; nor is a link in the
  // record's own place replaced.
  const WideString draft = LongPath(path + kRecordDraftSuffix);
  bool recordMade = false;
  {
    Handle record(OpenRecordItself(path, FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, recordMade));
    if (!record.valid()) return false;
  }
  {
    bool made = false;
    Handle file(OpenRecordItself(path + kRecordDraftSuffix, GENERIC_WRITE | DELETE, FILE_SHARE_READ, made));
    if (!file.valid()) {
      if (recordMade) DeleteFileW(Wide(LongPath(path)));
      return false;
    }
    if ((!made && !SetEndOfFile(file.get())) || !WriteAll(file.get(), bytes)) {
      Failed();
      SetDeleted(file.get(), true);
      if (recordMade) DeleteFileW(Wide(LongPath(path)));
      return false;
    }
  }
  if (!WithRetries([&] {
        return MoveFileExW(Wide(draft), Wide(LongPath(path)),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    Failed();
    DeleteFileW(Wide(draft));
    if (recordMade) DeleteFileW(Wide(LongPath(path)));
    return false;
  }
  return true;
}

bool Win32FileSystem::AppendRecord(const WideString& path, std::string_view bytes) {
  if (HeldRecord* held = HeldAt(path)) {
    LARGE_INTEGER none{};
    if (held->deleted) {
      lastError_ = ERROR_FILE_NOT_FOUND;
      return false;
    }
    if (!SetFilePointerEx(held->handle, none, nullptr, FILE_END) || !WriteAll(held->handle, bytes)) {
      Failed();
      return false;
    }
    return true;
  }
  HANDLE opened = INVALID_HANDLE_VALUE;
  WithRetries([&] {
    opened = CreateFileW(Wide(LongPath(path)), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return opened != INVALID_HANDLE_VALUE;
  });
  Handle file(opened);
  if (!file.valid()) {
    Failed();
    return false;
  }
  if (!IsEntryItselfAndNoLink(file.get(), path)) {
    lastError_ = ERROR_CANT_ACCESS_FILE;
    return false;
  }
  if (!WriteAll(file.get(), bytes)) {
    Failed();
    return false;
  }
  return true;
}

namespace {

// A journal names each file twice; a gigabyte is far beyond any folder.
constexpr LONGLONG kMostRecordBytes = 1LL << 30;

// The whole file, from its start; false when it cannot be read whole.
bool ReadAll(HANDLE file, std::string& bytes) {
  LARGE_INTEGER size{};
  LARGE_INTEGER start{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart > kMostRecordBytes ||
      !SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
    return false;
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                         read != bytes.size())) {
    bytes.resize(read);
    return false;
  }
  return true;
}

}  // namespace

bool Win32FileSystem::ReadRecord(const WideString& path, std::string& bytes) {
  bytes.clear();
  if (HeldRecord* held = HeldAt(path)) {
    if (held->deleted) {
      lastError_ = ERROR_FILE_NOT_FOUND;
      return false;
    }
    if (!ReadAll(held->handle, bytes)) Failed();
    return true;
  }
  HANDLE opened = INVALID_HANDLE_VALUE;
  WithRetries([&] {
    opened = CreateFileW(Wide(LongPath(path)), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    return opened != INVALID_HANDLE_VALUE;
  });
  Handle file(opened);
  if (!file.valid()) {
    Failed();
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMostRecordBytes) {
    Failed();
    return false;
  }
  if (!ReadAll(file.get(), bytes)) Failed();
  return true;
}

bool Win32FileSystem::DeleteRecord(const WideString& path) {
  if (HeldRecord* held = HeldAt(path)) {
    if (held->deleted) {
      lastError_ = ERROR_FILE_NOT_FOUND;
      return false;
    }
    if (!SetDeleted(held->handle, true)) {
      Failed();
      return false;
    }
    held->deleted = true;
    return true;
  }
  // Through a handle on the entry itself: under Wine, deleting a Unix link
  // by its name deletes the file it leads to.
  Handle file(CreateFileW(Wide(LongPath(path)), DELETE | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    Failed();
    return false;
  }
  if (!IsEntryItselfAndNoLink(file.get(), path)) {
    lastError_ = ERROR_CANT_ACCESS_FILE;
    return false;
  }
  if (SetDeleted(file.get(), true)) return true;
  Failed();
  return false;
}

// Each folder is opened for as little as counts in the system's sharing
// rules (traversing it), and shares reading and writing but not deleting: a
// rename or a move of it needs leave to delete, which no other process then
// gets.
class Win32FileSystem::FolderHandles final : public FolderHold {
 public:
  ~FolderHandles() override {
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  void Add(HANDLE handle) { handles_.push_back(handle); }
  bool HoldsTheFolder() const { return !handles_.empty(); }

  WideString PathNow() override {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetFinalPathNameByHandleW(handles_.front(), path.data(),
                                                   static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0 || length >= path.size()) return {};
    // As the user writes it: "\\?\UNC\server\share" is "\\server\share",
    // "\\?\C:\x" is "C:\x".
    const WideView now(reinterpret_cast<const char16_t*>(path.data()), length);
    if (now.starts_with(u"\\\\?\\UNC\\")) return u"\\\\" + WideString(now.substr(8));
    if (now.starts_with(u"\\\\?\\") && now.size() >= 7 && now[5] == u':') return WideString(now.substr(4));
    return WideString(now);
  }

 private:
  std::vector<HANDLE> handles_;  // the folder's first
};

std::unique_ptr<FolderHold> Win32FileSystem::HoldFolder(const WideString& path) {
  const WideString longPath = LongPath(path);
  auto hold = std::make_unique<FolderHandles>();
  const std::size_t root = RootLength(longPath);
  for (std::size_t end = longPath.size(); end != WideString::npos && end > root;
       end = longPath.rfind(u'\\', end - 1)) {
    const WideString folder = longPath.substr(0, end);
    HANDLE opened = CreateFileW(Wide(folder), FILE_TRAVERSE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
      hold->Add(opened);
    } else if (end == longPath.size()) {
      Failed();
      return nullptr;
    }
  }
  if (!hold->HoldsTheFolder()) return nullptr;  // a volume's root, which never moves
  return hold;
}

std::uint32_t Win32FileSystem::LastError() { return lastError_; }

std::string Win32FileSystem::ToAnsi(WideView name, bool& exact) {
  exact = true;
  if (name.empty()) return {};
  const int length = static_cast<int>(name.size());
  // The UTF-8 code page holds every character and takes neither the no-best-
  // fit flag nor a stand-in; a lone surrogate still fails, and shows as '?'.
  const bool utf8 = GetACP() == CP_UTF8;
  BOOL usedStandIn = FALSE;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const char* standIn = utf8 ? nullptr : "?";
  BOOL* used = utf8 ? nullptr : &usedStandIn;
  const int bytes = WideCharToMultiByte(CP_ACP, flags, Wide(name), length, nullptr, 0, standIn, used);
  if (bytes <= 0) {
    exact = false;
    return std::string(name.size(), '?');
  }
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, flags, Wide(name), length, text.data(), bytes, standIn, used);
  exact = !usedStandIn;
  return text;
}

void Win32FileSystem::FromAnsiInto(std::string_view name, WideString& out) {
  // Every byte is at most one UTF-16 unit.
  out.resize(name.size());
  if (name.empty()) return;
  // Every ANSI code page keeps ASCII as it is; most names are nothing else.
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::copy(name.begin(), name.end(), out.begin());
    return;
  }
  const int units = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                        reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(units > 0 ? units : 0));
}

namespace {

// The file system's upper case, unit by unit: NTFS folds a name with the
// table it keeps on the volume, one UTF-16 unit at a time (as Wine's lookup
// does, and CompareStringOrdinal ignoring case), so a character outside the
// Basic Multilingual Plane (two units) is never folded, whatever a locale's
// upper case makes of it.  RtlUpcaseUnicodeChar is that table; it is built
// once, since the preview folds every name at every keystroke.
class UpperCaseTable {
 public:
  UpperCaseTable() {
    using Upcase = WCHAR(NTAPI*)(WCHAR);
    const auto upcase = reinterpret_cast<Upcase>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlUpcaseUnicodeChar")));
    for (std::size_t c = 0; c < kUnits; ++c) {
      const auto unit = static_cast<char16_t>(c);
      upper_[c] = upcase ? static_cast<char16_t>(upcase(static_cast<WCHAR>(unit)))
                         : (unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit);
    }
  }
  char16_t operator[](char16_t unit) const { return upper_[unit]; }

 private:
  static constexpr std::size_t kUnits = 0x10000;
  char16_t upper_[kUnits];
};

const UpperCaseTable& FileSystemUpperCase() {
  static const UpperCaseTable table;
  return table;
}

}  // namespace

void Win32FileSystem::FoldCaseInto(WideView name, WideString& out) {
  out.resize(name.size());
  const UpperCaseTable& upper = FileSystemUpperCase();
  std::transform(name.begin(), name.end(), out.begin(), [&upper](char16_t c) { return upper[c]; });
}

// The user's collation with digits as numbers is the order the shell lists
// names in.  Wine's StrCmpLogicalW differs from it (full-width digits compare
// as characters, digits before punctuation, numbers beyond 2^31 wrap); the
// collation gives the same order under Wine as under Windows.  A key per
// name costs one call, where a comparison per pair would cost a sort's worth.
void Win32FileSystem::OrderKeyInto(WideView name, std::string& out) {
  out.clear();
  if (name.empty()) return;
  constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE | SORT_DIGITSASNUMBERS;
  const int length = static_cast<int>(name.size());
  const int bytes =
      LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, Wide(name), length, nullptr, 0, nullptr, nullptr, 0);
  if (bytes <= 0) return;
  out.resize(static_cast<std::size_t>(bytes));
  const int written = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, Wide(name), length,
                                    reinterpret_cast<wchar_t*>(out.data()), bytes, nullptr, nullptr, 0);
  // The key ends in a NUL, which orders nothing.
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  if (!out.empty() && out.back() == '\0') out.pop_back();
}

bool Win32FileSystem::NameFits(WideView name) {
  constexpr std::size_t kMostUnits = 255;
  if (name.size() > kMostUnits) return false;
  if (!hostNamesInUtf8_) return true;
  std::size_t utf8 = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (c < 0x80) {
      utf8 += 1;
    } else if (c < 0x800) {
      utf8 += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size()) {
      utf8 += 4;
      ++i;
    } else {
      utf8 += 3;
    }
  }
  return utf8 <= kMostUnits;
}
