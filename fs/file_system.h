#pragma once

// The file-system services the listing and the rename engine use, stated as
// one small interface over exact names, with its value types.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Names and paths as the file system holds them: UTF-16, exactly.  The
// program shows names in its ANSI code page, which cannot hold every
// character; what acts on a file always names it in this form.
using WideString = std::u16string;
using WideView = std::u16string_view;

inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeFolder = 0x10;
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;  // a link or a junction
// Not a Win32 bit: the entry's name leads to a file under another name or in
// another folder, and the platform cannot rename the entry itself (a Unix
// symbolic link under Wine).
inline constexpr std::uint32_t kAttributeStandsElsewhere = 0x80000000;

// What tells one file from another, also after a rename.
struct FileIdentity {
  // The file system's own number for the file; 0 where it keeps none that
  // survives a move to another folder (FAT, exFAT).
  std::uint64_t fileId = 0;
  std::uint64_t size = 0;
  std::uint64_t lastWriteTime = 0;  // 100 ns steps since 1601
  // When the file was made, where the file system keeps it apart from the
  // last write (Wine reports the last-write time in its place); 0 where not.
  std::uint64_t creationTime = 0;

  bool operator==(const FileIdentity&) const = default;
};

// Whether two identities are one file: by the file's number where both have
// one (a file edited since is still itself), else by size and last-write time.
// The creation time plays no part: a file that a run moves into a name just
// given up takes the creation time of the file that gave it up, where the
// system carries it over (Windows does, for a while).
bool IsSameFile(const FileIdentity& a, const FileIdentity& b);

// Whether the file read back after a run (`then`) is the file now: as
// IsSameFile, and where both know a creation time, with the same one.  A new
// file can get the number of one deleted (Linux hands it out again at
// once), never its creation time; an edit changes size and last-write time,
// not the creation time.
bool IsSameFileSinceTheRun(const FileIdentity& then, const FileIdentity& now);

// What tells one folder from another under whatever path it is reached (a
// link to it, another drive letter for its volume): its volume and its
// number there.  All zero where it is not known.
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;

  bool known() const { return volume != 0 || number != 0; }
  bool operator==(const FolderIdentity&) const = default;
};

// One entry of a folder.
struct FindEntry {
  WideString name;
  // 0x10 folder, 0x04 system, 0x02 hidden, 0x01 read-only, 0x20 archive,
  // combined; a word of exactly 0x80 (normal) is reported as 0.
  std::uint32_t attributes = 0;
  FileIdentity identity;
};

enum class MoveResult {
  kMoved,
  kSourceMissing,   // nothing has that name
  kSourceIsFolder,  // a folder has that name
  kSourceChanged,   // another file than the one expected has that name
  kTargetExists,    // the new name is taken (names compare without regard to letter case)
  kInUse,           // open in another program without leave to rename, or access denied
  kInvalidName,     // the file system refuses the new name
  kElsewhere,       // the name leads to a file elsewhere (a link the platform follows)
  kFailed,          // any other failure; LastError() tells which
};

// Whether LastError() says that nothing has the name asked for (the Win32
// codes, which every implementation reports).
constexpr bool IsNotFoundError(std::uint32_t error) { return error == 2 || error == 3; }
// Whether LastError() says that another process holds the file open.
constexpr bool IsHeldError(std::uint32_t error) { return error == 32 || error == 33; }

// A record held open without sharing: other processes can neither read,
// write nor delete it until the object goes, or the process that holds it
// dies.
class RecordHold {
 public:
  virtual ~RecordHold() = default;
};

// A folder held open, and the folders above it, so that no other process can
// rename, move or delete them until the object goes, or the process that
// holds them dies; what is made, moved and removed inside the folder goes on.
class FolderHold {
 public:
  virtual ~FolderHold() = default;
  // The path the folder has now, where the system can tell (empty where it
  // cannot).
  virtual WideString PathNow() = 0;
};

// A file opened to be read, at any offset.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to `count` bytes at `offset` into `into`: how many it read, fewer
  // only at the file's end; kFileReadFailed when the read fails.
  virtual std::size_t ReadAt(std::uint64_t offset, unsigned char* into, std::size_t count) = 0;
};
inline constexpr std::size_t kFileReadFailed = SIZE_MAX;

// What a record's draft adds to the record's name.
inline constexpr char16_t kRecordDraftSuffix[] = u".new";

