#pragma once

// What the main dialog's preview shows, without the dialog: the rows of the
// listed folder, each with its new name and, where it will not get it, why;
// and the counts a status line tells.  No windows.h, so that it is driven
// natively too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "folder/file_order.h"
#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "naming/name_folding.h"
#include "naming/preview.h"
#include "naming/rename_options.h"
#include "rename/name_check.h"

// Size of the buffers that take one file name from or for a Win32 call.  A
// row's new name is held as such a buffer holds it.
inline constexpr std::size_t kNameBufferBytes = 260;

struct PreviewCounts {
  std::size_t rows = 0;
  // Rows that will get a name other than their own.
  std::size_t changing = 0;
  // Rows that will not get their new names (drawn red).
  std::size_t marked = 0;
};

// New names compared as the file system finds names: a name of the code
// page turned into its exact form, and letter case folded as the file system
// folds it.
class FileSystemFolding final : public NameFolding {
 public:
  explicit FileSystemFolding(FileSystem& fileSystem) : m_fileSystem(fileSystem) {}
  void FoldInto(std::string_view name, std::u16string& key) override;
  void FoldInto(std::u16string_view name, std::u16string& key) override;

 private:
  FileSystem& m_fileSystem;
  WideString m_exact;
};

class PreviewState {
 public:
  explicit PreviewState(FileSystem& fileSystem)
      : m_fileSystem(fileSystem), m_folding(fileSystem), m_pass(NoPass()) {}
  // The pass holds the folding by its address.
  PreviewState(const PreviewState&) = delete;

  // Drops every row, its copy of its name included, and the pass.  The
  // listed folder and the sequence counter stay.
  void Clear();

  // Takes the rows of a listing, in the order, without new names yet.  Only
  // a listing that searched takes the start value into the sequence counter.
  // An order by shooting time takes the time of each file of the listing, as
  // the files come, from shootingTimes (a file past its end has none).
  void Load(FolderListing listing, std::int32_t startValue, std::span<const ShootingTime> shootingTimes = {});

  // Puts the rows in another order.  Their new names and marks are dropped:
  // numbering and the marks that tell equal names apart follow the order, so
  // an Update gives them again.  An order by shooting time takes the time of
  // each row, as the rows are now, from shootingTimes.
  void SetOrder(FileOrder order, std::span<const ShootingTime> shootingTimes = {});
  FileOrder Order() const { return m_order; }
  // In an order by shooting time, the rows that have none (they come last;
  // a file of a shot kept together counts as dated where the shot's first
  // file is); 0 in any other order.
  std::size_t Undated() const { return m_undated; }

  // The files of one shot (one stem, letter case aside: ShotsOf) kept
  // together, or not: on adjacent rows in every order (KeepShotsTogether),
  // with one sequence number and one mark in brackets for them all, and
  // renamed together or not at all (each row's RenameRow::shot).  Off until
  // set; a change drops the new names as SetOrder does.
  void SetShotsTogether(bool together);
  bool ShotsTogether() const { return m_shotsTogether; }

  // One pass over the rows: their new names, as the file system will store
  // them, and marks under these rules.  A row whose name the code page holds
  // is named from its shown name, byte by byte; any other from its exact
  // name, character by character, with the rules' texts converted.  Names
  // that are one to the file system (letter case aside) are told apart with
  // a mark in brackets.  With no rule in effect every new name is empty and
  // nothing is marked.
  void Update(const RenameOptions& options);

  // The next row's new name in the current pass; advances the counter as the
  // numbering rule does.
  std::string_view MakeNewName(std::string_view currentName);
  std::u16string_view MakeNewName(std::u16string_view currentName);
  // True when an earlier row of the current pass was given this name, letter
  // case aside.
  bool IsNameTaken(std::string_view candidate) const { return m_pass.IsNameTaken(candidate); }
  bool IsNameTaken(std::u16string_view candidate) const { return m_pass.IsNameTaken(candidate); }

  // In the order: each file as listed, with its exact name on disk, and its
  // new name.  A row's address stays until the next Clear, Load or SetOrder.
  const std::vector<RenameRow>& Rows() const { return m_rows; }
  // nullptr out of range.
  const RenameRow* RowAt(int index) const;
  // Row `index`'s new name exactly, whatever its characters (empty out of
  // range, or with no rule in effect).
  WideString ExactNewName(int index) const;
  // Why row `index` will not get its new name; kNone when it will, when it
  // keeps its name, or out of range.
  NameProblem MarkOf(int index) const;
  PreviewCounts Counts() const;

  // The folder the last listing entered, as an absolute path (empty when none
  // was entered).  The rows are names in this folder.
  const WideString& ListedFolder() const { return m_listedFolder; }
  // What the listing did not show.
  const std::vector<UnlistedEntry>& Unlisted() const { return m_unlisted; }
  std::int32_t NextNumber() const { return m_nNextNumber; }

 private:
  void TakeShootingTimes(std::span<const ShootingTime> shootingTimes);
  void PutRowsInOrder();
  void CountTheUndated();
  PreviewPass NoPass();
  void DropNewNames();
  void GiveNewNames();
  void GiveNewName(RenameRow& row);
  void GiveShotNames(std::size_t first, std::size_t end);
  void MarkTheRows();

  FileSystem& m_fileSystem;
  FileSystemFolding m_folding;
  std::vector<RenameRow> m_rows;
  // Per row.
  std::vector<NameProblem> m_marks;
  WideString m_listedFolder;
  std::vector<UnlistedEntry> m_unlisted;
  // The names the unlisted entries hold.
  TakenNames m_taken;
  std::int32_t m_nNextNumber = 0;
  PreviewPass m_pass;
  NameChecker m_checker;
  std::vector<NameCheck> m_checks;
  std::size_t m_changing = 0;
  FileOrder m_order = FileOrder::kBytes;
  bool m_shotsTogether = false;
  // The shot being named, reused from shot to shot.
  std::vector<PreviewPass::ShotFile> m_shotFiles;
  std::vector<PreviewPass::ShotName> m_shotNames;
  // Per row, the shooting time it was put in order by; empty when none was
  // given.
  std::vector<ShootingTime> m_times;
  std::size_t m_undated = 0;
};
