#pragma once

// The orders the list can show a folder's files in, and what a click on a
// column's head makes of the order.  Everything that depends on the order
// (numbering, the marks that tell equal new names apart, the run and its
// report) takes the files in the order shown.

#include <cstddef>
#include <span>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "photo/shooting_time.h"

// The settings keep an order by a word of its own, but the values keep their
// numbers all the same.
enum class FileOrder {
  kBytes = 0,          // CompareNames order of the shown names: a folder's order until the user picks another
  kNameAscending = 1,  // as the shell lists names: digit runs as numbers, letter case aside
  kNameDescending = 2,
  kTimeAscending = 3,  // by last-write time, the oldest first
  kTimeDescending = 4,
  // By shooting time, the oldest first; files without one come after every
  // file with one, in either direction.
  kShootingTimeAscending = 5,
  kShootingTimeDescending = 6,
};

// The columns whose heads sort.
enum class OrderColumn {
  kNone,
  kName,
  kTime,
  kShootingTime,
};

OrderColumn ColumnOf(FileOrder order);
bool IsDescending(FileOrder order);

// A click on the head of a column: the first sorts by it ascending, the
// next reverses it; a third on the name column gives the byte order back,
// and the time columns go on turning between their two directions.
FileOrder OrderAfterClick(FileOrder current, OrderColumn clicked);

// The byte order: shown names by CompareNames, exact names between names
// that show alike.  Total, since a folder holds one file of an exact name.
bool PrecedesInByteOrder(const ListedFile& a, const ListedFile& b);

// The files in order, as the positions of files: at i, the index in files of
// the file shown at i.  Files the order does not tell apart keep byte order
// between them, in either direction, so the result is the same whatever
// order the files came in.
//
// The shooting-time orders take the time of files[i] from shootingTimes[i]
// (read by the caller: ShootingTimeCache); a file past its end has none.
// Equal times are told apart by their sub-second digits, then by byte order.
std::vector<std::size_t> OrderFiles(FileSystem& fileSystem, const std::vector<const ListedFile*>& files,
                                    FileOrder order, std::span<const ShootingTime> shootingTimes = {});

// The files themselves put in that order; shootingTimes as the files come.
void SortFiles(FileSystem& fileSystem, std::vector<ListedFile>& files, FileOrder order,
               std::span<const ShootingTime> shootingTimes = {});

// The files of one shot are those whose names have one stem: the exact name
// up to its first dot (all of a name without one), letter case folded as the
// file system folds it, so that IMG_0001.CR2, img_0001.jpg, IMG_0001.CR2.xmp
// and IMG_0001.MOV are one shot, whatever the code page makes of the names.
// A name that begins with a dot names no shot: its file is a shot of its
// own.  Per file, the index in files of the first file of its shot there.
std::vector<std::size_t> ShotsOf(FileSystem& fileSystem, const std::vector<const ListedFile*>& files);

// An order's positions (OrderFiles) with the files of each shot side by
// side: a shot stands where its first file in that order stands, and its
// files follow one another in the order's own sequence, so that a reversed
// order reverses them too.  shotOf as ShotsOf gives it, per file.
void KeepShotsTogether(std::vector<std::size_t>& positions, const std::vector<std::size_t>& shotOf);