// What the folder operations need of the system.  Paths are absolute, and
// none of these changes the process's current directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Every entry of folder in the file system's order, "." and ".." left out.
  // False when the folder cannot be read.
  virtual bool ListFolder(const WideString& folder, std::vector<FindEntry>& entries) = 0;
  // True when a search over pattern (a path ending in a wildcard) finds any
  // entry at all, "." and ".." included.
  virtual bool HasEntry(const WideString& pattern) = 0;
  // Whether path names a folder (or a link to one) that can be entered; the
  // path is taken as it is (a trailing dot or blank is not dropped).
  virtual bool FolderExists(const WideString& path) = 0;
  // The process's current directory: absolute, without a trailing backslash
  // unless it is a drive's root.  Nothing here changes it, so it stays the
  // folder the program started in.
  virtual WideString CurrentDirectory() = 0;
  // Fails when a file or folder of that name exists.
  virtual bool MakeFolder(const WideString& path) = 0;
  // Fails unless the folder is empty.
  virtual bool RemoveFolder(const WideString& path) = 0;
  // Moves the file at `from` to `to`, both taken as they are (a trailing dot
  // or blank is not dropped), when it is a file and, where `expected` is
  // given, that file.  Never replaces anything; never moves a folder.
  virtual MoveResult Move(const WideString& from, const WideString& to, const FileIdentity* expected) = 0;
  // The identity of the file at path; false when there is none.
  virtual bool Identify(const WideString& path, FileIdentity& identity) = 0;
  // The identity of the folder that path leads to; false when there is none,
  // or its file system does not say.
  virtual bool IdentifyFolder(const WideString& path, FolderIdentity& identity) = 0;
  // The file at path opened to be read, taken as it is (a trailing dot or
  // blank is not dropped), as the entry the listing found: a link is not
  // followed where the listing does not follow it.  Other programs may go on
  // reading, writing, renaming and deleting it meanwhile.  Null when it
  // cannot be opened (a folder, a file held without sharing).
  virtual std::unique_ptr<FileReader> OpenToRead(const WideString& path) = 0;

  // The record of a run (a hidden system file): written whole, replacing
  // what was there, or added to; both are on the disk when they return true.
  // A write is all or nothing: cut off, it leaves the record as it was (and
  // at most a draft beside it, path + kRecordDraftSuffix).
  virtual bool WriteRecord(const WideString& path, std::string_view bytes) = 0;
  virtual bool AppendRecord(const WideString& path, std::string_view bytes) = 0;
  virtual bool ReadRecord(const WideString& path, std::string& bytes) = 0;
  virtual bool DeleteRecord(const WideString& path) = 0;
  // Holds the record at path (made, empty, hidden and system, when there is
  // none) until the object returned goes.  Meanwhile the record calls above
  // on path act through the hold, and those of other processes fail with a
  // sharing violation.  An empty record that the hold made goes with it.
  // A hold within a hold of this object's (putting right a run it stopped)
  // shares it.  Null when it cannot be held; IsHeldError(LastError()) when
  // another process holds it.
  virtual std::unique_ptr<RecordHold> HoldRecord(const WideString& path) = 0;
  // The same, waiting up to waitMs for another process's hold to end.
  virtual std::unique_ptr<RecordHold> HoldRecordWaiting(const WideString& path, std::uint32_t waitMs) = 0;

  // Holds the folder at path as FolderHold says, and every folder above it
  // that can be held (one that another process has open to move it cannot).
  // Null when the folder itself cannot be held.
  virtual std::unique_ptr<FolderHold> HoldFolder(const WideString& path) = 0;

  // The system error code of the last failed call (0 when none is known).
  virtual std::uint32_t LastError() = 0;

  // --- Names ---
  // The name in the program's ANSI code page.  A character the code page
  // cannot hold is written as '?' and clears `exact`; no character is ever
  // turned into a look-alike.
  virtual std::string ToAnsi(WideView name, bool& exact) = 0;
  // The same, for a name that is only shown.
  std::string Shown(WideView name) {
    bool exact = true;
    return ToAnsi(name, exact);
  }
  // Into `out`, whose room is reused: the preview calls these for every row at
  // every keystroke.
  virtual void FromAnsiInto(std::string_view name, WideString& out) = 0;
  // The form under which the file system finds a name: letter case folded as
  // it folds it, unit by unit (a character of two units stays as it is).
  virtual void FoldCaseInto(WideView name, WideString& out) = 0;
  WideString FromAnsi(std::string_view name) {
    WideString out;
    FromAnsiInto(name, out);
    return out;
  }
  WideString FoldCase(WideView name) {
    WideString out;
    FoldCaseInto(name, out);
    return out;
  }
  // Whether the file system can store a name this long.
  virtual bool NameFits(WideView name) = 0;
  // A key whose byte order (unsigned bytes, a beginning first) is the order
  // the shell lists names in: runs of digits, full-width ones too, compare as
  // numbers, and letters without regard to case.  Names it does not tell
  // apart get equal keys.
  virtual void OrderKeyInto(WideView name, std::string& out) = 0;
};
