#pragma once

// The plan of a press of the rename button, made without the disk: which
// rows move, from which name to which, of the rows of the list, their checks
// against the folder as it is now (CheckRows) and the identities the run
// found for their files.

#include <cstddef>
#include <vector>

#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/name_check.h"

struct RenamePlan {
  // A plan of kind kRename in the folder; its work folder is the run's to
  // choose.
  Plan plan;
  // Per entry of the plan, its row.
  std::vector<std::size_t> rowOf;
};

// The rows that can take their new names, in list order: those that the
// check left with a target and no problem (a row that keeps its name has no
// target), each from its exact name in the folder to its target, and known
// by identities[row], the file the run found under that name.  Chains and
// cycles need no order and no stand-in names: the run moves every file of
// the plan out of its name before any takes a new one.
RenamePlan PlanTheRename(const WideString& folder, const std::vector<RenameRow>& rows,
                         const std::vector<NameCheck>& checks, const std::vector<FileIdentity>& identities);
