#include "folder/batch_rename.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "folder/folder_listing.h"
#include "naming/cp932.h"

namespace {

// True when path ends in a backslash of its own, not in the trail byte of a
// double-byte character such as "表".
bool EndsWithSeparator(std::string_view path) {
  bool separator = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    separator = byte == '\\';
    if (IsLeadByte(byte) && i + 1 < path.size()) ++i;
  }
  return separator;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!EndsWithSeparator(path)) path += '\\';
  path += name;
  return path;
}

enum class Outcome {
  kUnchanged,
  kUnsafe,
  kKept,
  kInWorkFolder,
  kRenamed,
  kMovedBack,
  kLeft,
};

class Run {
 public:
  Run(FileSystem& fileSystem, const BatchRenameRequest& request)
      : fs_(fileSystem), request_(request), outcomes_(request.rows.size(), Outcome::kUnchanged) {}

  BatchRenameResult Go() {
    result_.refusal = Check();
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);

    MoveOut();
    if (result_.movedOut == 0) {
      // Still in the folder.
      result_.workFolderLeft = !fs_.RemoveFolder(result_.workFolder);
      result_.refusal = RenameRefusal::kNothingMoved;
      return Finish();
    }
    if (fs_.ChangeDirectory(result_.workFolder)) {
      MoveBackByEntry();
      MoveBackUnseen();
      LeaveAndRemove();
    } else {
      MoveBackByFullPath();
    }
    fs_.ChangeDirectory("\\");
    return Finish();
  }

 private:
  RenameRefusal Check() {
    if (request_.folderTextEmpty) return RenameRefusal::kNoFolder;
    if (request_.folder.empty() || !fs_.ChangeDirectory(request_.folder))
      return RenameRefusal::kFolderMissing;
    if (!fs_.HasEntry("*.*")) return RenameRefusal::kNoEntries;
    if (!request_.ruleInEffect) return RenameRefusal::kNoRule;
    for (int n = 0; n < kWorkFolderNumbers; ++n) {
      result_.workFolder = "$_Temp" + std::to_string(n) + "_$";
      if (fs_.MakeFolder(result_.workFolder)) {
        result_.workFolderPath = JoinPath(request_.folder, result_.workFolder);
        return RenameRefusal::kNone;
      }
    }
    return RenameRefusal::kNoWorkFolder;
  }

  void MoveOut() {
    const std::string prefix = result_.workFolder + '\\';
    for (std::size_t row = 0; row < request_.rows.size(); ++row) {
      const RenameRow& r = request_.rows[row];
      if (r.currentName == r.newName) continue;
      if (!IsPlainFileName(r.newName)) {
        outcomes_[row] = Outcome::kUnsafe;
        continue;
      }
      if (request_.beforeMove) request_.beforeMove(r.currentName);
      if (fs_.Move(r.currentName, prefix + r.newName)) {
        outcomes_[row] = Outcome::kInWorkFolder;
        inWorkFolder_.emplace(StoredName(r.newName), row);
        ++result_.movedOut;
      } else {
        outcomes_[row] = Outcome::kKept;
      }
    }
  }

  // From inside the work folder: to the new name in the folder, else to the
  // old one, else the file stays.
  void MoveBack(std::size_t row, const std::string& entryName) {
    if (fs_.Move(entryName, "..\\" + entryName)) {
      outcomes_[row] = Outcome::kRenamed;
      ++result_.renamed;
    } else if (fs_.Move(entryName, "..\\" + request_.rows[row].currentName)) {
      outcomes_[row] = Outcome::kMovedBack;
    } else {
      outcomes_[row] = Outcome::kLeft;
      leftAt_.emplace(row, JoinPath(result_.workFolderPath, entryName));
    }
  }

  void MoveBackByEntry() {
    std::vector<FindEntry> entries;
    if (!fs_.FindAll("*.*", entries)) return;
    for (const FindEntry& entry : entries) {
      if (entry.name == "." || entry.name == "..") continue;
      const auto found = inWorkFolder_.find(entry.name);
      if (found != inWorkFolder_.end()) {
        const std::size_t row = found->second;
        inWorkFolder_.erase(found);
        MoveBack(row, entry.name);
      } else if (IsListedAttributeWord(entry.attributes)) {
        // Not one of ours: it goes where the work folder's entries go.
        fs_.Move(entry.name, "..\\" + entry.name);
      }
    }
  }

  // Files the search did not show (it failed, or stopped short) are still in
  // the work folder under the names they were given.
  void MoveBackUnseen() {
    for (const auto& [storedName, row] : inWorkFolder_) MoveBack(row, storedName);
    inWorkFolder_.clear();
  }

  void LeaveAndRemove() {
    if (fs_.ChangeDirectory("..") || fs_.ChangeDirectory(request_.folder)) {
      result_.workFolderLeft = !fs_.RemoveFolder(result_.workFolder);
    } else {
      result_.workFolderLeft = !fs_.RemoveFolder(result_.workFolderPath);
    }
  }

  // The work folder cannot be entered, so nothing is done relative to it: each
  // file goes back to its old name by full path.
  void MoveBackByFullPath() {
    for (const auto& [storedName, row] : inWorkFolder_) {
      const std::string from = JoinPath(result_.workFolderPath, storedName);
      if (fs_.Move(from, JoinPath(request_.folder, request_.rows[row].currentName))) {
        outcomes_[row] = Outcome::kMovedBack;
      } else {
        outcomes_[row] = Outcome::kLeft;
        leftAt_.emplace(row, from);
      }
    }
    inWorkFolder_.clear();
    result_.workFolderLeft = !fs_.RemoveFolder(result_.workFolderPath);
  }

  BatchRenameResult Finish() {
    for (std::size_t row = 0; row < outcomes_.size(); ++row) {
      RenameProblemKind kind = RenameProblemKind::kKeptName;
      switch (outcomes_[row]) {
        case Outcome::kUnsafe:
          kind = RenameProblemKind::kUnsafeName;
          break;
        case Outcome::kKept:
          kind = RenameProblemKind::kKeptName;
          break;
        case Outcome::kMovedBack:
          kind = RenameProblemKind::kMovedBack;
          break;
        case Outcome::kLeft:
          kind = RenameProblemKind::kLeftInWorkFolder;
          break;
        default:
          continue;
      }
      RenameProblem problem{request_.rows[row].currentName, request_.rows[row].newName, kind, {}};
      if (kind == RenameProblemKind::kLeftInWorkFolder) problem.leftAt = leftAt_[row];
      result_.problems.push_back(std::move(problem));
    }
    return std::move(result_);
  }

  FileSystem& fs_;
  const BatchRenameRequest& request_;
  BatchRenameResult result_;
  std::vector<Outcome> outcomes_;
  // Stored name in the work folder -> row, for the files still there.
  std::unordered_map<std::string, std::size_t> inWorkFolder_;
  std::unordered_map<std::size_t, std::string> leftAt_;
};

