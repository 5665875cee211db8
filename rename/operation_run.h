#pragma once

// What every operation does once it knows which files move where: the plan
// carried out by the one run (rename/plan_run: journal first, both passes,
// read-back), the way back of a stopped one, the report of every file that
// did not get its name, and what the done run leaves to undo.  The
// operations differ only in how they make their plan; docs/operations.md
// says how to add one.

#include <cstddef>
#include <string>
#include <vector>

#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/opening.h"
#include "rename/operation.h"
#include "rename/plan_run.h"
#include "rename/undo_record.h"

// One operation's plan, with what its report needs.
struct OperationPlan {
  OperationKind kind = OperationKind::kRename;
  Plan plan;
  // How the report names the file of each entry of the plan, in the
  // report's order (`order`: the row of the list, or the place in the
  // record), and what the checks before the run found against it: a file
  // that cannot take its name comes back to where it was, and is reported
  // with that reason.
  struct Named {
    std::size_t order = 0;
    WideString current;
    WideString next;
    NameProblem known = NameProblem::kNone;
    // A file of a work folder that no record names: it goes into the folder
    // under the name it carries there, which is not a name it had.
    bool asFound = false;
  };
  std::vector<Named> named;
  // The files that are in no entry of the plan, reported as they are
  // (RenameProblem::row is their place in the report's order).
  std::vector<RenameProblem> left;
  // The names the run's work folder must not have.
  PassOver passOver;
  // Finishing takes the plan up at its second pass; `now` then says where
  // each entry is (see TakeUpTheSecondPass).
  bool takenUp = false;
  std::vector<EntryEnd> now;
};

// Whether an operation of this kind stops when asked: a rename and an undo
// do; putting right and finishing, themselves ways back, go on to the end.
bool StopsWhenAsked(OperationKind kind);

// Carries the plan out under the opening's hold: runs it, and when it was
// stopped, puts it right at once from its journal (the way back, told with
// RunProgress::wayBack set, which cannot be stopped).  A run that started
// reports every file that did not get its name, said since the listing (a
// rename) or since the run (the others), and where it is; once no file
// waits in a work folder, what it leaves to undo goes to `undo` and its
// journal goes (it stays, unmarked, while a work folder stays).
OperationResult CarryOut(FileSystem& fileSystem, Opening& opening, OperationPlan plan,
                         const OperationWatch& watch, UndoRecord* undo);

// What an operation that can move no file of its plan reports: the files
// it leaves out, and each file of the plan with what the checks found.
std::vector<RenameProblem> ProblemsWithoutARun(const OperationPlan& plan);
