#include "session/preview_state.h"

#include <algorithm>
#include <utility>

#include "fs/names.h"

void FileSystemFolding::FoldInto(std::string_view name, std::u16string& key) {
  m_fileSystem.FromAnsiInto(name, m_exact);
  m_fileSystem.FoldCaseInto(m_exact, key);
}

void FileSystemFolding::FoldInto(std::u16string_view name, std::u16string& key) {
  m_fileSystem.FoldCaseInto(name, key);
}

void PreviewState::Clear() {
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_marks.clear();
  m_checks.clear();
  m_changing = 0;
  m_times.clear();
  m_undated = 0;
  m_pass = NoPass();
}

void PreviewState::Load(FolderListing listing, std::int32_t startValue,
                        std::span<const ShootingTime> shootingTimes) {
  Clear();
  if (listing.searched) m_nNextNumber = startValue;
  m_listedFolder = std::move(listing.folder);
  m_unlisted = std::move(listing.unlisted);
  m_taken = TakenNamesOf(m_fileSystem, m_unlisted);
  m_rows.reserve(listing.files.size());
  for (ListedFile& file : listing.files) m_rows.push_back({std::move(file), {}});
  m_marks.assign(m_rows.size(), NameProblem::kNone);
  TakeShootingTimes(shootingTimes);
  // A listing comes in byte order.
  if (m_order != FileOrder::kBytes || m_shotsTogether) PutRowsInOrder();
}

void PreviewState::SetOrder(FileOrder order, std::span<const ShootingTime> shootingTimes) {
  if (order == m_order) return;
  m_order = order;
  if (!shootingTimes.empty()) TakeShootingTimes(shootingTimes);
  DropNewNames();
  m_pass = NoPass();
  PutRowsInOrder();
}

// One per row, so that the times go with their rows into every order, and a
// row past the times given has none.
void PreviewState::TakeShootingTimes(std::span<const ShootingTime> shootingTimes) {
  if (shootingTimes.empty()) {
    m_times.clear();
    return;
  }
  m_times.assign(shootingTimes.begin(),
                 shootingTimes.begin() + std::min(shootingTimes.size(), m_rows.size()));
  m_times.resize(m_rows.size());
}

void PreviewState::PutRowsInOrder() {
  std::vector<const ListedFile*> files;
  files.reserve(m_rows.size());
  for (const RenameRow& row : m_rows) files.push_back(&row.file);
  std::vector<std::size_t> positions = OrderFiles(m_fileSystem, files, m_order, m_times);
  std::vector<std::size_t> shotOf;
  if (m_shotsTogether) {
    shotOf = ShotsOf(m_fileSystem, files);
    KeepShotsTogether(positions, shotOf);
  }
  // Per shot (by the index its files have in shotOf), the row of its first file.
  std::vector<std::uint32_t> firstRow(shotOf.size(), kNoShot);
  std::vector<RenameRow> rows;
  rows.reserve(m_rows.size());
  std::vector<ShootingTime> times(m_times.empty() ? 0 : m_rows.size());
  for (std::size_t position : positions) {
    if (!times.empty()) times[rows.size()] = m_times[position];
    RenameRow& row = rows.emplace_back(std::move(m_rows[position]));
    row.shot = kNoShot;
    if (!m_shotsTogether) continue;
    std::uint32_t& first = firstRow[shotOf[position]];
    if (first == kNoShot) first = static_cast<std::uint32_t>(rows.size() - 1);
    row.shot = first;
  }
  m_rows = std::move(rows);
  m_times = std::move(times);
  CountTheUndated();
}

// The rows that come last for want of a time: a file of a shot stands with
// the shot's first file, and the shot is dated when that one is.
void PreviewState::CountTheUndated() {
  m_undated = 0;
  if (ColumnOf(m_order) != OrderColumn::kShootingTime) return;
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    const std::size_t first = m_rows[i].shot == kNoShot ? i : m_rows[i].shot;
    if (first >= m_times.size() || !m_times[first].IsTaken()) ++m_undated;
  }
}

void PreviewState::SetShotsTogether(bool together) {
  if (together == m_shotsTogether) return;
  m_shotsTogether = together;
  DropNewNames();
  m_pass = NoPass();
  PutRowsInOrder();
}

// The pass of no rule: it gives no names, and finds none taken.
PreviewPass PreviewState::NoPass() { return PreviewPass(RenameOptions(), {}, m_folding); }