const char* ProblemText(RenameProblemKind kind) {
  switch (kind) {
    case RenameProblemKind::kKeptName:
      return "移動できなかったため、元の名前のままです";
    case RenameProblemKind::kUnsafeName:
      return "ファイル名に使えない名前のため、元の名前のままです";
    case RenameProblemKind::kMovedBack:
      return "新しい名前にできなかったため、元の名前に戻しました";
    case RenameProblemKind::kLeftInWorkFolder:
      return "元の名前にも戻せなかったため、次の場所にあります：";
  }
  return "";
}

}  // namespace

BatchRenameResult BatchRename(FileSystem& fileSystem, const BatchRenameRequest& request) {
  return Run(fileSystem, request).Go();
}

bool IsPlainFileName(std::string_view name) {
  if (StoredName(name).empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(byte)) {
      if (i + 1 == name.size() || !IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (byte < 0x20) return false;
    switch (byte) {
      case '\\':
      case '/':
      case ':':
      case '*':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::string StoredName(std::string_view name) {
  // A trailing '.' or ' ' is never the trail byte of a double-byte character.
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return std::string(name.substr(0, end));
}

const char* RefusalMessage(RenameRefusal refusal) {
  switch (refusal) {
    case RenameRefusal::kNone:
      return nullptr;
    case RenameRefusal::kNoFolder:
      return "フォルダが指定されていません";
    case RenameRefusal::kFolderMissing:
      return "指定されたフォルダが存在しません";
    case RenameRefusal::kNoEntries:
      return "指定されたフォルダにはファイルが存在しません";
    case RenameRefusal::kNoRule:
      return "名前変換の指示がどれも指定されていません";
    case RenameRefusal::kNoWorkFolder:
      return "作業用のフォルダが作成できません";
    case RenameRefusal::kNothingMoved:
      return "指定されたフォルダにはファイルが存在しません";
  }
  return nullptr;
}

bool HasRenameProblems(const BatchRenameResult& result) {
  return !result.problems.empty() || result.workFolderLeft;
}

std::string FormatRenameProblems(const BatchRenameResult& result) {
  std::string text;
  if (!result.problems.empty()) {
    text += std::to_string(result.problems.size());
    text += " 個のファイルは新しい名前にできませんでした。\r\n";
    const std::size_t shown = std::min(result.problems.size(), kMaxReportedProblems);
    for (std::size_t i = 0; i < shown; ++i) {
      const RenameProblem& problem = result.problems[i];
      text += "\r\n";
      text += problem.currentName;
      text += " → ";
      text += problem.newName;
      text += "：";
      text += ProblemText(problem.kind);
      if (problem.kind == RenameProblemKind::kLeftInWorkFolder) {
        text += "\r\n　";
        text += problem.leftAt;
      }
    }
    if (shown < result.problems.size()) {
      text += "\r\n\r\nほか ";
      text += std::to_string(result.problems.size() - shown);
      text += " 個";
    }
  }
  if (result.workFolderLeft) {
    if (!text.empty()) text += "\r\n\r\n";
    text += "作業用のフォルダを削除できませんでした：\r\n";
    text += result.workFolderPath;
  }
  return text;
}

std::string ProgressText(std::string_view currentName) {
  std::string text = "処理中：";
  text += currentName;
  return text;
}

std::string RenamedText(int count) { return std::to_string(count) + " 個のファイルを改名しました。"; }
