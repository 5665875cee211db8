#pragma once

// The orders the list can show a folder's files in, and what a click on a
// column's head makes of the order.  Everything that depends on the order
// (numbering, the marks that tell equal new names apart, the run and its
// report) takes the files in the order shown.

#include <cstddef>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"

enum class FileOrder {
  kBytes,          // CompareNames order of the shown names: a folder's order until the user picks another
  kNameAscending,  // as the shell lists names: digit runs as numbers, letter case aside
  kNameDescending,
  kTimeAscending,  // by last-write time, the oldest first
  kTimeDescending,
};

// The columns whose heads sort.
enum class OrderColumn {
  kNone,
  kName,
  kTime,
};

OrderColumn ColumnOf(FileOrder order);
bool IsDescending(FileOrder order);

// A click on the head of a column: the first sorts by it ascending, the
// next reverses it; a third on the name column gives the byte order back,
// and the time column goes on turning between its two directions.
FileOrder OrderAfterClick(FileOrder current, OrderColumn clicked);

// The byte order: shown names by CompareNames, exact names between names
// that show alike.  Total, since a folder holds one file of an exact name.
bool PrecedesInByteOrder(const ListedFile& a, const ListedFile& b);

// The files in order, as the positions of files: at i, the index in files of
// the file shown at i.  Files the order does not tell apart keep byte order
// between them, in either direction, so the result is the same whatever
// order the files came in.
std::vector<std::size_t> OrderFiles(FileSystem& fileSystem, const std::vector<const ListedFile*>& files,
                                    FileOrder order);

// The files themselves put in that order.
void SortFiles(FileSystem& fileSystem, std::vector<ListedFile>& files, FileOrder order);