void PreviewState::DropNewNames() {
  for (RenameRow& row : m_rows) {
    row.newName.clear();
    row.exactNewName.clear();
  }
  m_marks.assign(m_rows.size(), NameProblem::kNone);
  m_changing = 0;
}

void PreviewState::Update(const RenameOptions& options) {
  DropNewNames();
  if (IsRuleEmpty(options)) {
    m_pass = NoPass();
    return;
  }
  // The texts of the fields are in the code page; the rows named from their
  // exact names take them in that form.
  RuleTexts<char16_t> wideTexts =
      ConvertRuleTexts(options, [this](std::string_view text) { return m_fileSystem.FromAnsi(text); });
  m_pass = PreviewPass(options, std::move(wideTexts), m_folding);
  m_nNextNumber = options.NumStart;
  m_pass.Reserve(m_rows.size());
  GiveNewNames();
  MarkTheRows();
}

// Shown as the file system will store it: a name that ends in dots or blanks
// loses them, and may then be the row's own.
void PreviewState::GiveNewNames() {
  if (!m_shotsTogether) {
    for (RenameRow& row : m_rows) GiveNewName(row);
    return;
  }
  // A shot's rows follow its first one.
  for (std::size_t first = 0; first < m_rows.size();) {
    std::size_t end = first + 1;
    while (end < m_rows.size() && m_rows[end].shot == first) ++end;
    if (end - first == 1) {
      GiveNewName(m_rows[first]);
    } else {
      GiveShotNames(first, end);
    }
    first = end;
  }
}

void PreviewState::GiveNewName(RenameRow& row) {
  if (row.file.exact) {
    row.newName = StoredName(MakeNewName(row.file.shown));
  } else {
    row.exactNewName = StoredName(MakeNewName(WideView(row.file.name)));
    row.newName = m_fileSystem.Shown(row.exactNewName);
  }
}

// The rows [first, end) of one shot, named together; each as GiveNewName
// would show and store it.
void PreviewState::GiveShotNames(std::size_t first, std::size_t end) {
  m_shotFiles.clear();
  for (std::size_t i = first; i < end; ++i) {
    const ListedFile& file = m_rows[i].file;
    m_shotFiles.push_back({file.shown, file.name, !file.exact});
  }
  m_pass.MakeShotNames(m_shotFiles, m_nNextNumber, m_shotNames);
  for (std::size_t i = first; i < end; ++i) {
    RenameRow& row = m_rows[i];
    const PreviewPass::ShotName& name = m_shotNames[i - first];
    if (row.file.exact) {
      row.newName = StoredName(name.shown.substr(0, std::min(name.shown.size(), kNameBufferBytes - 1)));
    } else {
      row.exactNewName = StoredName(name.exact);
      row.newName = m_fileSystem.Shown(row.exactNewName);
    }
  }
}

// The same check as the run's, against the names the listing found.
void PreviewState::MarkTheRows() {
  CheckRows(m_fileSystem, m_taken, m_rows, {}, m_checker, m_checks);
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    m_marks[i] = m_checks[i].problem;
    if (m_marks[i] == NameProblem::kNone && !m_checks[i].target.empty()) ++m_changing;
  }
}

// A row holds no more than a name buffer of the list does; the builder fits
// every name into that already.
std::string_view PreviewState::MakeNewName(std::string_view currentName) {
  const std::string_view name = m_pass.MakeNewName(currentName, m_nNextNumber);
  return name.substr(0, std::min(name.size(), kNameBufferBytes - 1));
}

std::u16string_view PreviewState::MakeNewName(std::u16string_view currentName) {
  return m_pass.MakeNewName(currentName, m_nNextNumber);
}

const RenameRow* PreviewState::RowAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) return nullptr;
  return &m_rows[index];
}

WideString PreviewState::ExactNewName(int index) const {
  const RenameRow* row = RowAt(index);
  return row ? ExactNewNameOf(m_fileSystem, *row) : WideString();
}

NameProblem PreviewState::MarkOf(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_marks.size()) return NameProblem::kNone;
  return m_marks[index];
}

PreviewCounts PreviewState::Counts() const {
  PreviewCounts counts;
  counts.rows = m_rows.size();
  counts.changing = m_changing;
  counts.marked = static_cast<std::size_t>(std::count_if(
      m_marks.begin(), m_marks.end(), [](NameProblem why) { return why != NameProblem::kNone; }));
  return counts;
}
