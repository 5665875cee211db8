#pragma once

// A folder as a run of the rename button cut off in its first pass leaves it,
// for the tests of what comes after: the run's journal, as the run writes it,
// naming the work folder "$_Temp0_$", with the files already in it.

#include <vector>

#include "fs/file_system.h"
#include "fs/names.h"
#include "rename/journal.h"

namespace rename_test {

// Writes the journal of a run over folder whose files `moved` (names in the
// folder) had each moved into "$_Temp0_$" under the same name when it was cut
// off; the work folder and the files in it must be there.  False when a file
// or the journal cannot be had.
inline bool WriteJournalOfACutOffRun(FileSystem& fileSystem, const WideString& folder,
                                     const std::vector<WideString>& moved) {
  Plan plan;
  plan.kind = PlanKind::kRename;
  plan.folder = folder;
  plan.workFolder = WorkFolderName(0);
  for (const WideString& name : moved) {
    FileIdentity identity;
    if (!fileSystem.Identify(JoinPath(JoinPath(folder, plan.workFolder), name), identity)) return false;
    plan.entries.push_back({0, name, name, identity});
  }
  return fileSystem.WriteRecord(JoinPath(folder, kRecordName), EncodePlan(plan));
}

}  // namespace rename_test
