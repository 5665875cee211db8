#include "folder/file_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>

OrderColumn ColumnOf(FileOrder order) {
  switch (order) {
    case FileOrder::kNameAscending:
    case FileOrder::kNameDescending:
      return OrderColumn::kName;
    case FileOrder::kTimeAscending:
    case FileOrder::kTimeDescending:
      return OrderColumn::kTime;
    case FileOrder::kShootingTimeAscending:
    case FileOrder::kShootingTimeDescending:
      return OrderColumn::kShootingTime;
    case FileOrder::kBytes:
      break;
  }
  return OrderColumn::kNone;
}

bool IsDescending(FileOrder order) {
  return order == FileOrder::kNameDescending || order == FileOrder::kTimeDescending ||
         order == FileOrder::kShootingTimeDescending;
}

FileOrder OrderAfterClick(FileOrder current, OrderColumn clicked) {
  switch (clicked) {
    case OrderColumn::kName:
      if (current == FileOrder::kNameAscending) return FileOrder::kNameDescending;
      if (current == FileOrder::kNameDescending) return FileOrder::kBytes;
      return FileOrder::kNameAscending;
    case OrderColumn::kTime:
      return current == FileOrder::kTimeAscending ? FileOrder::kTimeDescending : FileOrder::kTimeAscending;
    case OrderColumn::kShootingTime:
      return current == FileOrder::kShootingTimeAscending ? FileOrder::kShootingTimeDescending
                                                          : FileOrder::kShootingTimeAscending;
    case OrderColumn::kNone:
      break;
  }
  return current;
}

bool PrecedesInByteOrder(const ListedFile& a, const ListedFile& b) {
  // Shown names hold no NUL byte, so std::string's order (unsigned bytes,
  // shorter first on a common beginning) is CompareNames's order.
  return a.shown != b.shown ? a.shown < b.shown : a.name < b.name;
}

namespace {

// Sorts positions by a three-way comparison of the files they stand for,
// reversed when descending, byte order between files it finds equal.
template <class Compare>
void SortPositions(std::vector<std::size_t>& positions, const std::vector<const ListedFile*>& files,
                   bool descending, Compare compare) {
  std::sort(positions.begin(), positions.end(), [&](std::size_t x, std::size_t y) {
    const int order = compare(x, y);
    if (order != 0) return descending ? order > 0 : order < 0;
    return PrecedesInByteOrder(*files[x], *files[y]);
  });
}

int ThreeWay(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Files with a shooting time by it, in the direction asked for; after them
// the files without one, which the direction does not turn round.
void SortByShootingTime(std::vector<std::size_t>& positions, const std::vector<const ListedFile*>& files,
                        bool descending, std::span<const ShootingTime> times) {
  const auto taken = [&times](std::size_t x) { return x < times.size() && times[x].IsTaken(); };
  const auto middle = std::stable_partition(positions.begin(), positions.end(), taken);
  std::sort(positions.begin(), middle, [&](std::size_t x, std::size_t y) {
    const int order = CompareTakenTimes(times[x], times[y]);
    if (order != 0) return descending ? order > 0 : order < 0;
    return PrecedesInByteOrder(*files[x], *files[y]);
  });
  std::sort(middle, positions.end(),
            [&](std::size_t x, std::size_t y) { return PrecedesInByteOrder(*files[x], *files[y]); });
}

}  // namespace

std::vector<std::size_t> OrderFiles(FileSystem& fileSystem, const std::vector<const ListedFile*>& files,
                                    FileOrder order, std::span<const ShootingTime> shootingTimes) {
  std::vector<std::size_t> positions(files.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  const bool descending = IsDescending(order);
  switch (ColumnOf(order)) {
    case OrderColumn::kNone:
      SortPositions(positions, files, false, [](std::size_t, std::size_t) { return 0; });
      break;
    case OrderColumn::kName: {
      // One key per file: the sort compares bytes, not names.
      std::vector<std::string> keys(files.size());
      for (std::size_t i = 0; i < files.size(); ++i) fileSystem.OrderKeyInto(files[i]->name, keys[i]);
      SortPositions(positions, files, descending,
                    [&keys](std::size_t x, std::size_t y) { return keys[x].compare(keys[y]); });
      break;
    }
    case OrderColumn::kTime:
      SortPositions(positions, files, descending, [&files](std::size_t x, std::size_t y) {
        return ThreeWay(files[x]->identity.lastWriteTime, files[y]->identity.lastWriteTime);
      });
      break;
    case OrderColumn::kShootingTime:
      SortByShootingTime(positions, files, descending, shootingTimes);
      break;
  }
  return positions;
}

void SortFiles(FileSystem& fileSystem, std::vector<ListedFile>& files, FileOrder order,
               std::span<const ShootingTime> shootingTimes) {
  std::vector<const ListedFile*> pointers;
  pointers.reserve(files.size());
  for (const ListedFile& file : files) pointers.push_back(&file);
  const std::vector<std::size_t> positions = OrderFiles(fileSystem, pointers, order, shootingTimes);
  std::vector<ListedFile> sorted;
  sorted.reserve(files.size());
  for (std::size_t position : positions) sorted.push_back(std::move(files[position]));
  files = std::move(sorted);
}

std::vector<std::size_t> ShotsOf(FileSystem& fileSystem, const std::vector<const ListedFile*>& files) {
  std::vector<std::size_t> shotOf(files.size());
  std::unordered_map<WideString, std::size_t> firstOfStem;
  firstOfStem.reserve(files.size());
  WideString stem;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const WideView name = files[i]->name;
    const std::size_t dot = name.find(u'.');
    shotOf[i] = i;
    if (dot == 0) continue;
    fileSystem.FoldCaseInto(name.substr(0, dot), stem);
    shotOf[i] = firstOfStem.try_emplace(stem, i).first->second;
  }
  return shotOf;
}

// A counting sort by the rank of each shot's first appearance, which keeps
// the order within a shot.
void KeepShotsTogether(std::vector<std::size_t>& positions, const std::vector<std::size_t>& shotOf) {
  constexpr std::size_t kUnranked = static_cast<std::size_t>(-1);
  std::vector<std::size_t> rankOf(shotOf.size(), kUnranked);  // by the shot's first file
  std::vector<std::size_t> start;                             // by rank: its files so far, then its place
  for (std::size_t position : positions) {
    std::size_t& rank = rankOf[shotOf[position]];
    if (rank == kUnranked) {
      rank = start.size();
      start.push_back(0);
    }
    ++start[rank];
  }
  std::size_t place = 0;
  for (std::size_t& next : start) place += std::exchange(next, place);
  std::vector<std::size_t> together(positions.size());
  for (std::size_t position : positions) together[start[rankOf[shotOf[position]]]++] = position;
  positions = std::move(together);
}
