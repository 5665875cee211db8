#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "folder/file_system.h"

// Work folders are "$_Temp0_$" to "$_Temp255_$"; the first that can be made
// is used.
inline constexpr int kWorkFolderNumbers = 256;

// At most this many files are named one by one in the problem report.
inline constexpr std::size_t kMaxReportedProblems = 20;

// One row of the file list: the name the file has and the name it is to get.
struct RenameRow {
  std::string currentName;
  std::string newName;
};

// What the rename button knows when it is pressed.
struct BatchRenameRequest {
  bool folderTextEmpty = true;
  // The absolute folder that the listing of these rows entered
  // (FolderListing::folder).  The rename acts here and nowhere else, also when
  // the folder text is relative.
  std::string folder;
  bool ruleInEffect = false;
  // In list order.
  std::vector<RenameRow> rows;
  // Called with a row's current name just before its file moves into the work
  // folder; may be empty.
  std::function<void(const std::string& currentName)> beforeMove;
};

// Why a run ended before moving anything back, in the order of the checks.
enum class RenameRefusal {
  kNone,
  kNoFolder,       // the folder text is empty
  kFolderMissing,  // the folder cannot be entered
  kNoEntries,      // the folder yields no entry at all
  kNoRule,         // no rule is in effect
  kNoWorkFolder,   // none of the work-folder names can be made
  kNothingMoved,   // no file moved into the work folder
};

enum class RenameProblemKind {
  kKeptName,          // could not move into the work folder; keeps its name
  kUnsafeName,        // the new name is not a plain file name; never moved
  kMovedBack,         // could not take the new name; back under its old name
  kLeftInWorkFolder,  // could take neither name; still in the work folder
};

// A file that did not get its new name.
struct RenameProblem {
  std::string currentName;
  std::string newName;
  RenameProblemKind kind = RenameProblemKind::kKeptName;
  std::string leftAt;  // the file's full path, for kLeftInWorkFolder
};

struct BatchRenameResult {
  RenameRefusal refusal = RenameRefusal::kNone;
  // The work folder's name ("$_Temp%d_$"): the one used, or after a failed
  // search the last one tried; empty when no folder was tried.
  std::string workFolder;
  // Its full path, once it was made.
  std::string workFolderPath;
  // Files that moved into the work folder.
  int movedOut = 0;
  // Files that now carry their new names.
  int renamed = 0;
  // In list order.
  std::vector<RenameProblem> problems;
  // True when the work folder could not be removed; it is at workFolderPath.
  bool workFolderLeft = false;
};

// Renames the rows' files in request.folder in two passes through a work
// folder made inside it: every changed file moves into the work folder under
// its new name, then each moves back into the folder under that name, or, if
// the name is taken there by then, under its old name.  A file is never
// replaced, never moved outside the folder and never left behind unreported.
//
// The current directory is left as the checks leave it after a refusal (the
// folder from the third check on), and at the root of the folder's drive
// after a run that moved files.
BatchRenameResult BatchRename(FileSystem& fileSystem, const BatchRenameRequest& request);

// True when name can only name an entry of the folder it is used in: not
// empty, not only dots and blanks ("." and ".." among them), no "\", "/", ":",
// "*", "?", '"', "<", ">", "|" and no byte below 0x20.  The scan reads CP932:
// a lead byte takes its trail byte with it (the 0x5C of "表" is no separator),
// and a lead byte without a valid trail byte makes the name unsafe.
bool IsPlainFileName(std::string_view name);

// The name the file system stores for name: without trailing dots and blanks.
std::string StoredName(std::string_view name);

// The "Error" message of a refusal; nullptr for kNone.
const char* RefusalMessage(RenameRefusal refusal);

// True when the user must be told about files that did not get their new
// names or a work folder that stays.
bool HasRenameProblems(const BatchRenameResult& result);

// The one "Error" message that says how many files did not get their new
// names, lists them (the first kMaxReportedProblems) with what became of each,
// and says where the work folder was left.
std::string FormatRenameProblems(const BatchRenameResult& result);

// The status line while a file moves, and after a run.
std::string ProgressText(std::string_view currentName);
std::string RenamedText(int count);
