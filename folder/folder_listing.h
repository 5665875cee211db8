#pragma once

// The listing of the folder the user points at: its files as the list shows
// them, in the list's order, and the entries it does not show.

#include <string>
#include <string_view>
#include <vector>

#include "fs/file_system.h"

// The longest folder text the listing reads, in bytes of the program's code
// page without a terminator (FolderTextInRoom).
inline constexpr std::size_t kMaxFolderTextBytes = 259;

// One file of the list.
struct ListedFile {
  // The name in the program's code page, as the list shows it; '?' stands
  // for a character the code page cannot hold.
  std::string shown;
  // The name on disk, exactly: everything that acts on the file uses it.
  WideString name;
  bool exact = true;  // false when shown holds a stand-in
  // The name leads to a file elsewhere, and the entry cannot be renamed as
  // itself.
  bool elsewhere = false;
  FileIdentity identity;
};

// Why an entry of the folder is not in the list.
enum class UnlistedKind {
  kFolder,
  kSystemFile,
  kProgramFile,  // the running program, its settings file, the record of runs
};

// An entry the list does not show.  Its name is taken all the same.
struct UnlistedEntry {
  WideString name;
  UnlistedKind kind = UnlistedKind::kFolder;
  FileIdentity identity;
  std::uint32_t attributes = 0;
};

// One of the program's own files (the running program, its settings file,
// its undo record): never listed, whether it was there when the program
// started or was written since.  Known by its folder and name, and in a
// folder reached by another path (another drive letter, a share, a link) as
// the file its own path leads to when the folder is listed.
struct ProgramFile {
  WideString folder;  // absolute
  WideString name;
};
using ProgramFiles = std::vector<ProgramFile>;

// The program file at an absolute path.
ProgramFile ProgramFileAt(WideView path);

// Why a folder text is not entered at all.
enum class FolderTextProblem {
  kNone,
  // A name in the path ends in a blank or a dot: Win32 would enter the folder
  // of that name without them, another folder than the text names.
  kNameEndsInDotOrBlank,
  // The path is in the device namespace ("\\.\"): it can be listed, but no
  // file in it can be renamed.
  kDevicePath,
};

// The files of one folder, as the file list shows them.
struct FolderListing {
  FolderTextProblem textProblem = FolderTextProblem::kNone;
  // The folder that was entered, as an absolute path; empty when the folder
  // text was empty or could not be entered.  Everything done later to these
  // files acts on this folder, also when the text was relative.
  WideString folder;
  // True when the search found any entry; only then does a rebuild take the
  // start value into the sequence counter.
  bool searched = false;
  // In CompareNames order of their shown names (exact names decide between
  // names that show alike).
  std::vector<ListedFile> files;
  std::vector<UnlistedEntry> unlisted;
};

// Byte-wise order of two names: unsigned bytes, no case folding, a name that
// is the beginning of the other first.  Returns -1, 0 or +1.
int CompareNames(const char* first, const char* second);

// Whether an entry with this attribute word is a file of the list: folders
// and system files are not, whatever other bits they carry.
constexpr bool IsListedAttributeWord(std::uint32_t attributes) {
  return (attributes & (kAttributeFolder | kAttributeSystem)) == 0;
}

// Whether name is the journal's or its draft's, letter case aside: names the
// program keeps for itself in every folder it renames in.
bool IsRecordName(FileSystem& fileSystem, WideView name);
// The journal's alone.
bool IsJournalName(FileSystem& fileSystem, WideView name);

// The program's own files as a listing of one folder finds them: by name,
// for those of that folder, and by name and identity for the others, read
// as the folder is listed.
struct OwnFilesSeen {
  struct File {
    WideString foldedName;
    bool inThisFolder = false;
    bool identified = false;
    FileIdentity identity;
  };
  std::vector<File> files;
};
OwnFilesSeen SeeOwnFiles(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own);

// The kind of an entry of folder that is not listed, or none for a file of
// the list.  A file with a journal's name is the program's when it is as the
// program writes it (hidden and system, or beginning as a journal does);
// another is a file like any other.
bool IsUnlisted(FileSystem& fileSystem, const WideString& folder, const FindEntry& entry,
                const OwnFilesSeen& own, UnlistedKind& kind);

// Whether a name of the path ends in a blank or a dot ("." and ".." aside).
bool HasNameEndingInDotOrBlank(WideView path);

// The longest beginning of a folder text, of whole characters, that holds at
// most kMaxFolderTextBytes: a text the code page holds is measured in its
// bytes, as it always was; a character the code page cannot hold counts as
// the one byte of its stand-in ('?'), also one of two UTF-16 units.  Every
// path the field can take is one the file system's long paths take too.  A
// text that does not fit is the text cut here; one that fits is all of it.
WideView FolderTextInRoom(FileSystem& fileSystem, WideView text);

// Lists the folder that folderText names, a relative text resolved against
// the absolute folder base (ResolvePath).  A text with a name that ends in a
// blank or a dot is refused, and so is one in the device namespace; a text
// that names no folder lists nothing.  The
// process's current directory is neither used nor changed.
FolderListing ListFolder(FileSystem& fileSystem, const WideString& base, const WideString& folderText,
                         const ProgramFiles& own = {});
// The same against the process's current directory, which nothing in the
// program changes: the folder the program started in.
FolderListing ListFolder(FileSystem& fileSystem, const WideString& folderText, const ProgramFiles& own = {});

// Lists an absolute folder as it is now, without entering it.
FolderListing ListFolderAt(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own = {});
