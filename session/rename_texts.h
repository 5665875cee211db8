#pragma once

// The texts the user reads about a run: refusals, the report of files that
// did not get their names, the status line, the questions.  The folder
// operations hand back kinds and data; the words are all here.  A text with
// file names in it is UTF-16, the names exactly as they are on disk; the
// other texts are in the program's code page.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "photo/shooting_time.h"
#include "rename/name_check.h"
#include "rename/operation.h"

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
WideString ProblemReport(FileSystem& fileSystem, const char* firstLine,
                         const std::vector<RenameProblem>& problems,
                         const std::vector<WideString>& foldersLeft);
// The report after a run of the rename button.
WideString RenameReport(FileSystem& fileSystem, const OperationResult& result);
// What every report of an operation says, and only that, when another
// program moved the folder during it (OperationResult::folderMoved): the
// files went with it, to whereNow (empty where the system cannot tell); and
// the status line's short form.
WideString FolderMovedReport(FileSystem& fileSystem, const WideString& whereNow);
extern const char kFolderMovedText[];

// The message of a press that moved nothing although rows were listed
// (kNothingMoved): no listed file's name would change, or none of those
// that would can take it.  With no row listed, the folder holds no file.
const char* NothingMovedMessage(std::size_t listedRows, bool anyProblem);

// The status line in either pass of an operation of that kind: how far it
// is, and the file (the name exactly, at the end, which the window may
// shorten); and while a stopped operation's files go back.  The rename's
// words are its own: an undo and putting right say that they give names
// back.
WideString ProgressText(FileSystem& fileSystem, const RunProgress& progress,
                        OperationKind kind = OperationKind::kRename);
// The status line after a run.
std::string RenamedText(int count);

// The rename button while a run is under way: pressing it stops the run.
extern const char kStopButtonText[];
// The status line once a stop was asked for, and after the stopped run was
// put right.
extern const char kStoppingText[];
std::string StoppedText(int putBack);
// The report of the files a stopped run could not give their names back.
WideString StoppedReport(FileSystem& fileSystem, const OperationResult& result);
// The status line after a stopped undo, which left the folder as the run
// left it; and the report of the files its way back could not return there.
std::string UndoStoppedText();
WideString StoppedUndoReport(FileSystem& fileSystem, const OperationResult& result);

// The status line about the listing and the preview: a folder that cannot be
// found, how many rows will not get their new names, and why the selected
// one will not (one line; the tip and the report say it at length).
extern const char kFolderNotFoundText[];
std::string RefusedRowsText(int count);
std::string RowReasonText(NameProblem problem);
// The status line of a folder with nothing to undo while the undo record
// could not be read whole (FolderRuns::undoRecordUnreadable), and the message
// of the undo command there.
extern const char kUndoRecordUnreadableText[];
extern const char kUndoRecordUnreadableMessage[];
// The message after a run whose undo record could not be written beside the
// settings: it lasts until the window closes.
extern const char kUndoKeptInMemoryText[];
// The status line of a folder that another window is renaming in.
extern const char kHeldElsewhereText[];
// The rename button's message, and the status line's shorter form, for a
// folder text longer than the field's room.
// The text of the settings key `key` was too long to take at the start.
std::string SettingTooLongText(const char* key);
extern const char kFolderTextTooLongMessage[];
extern const char kFolderTextTooLongText[];
// The same for a folder text with a name that ends in a blank or a dot.
extern const char kFolderNameEndsInDotOrBlankMessage[];
extern const char kFolderNameEndsInDotOrBlankText[];
// The same for a folder text in the device namespace ("\\.\").
extern const char kFolderDevicePathMessage[];
extern const char kFolderDevicePathText[];
// The status line and the rename button's message for a folder text that the
// listing refused (FolderListing::textProblem); both nullptr for none.
struct FolderTextRefusal {
  const char* text = nullptr;
  const char* message = nullptr;
};
FolderTextRefusal FolderTextRefusalOf(FolderTextProblem problem);

// The "Error" message of a dropped path on which no folder can be found.
extern const char kDroppedFolderMissingMessage[];

// The command that undoes the last run, in the system menu and the file
// list's context menu; while the folder holds a run cut off, the same
// command puts that run right.
extern const char kUndoItemText[];
extern const char kPutRightItemText[];
// The question before an undo.
std::string UndoQuestion(int files);
// The status line while the listed folder holds a run cut off that the user
// chose not to put right yet; with the files that wait in a work folder.
extern const char kUnfinishedRunText[];
std::string UnfinishedRunText(int waitingFiles);
// The status line after an undo, or after putting a run right: the files
// given their names back.
std::string GivenBackText(int count);
// The report of the files an undo or putting right could not give their old
// names, with where each is; empty when there is nothing to report.
WideString GiveBackReport(FileSystem& fileSystem, const OperationResult& result);

// How far a run that was cut off got (FolderRuns): the files it took from
// their names, those of them in a work folder, and those that wait there
// for their new names.
struct CutOffCounts {
  int leftTheirNames = 0;
  int inWorkFolders = 0;
  int waiting = 0;
};
// The question whether to put right a run that was cut off in `folder`
// (named exactly), with how far it got.
WideString PutRightQuestion(FileSystem& fileSystem, const WideString& folder, const CutOffCounts& counts);
// The same question where the run can also be finished
// (FolderRuns::canFinish): a Yes/No/Cancel box, whose text says what each
// button does.  Yes puts every file back (PutRightCutOffRun), as in the
// question without a way to finish; No finishes the run (FinishCutOffRun);
// Cancel changes nothing.
WideString PutRightOrFinishQuestion(FileSystem& fileSystem, const WideString& folder,
                                    const CutOffCounts& counts);
// The status line after a cut-off run was finished, and the report of the
// files that still wait.
std::string FinishedText(int count);
WideString FinishReport(FileSystem& fileSystem, const OperationResult& result);

// What an undo, putting a run right or finishing one that could not start
// says: what was not undone and why (a full disk, no work folder), or the
// refusal's message.
std::string OperationRefusalMessage(OperationKind kind, const OperationResult& result);

// The message after an undo, putting right or finishing whose change the
// undo record's file could not take: the record there no longer matches
// the folder once the window is closed.
extern const char kUndoRecordNotWrittenText[];

// --- One path for every operation's end --------------------------------------

// The status line after the operation.
std::string OperationNote(OperationKind kind, const OperationResult& result);
// The report of the files that did not get their names; empty when there is
// nothing to report.
WideString OperationReport(FileSystem& fileSystem, OperationKind kind, const OperationResult& result);
// The "Error" box of an operation refused (RenameResult::refusal), with the
// report of the files when it says why nothing moved; listedRows are the
// rows the list showed.
WideString OperationRefusalText(FileSystem& fileSystem, OperationKind kind, const OperationResult& result,
                                std::size_t listedRows);

// --- Shooting times ---------------------------------------------------------

// The 撮影日時 cell of a file: when it was taken, or in a word why that
// cannot be told (no time in it, a file that cannot be read, a date of no
// calendar).
std::string ShootingTimeCellText(const ShootingTime& time);
// The status line while the times of the listed folder are read (the file
// under way of all that are read), and after the reading was stopped.
std::string ReadingTimesText(std::size_t done, std::size_t all);
extern const char kReadingTimesStoppedText[];
// The status line while the list is sorted by shooting time and some files
// have none: those come last.
std::string UndatedFilesText(std::size_t count);

// The switch that keeps the files of one shot (one stem, whatever their
// extensions) together under one number, in the system menu and in the file
// list's context menu.
extern const char kShotsTogetherItemText[];
