// The batch rename with one service call failing, for every call of a few
// scenes, and with every call failing from some call on.  After each run the
// tree on disk must be exactly what the result says it is.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fs/names.h"
#include "fs/win32_file_system.h"
#include "rename/batch_rename.h"
#include "session/rename_texts.h"
#include "tests/fs/failing_file_system.h"
#include "tests/rename/rename_request.h"
#include "tests/support/temp_folder.h"

namespace rename_test {

using fs_test::FailingFileSystem;

using namespace test_support;
namespace {

struct Scene {
  const char* what;
  Content before;  // in the folder; every file has content of its own
  Rules rules;
};

const Scene kScenes[] = {
    {"shift",
     {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}, {"keep\\", kFolderMark}, {"keep\\k", "k"}},
     Numbering(2)},
    {"swap", {{"10.txt", "ten"}, {"9.txt", "nine"}}, Numbering(9)},
    {"cycle", {{"10.txt", "ten"}, {"11.txt", "eleven"}, {"9.txt", "nine"}}, Numbering(9)},
    {"subfolder collision",
     {{"1.txt", "one"},
      {"2.txt\\", kFolderMark},
      {"2.txt\\in.txt", "in"},
      {"3.txt", "three"},
      {"5.txt", "five"}},
     Numbering(2)},
    {"case only", {{"a.txt", "a"}, {"ab.txt", "ab"}, {"b.txt", "b"}}, Replace("a", "A")},
};

const std::uint32_t kErrors[] = {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_ALREADY_EXISTS,
                                 ERROR_PATH_NOT_FOUND};

Content SceneTree(const Scene& scene) {
  Content tree{{"target\\", kFolderMark}};
  for (const auto& [relative, data] : scene.before) tree["target\\" + relative] = data;
  return tree;
}

// What the tree must hold after a run whose result is `result`: everything
// not reported as moved where it was, each renamed file under its new name,
// each reported one where the report puts it.  The journal is left out.
Content Expected(const Scene& scene, const BatchRenameRequest& request, const OperationResult& result,
                 const std::string& root) {
  Content expected = SceneTree(scene);
  for (const WideString& folder : result.foldersLeft)
    expected[test_support::NameOf(folder).substr(root.size() + 1) + "\\"] = kFolderMark;
  const bool ran = result.refusal == RenameRefusal::kNone || result.refusal == RenameRefusal::kNothingMoved;
  if (!ran) return expected;
  std::vector<std::pair<std::string, std::string>> arrivals;  // where, content
  for (std::size_t row = 0; row < request.rows.size(); ++row) {
    const RenameRow& r = request.rows[row];
    if (r.newName == r.file.shown || StoredName(r.newName) == r.file.shown) continue;
    const RenameProblem* problem = nullptr;
    for (const RenameProblem& p : result.problems) {
      if (p.row == row) problem = &p;
    }
    std::string where = "target\\" + StoredName(r.newName);
    if (problem) {
      if (problem->reason == NameProblem::kLeftInWorkFolder) {
        where = test_support::NameOf(problem->where).substr(root.size() + 1);
      } else if (problem->reason == NameProblem::kStoredOtherName ||
                 problem->reason == NameProblem::kRenamedMeanwhile) {
        where = "target\\" + test_support::NameOf(problem->where);
      } else {
        continue;
      }
    }
    const auto old = expected.find("target\\" + r.file.shown);
    arrivals.emplace_back(where, old->second);
    expected.erase(old);
  }
  for (const auto& [where, data] : arrivals)
    EXPECT_TRUE(expected.emplace(where, data).second) << "two files at " << where;
  return expected;
}

Content ReadWithoutJournal(const TempFolder& temp) {
  Content tree = temp.Read();
  tree.erase("target\\$_Vorel_$.journal");
  return tree;
}

TEST(FaultInjection, EveryCallOfEveryScene) {
  Win32FileSystem real;
  const std::string start = CurrentDirectory();
  // Index 0: one call fails; 1: every call from there on fails.
  int runs[2] = {}, injected[2] = {};
  int leftFiles = 0, leftFolders = 0, refusals = 0;

  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    std::size_t callsOfACleanRun = 0;
    {
      TempFolder temp;
      temp.Make(SceneTree(scene));
      FailingFileSystem recorder(real);
      const OperationResult clean = BatchRename(recorder, RequestFor(real, temp / "target", scene.rules));
      ASSERT_EQ(clean.refusal, RenameRefusal::kNone);
      callsOfACleanRun = recorder.calls().size();
    }

    for (const bool sticky : {false, true}) {
      for (const std::uint32_t error : kErrors) {
        for (std::size_t k = 0; k < callsOfACleanRun; ++k) {
          SCOPED_TRACE((sticky ? "from call " : "call ") + std::to_string(k) + " error " +
                       std::to_string(error));
          TempFolder temp;
          temp.Make(SceneTree(scene));
          const BatchRenameRequest request = RequestFor(real, temp / "target", scene.rules);

          FailingFileSystem failing(
              real, sticky ? FailingFileSystem::FromCall(k) : FailingFileSystem::Call(k), error);
          const OperationResult result = BatchRename(failing, request);
          ++runs[sticky];
          injected[sticky] += failing.injected();
          for (const RenameProblem& p : result.problems)
            leftFiles += p.reason == NameProblem::kLeftInWorkFolder;
          leftFolders += !result.foldersLeft.empty();
          refusals += result.refusal != RenameRefusal::kNone;
          SetCurrentDirectoryA(start.c_str());

          EXPECT_EQ(ReadWithoutJournal(temp), Expected(scene, request, result, temp.Path()));
          int changed = 0;
          for (const RenameRow& row : request.rows) changed += row.newName != row.file.shown;
          if (result.refusal == RenameRefusal::kNone) {
            EXPECT_EQ(result.renamed, changed - static_cast<int>(result.problems.size()));
          } else {
            EXPECT_EQ(result.renamed, 0);
          }
          // The report names every file (the scenes have fewer per reason
          // than it shows), and where the file is when it is not at home.
          const WideString report = RenameReport(real, result);
          for (const RenameProblem& p : result.problems) {
            EXPECT_NE(report.find(p.currentName + u" → " + p.newName), WideString::npos)
                << test_support::NameOf(report);
            if (!p.where.empty()) {
              EXPECT_NE(report.find(p.where), WideString::npos) << test_support::NameOf(report);
            }
          }
          for (const WideString& folder : result.foldersLeft) {
            EXPECT_NE(report.find(folder), WideString::npos) << test_support::NameOf(report);
          }
        }
      }
    }
  }
  std::printf(
      "fault injection: %d runs with one failing call (%d failures injected), %d runs with every call "
      "failing "
      "from some call on (%d failures injected); %d files left in the work folder and named, %d work folders "
      "left and named, %d runs refused\n",
      runs[0], injected[0], runs[1], injected[1], leftFiles, leftFolders, refusals);
  EXPECT_EQ(injected[0], runs[0]) << "every call of a clean run is reached with the failure before it";
  EXPECT_GT(leftFiles, 0) << "no run reached the case of a file that can take neither name";
}

}  // namespace
}  // namespace rename_test
