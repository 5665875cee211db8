#include "ui/preview_state.h"

#include <algorithm>
#include <utility>

#include "fs/names.h"

void PreviewState::Clear() {
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_marks.clear();
  m_checks.clear();
  m_changing = 0;
  m_pass = PreviewPass();
}

void PreviewState::Load(FolderListing listing, std::int32_t startValue) {
  Clear();
  if (listing.searched) m_nNextNumber = startValue;
  m_listedFolder = std::move(listing.folder);
  m_unlisted = std::move(listing.unlisted);
  m_taken = TakenNamesOf(m_fileSystem, m_unlisted);
  m_rows.reserve(listing.files.size());
  for (ListedFile& file : listing.files) m_rows.push_back({std::move(file), {}});
  m_marks.assign(m_rows.size(), NameProblem::kNone);
  // A listing comes in byte order.
  if (m_order != FileOrder::kBytes) PutRowsInOrder();
}

void PreviewState::SetOrder(FileOrder order) {
  if (order == m_order) return;
  m_order = order;
  for (RenameRow& row : m_rows) row.newName.clear();
  m_marks.assign(m_rows.size(), NameProblem::kNone);
  m_changing = 0;
  m_pass = PreviewPass();
  PutRowsInOrder();
}

void PreviewState::PutRowsInOrder() {
  std::vector<const ListedFile*> files;
  files.reserve(m_rows.size());
  for (const RenameRow& row : m_rows) files.push_back(&row.file);
  const std::vector<std::size_t> positions = OrderFiles(m_fileSystem, files, m_order);
  std::vector<RenameRow> rows;
  rows.reserve(m_rows.size());
  for (std::size_t position : positions) rows.push_back(std::move(m_rows[position]));
  m_rows = std::move(rows);
}

void PreviewState::Update(const RenameOptions& options) {
  for (RenameRow& row : m_rows) row.newName.clear();
  m_marks.assign(m_rows.size(), NameProblem::kNone);
  m_changing = 0;
  const bool ruleInEffect = !IsRuleEmpty(options);
  m_pass = ruleInEffect ? PreviewPass(options) : PreviewPass();
  if (!ruleInEffect) return;

  m_nNextNumber = options.NumStart;
  m_pass.Reserve(m_rows.size());
  // Shown as the file system will store it: a name that ends in dots or
  // blanks loses them, and may then be the row's own.
  for (RenameRow& row : m_rows) row.newName = StoredName(MakeNewName(row.file.shown));
  // The same check as the run's, against the names the listing found.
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

const RenameRow* PreviewState::RowAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_rows.size()) return nullptr;
  return &m_rows[index];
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
