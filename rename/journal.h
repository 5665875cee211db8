#pragma once

// The journal of a run: its whole plan, on the disk before the first file
// moves, and what became of it.  It lets a run that was cut off be put right
// (every file back where it was before the run) and a run that ended be undone.
//
// The file is a sequence of blocks, each {type, length, payload, CRC-32 of
// all three}, little-endian: the plan (and the record it keeps, below), then
// the mark that the second pass began (with the files that did not leave in
// the first), then the mark that the run ended (with the files that took
// their new names and, where known, their creation times as the disk showed
// them after the run).  Reading stops
// at the first block that is cut short or does not match its CRC; a journal
// without a sound plan is damaged, and a damaged journal moves nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/file_system.h"
#include "fs/names.h"

enum class PlanKind : std::uint32_t {
  kRename = 1,    // a run of the rename button
  kUndo = 2,      // an undo of such a run
  kPutRight = 3,  // putting right a run that was cut off
};

// One file of a plan.
struct PlanEntry {
  // Where the file is when the run starts: 0 is the folder itself, k the k-th
  // of the plan's earlier work folders.
  std::uint32_t place = 0;
  WideString from;    // its name there
  WideString target;  // the name it is to get in the folder, as stored
  FileIdentity identity;
};

struct Plan {
  PlanKind kind = PlanKind::kRename;
  WideString folder;      // absolute, for the user's information
  WideString workFolder;  // the run's work folder, a name in the folder
  // Earlier work folders that the plan empties (names in the folder).
  std::vector<WideString> earlierWorkFolders;
  std::vector<PlanEntry> entries;
  // The journal an undo replaces (the run it undoes), so that an undo that
  // is cut off and put right leaves the run as undoable as it was; a
  // putting right carries it on and puts it back when it is done.
  std::string keptRecord;
};

struct Journal {
  Plan plan;
  bool secondPass = false;
  std::vector<std::uint32_t> stayedInFirstPass;  // entries that did not reach the work folder
  bool ended = false;
  std::vector<std::uint32_t> renamed;  // entries that took their targets
  // Beside renamed, each file's creation time read back after the run (0 for
  // one not known); empty where none was kept (a journal of an earlier form).
  std::vector<std::uint64_t> createdAfterTheRun;
};

enum class JournalState {
  kNone,        // no journal
  kUnreadable,  // there is one, but it cannot be read now
  kHeld,        // another process holds it: an operation is under way there
  kDamaged,     // no sound plan in it
  kSound,
};

std::string EncodePlan(const Plan& plan);
std::string EncodeSecondPass(const std::vector<std::uint32_t>& stayedInFirstPass);
// createdAfterTheRun: beside renamed, or empty where nothing is known of them.
std::string EncodeEnd(const std::vector<std::uint32_t>& renamed,
                      const std::vector<std::uint64_t>& createdAfterTheRun = {});

// Reads as much as is sound; later blocks that are not are left out.
JournalState DecodeJournal(std::string_view bytes, Journal& journal);

// The CRC-32 of the blocks (the one of zip and PNG).
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);
