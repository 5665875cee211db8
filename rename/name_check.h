#pragma once

// Why a file cannot take its new name.  One check serves the preview, which
// marks the rows before a run, and the run, which refuses the same rows for
// the same reasons and reports them: in a folder that nobody changes in
// between, the two always agree.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/operation.h"

// The names of a folder that none of the files being renamed stands for, with
// why each is there, folded for a lookup that ignores letter case.
class TakenNames {
 public:
  void Add(FileSystem& fileSystem, WideView name, NameProblem why);
  // kNone when no entry has the (folded) name.
  NameProblem Find(WideView folded) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(WideView name) const { return std::hash<WideView>{}(name); }
  };
  std::unordered_map<WideString, NameProblem, Hash, std::equal_to<>> names_;
};

// The entries of a listing that the files do not stand for, and the names
// the program keeps for its journal, which no file may take.
TakenNames TakenNamesOf(FileSystem& fileSystem, const std::vector<UnlistedEntry>& unlisted);
void AddRecordNames(FileSystem& fileSystem, TakenNames& taken);
NameProblem ProblemOfUnlisted(UnlistedKind kind);

// The files of one shot (a photo's raw file, its JPEG, its sidecar) are
// renamed together or not at all.  A file in no shot stands alone.
inline constexpr std::uint32_t kNoShot = UINT32_MAX;

// One file, as the check sees it.
struct NameCheck {
  // The file's exact name in the folder (a view of the caller's copy); empty
  // when it is not in the folder (it waits in a work folder).
  WideView current;
  // Its new name as the file system stores it; empty when it keeps its name.
  WideString target;
  // What is already known against it; the check adds what it finds.
  NameProblem problem = NameProblem::kNone;
  // The index of the first file of its shot among the files checked (its
  // own for that one), or kNoShot.
  std::uint32_t shot = kNoShot;
};

// Settles which files can take their new names, in order: a new name must be
// one the file system can store, must not be taken by an entry that stays,
// and goes to the first file that asks for it.  A file that cannot move
// keeps its name, which then is taken for the others too, and so does every
// file of its shot that was to move (kShotHeld).  Afterwards every file with
// a target and no problem can take it, in a folder that nobody else
// changes.  The object keeps its room from one check to the next.
class NameChecker {
 public:
  void Check(FileSystem& fileSystem, const TakenNames& taken, std::vector<NameCheck>& files);

  // The folded new names that the files without a problem take.
  bool IsClaimed(WideView folded) const;

 private:
  void GiveOutTheNames(FileSystem& fileSystem, const TakenNames& taken, std::vector<NameCheck>& files);
  void RefuseTheKeptNames(FileSystem& fileSystem, std::vector<NameCheck>& files);
  void LinkTheShots(const std::vector<NameCheck>& files);
  // The files of the shot of a file that cannot move keep their names.
  void HoldTheShotOf(std::uint32_t file, std::vector<NameCheck>& files);
  // The file that claimed a folded name, or kNoFile.
  std::uint32_t Claimant(WideView folded) const;

  static constexpr std::uint32_t kNoFile = UINT32_MAX;
  const std::vector<NameCheck>* files_ = nullptr;
  // Per file, its folded target; a hash table of the files that claimed one
  // (open addressing, file index + 1, 0 for an empty slot).
  std::vector<WideString> keys_;
  std::vector<std::uint32_t> slots_;
  std::vector<std::uint32_t> kept_;
  WideString scratch_;
  // Per file, the next file of its shot, round to the first; a file of no
  // shot is its own next.  Per first file, whether its shot is held.
  std::vector<std::uint32_t> nextInShot_;
  std::vector<bool> held_;
};

// What the byte-level rules say about a row's new name: empty target when it
// keeps its name, else the name to store; the problem, if the new name cannot
// be used at all.  Into `check`, whose room is reused.  A new name of a file
// whose shown name holds stand-ins is refused with kStandIn where it keeps a
// '?': the rules could not see the character it stands for.
void CheckShownName(FileSystem& fileSystem, const ListedFile& file, std::string_view newName,
                    NameCheck& check);
// The same for a new name made from the file's exact name.
void CheckExactName(const ListedFile& file, WideView newName, NameCheck& check);

// One row of the file list: the file as listed, and the name it is to get.
struct RenameRow {
  ListedFile file;
  // The new name as the list shows it, in the program's code page; '?'
  // stands for a character the code page cannot hold.
  std::string newName;
  // For a file whose name the code page cannot hold (file.exact false): the
  // new name exactly, made by the rules from the file's exact name.  Empty
  // for every other file, and where the row's maker had only the shown names
  // (such a row keeps its name where its new name keeps a stand-in).
  WideString exactNewName = {};
  // Where the files of one shot are kept together: the row of the first
  // file of its shot in the rows it is checked with, or kNoShot.
  std::uint32_t shot = kNoShot;
};

// The new name of a row exactly, whatever its characters.
WideString ExactNewNameOf(FileSystem& fileSystem, const RenameRow& row);

// What the rules say about a row's new name: through its exact new name where
// it has one, else through the shown one.
void CheckNewName(FileSystem& fileSystem, const RenameRow& row, NameCheck& check);

// The check of the rows of a list, which the preview marks and the run
// refuses.  `found`, where not empty, holds per row what the run found out
// about the file since the listing (gone, replaced, ...); such a row neither
// moves nor keeps its name in the folder.  A file whose name another row or
// a taken name has in another letter case keeps its name.  A row that
// cannot take its new name, for any reason, holds its shot: the other rows
// of the shot keep their names too.
void CheckRows(FileSystem& fileSystem, const TakenNames& taken, const std::vector<RenameRow>& rows,
               const std::vector<NameProblem>& found, NameChecker& checker, std::vector<NameCheck>& checks);
