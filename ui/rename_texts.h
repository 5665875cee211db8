#pragma once

// The texts the user reads about a run: refusals, the report of files that
// did not get their names, the status line, the questions.  The folder
// operations hand back kinds and data; the words are all here.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rename/batch_rename.h"
#include "rename/name_check.h"
#include "rename/restore.h"

// At most this many files of one reason are named in a report.
inline constexpr std::size_t kFilesShownPerReason = 5;

// The "Error" message of a refusal; nullptr for kNone.
const char* RefusalMessage(RenameRefusal refusal);

// Why a file cannot take its new name, in one line: for the report and for
// the tip over a marked row of the preview.
const char* ReasonText(NameProblem problem);

// The report of files that did not get their names: a first line that says
// how many, then one group per reason with the first files of each, then the
// work folders that stay.  Empty when there is nothing to report.
std::string ProblemReport(const char* firstLine, const std::vector<RenameProblem>& problems,
                          const std::vector<std::string>& foldersLeft);
// The report after a run of the rename button.
std::string RenameReport(const BatchRenameResult& result);

// The status line while a file moves, and after a run.
std::string ProgressText(std::string_view currentName);
std::string RenamedText(int count);

// The command that undoes the last run, in the system menu and the file
// list's context menu.
extern const char kUndoItemText[];
// The status line after an undo, or after putting a run right.
std::string RestoredText(int count);
// The report of the files an undo or a recovery could not give their old
// names, with where each is; empty when there is nothing to report.
std::string RestoreReport(const RestoreResult& result);

// The question whether to put right a run that was cut off.
std::string RecoveryQuestion(int files);
