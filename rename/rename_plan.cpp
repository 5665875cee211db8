/*
 * Builds the rename plan in one pass over rows, checks and identities, which are matched by index
 * and must be equally long.
 */
#include "rename/rename_plan.h"

RenamePlan PlanTheRename(const WideString& folder, const std::vector<RenameRow>& rows,
                         const std::vector<NameCheck>& checks, const std::vector<FileIdentity>& identities) {
  RenamePlan planned;
  planned.plan.kind = PlanKind::kRename;
  planned.plan.folder = folder;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (checks[row].problem != NameProblem::kNone || checks[row].target.empty()) continue;
    // Place 0 is the folder itself, not a work folder.
    planned.plan.entries.push_back({0, rows[row].file.name, checks[row].target, identities[row]});
    // Grows only with entries: if row 1 of three is skipped, rowOf is {0, 2}.
    planned.rowOf.push_back(row);
  }
  return planned;
}
