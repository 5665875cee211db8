// The session under the main window, driven without a window over a volume in
// memory: every operation that moves files is a run of one kind (it enters
// and leaves the run, counts both passes, serves the window at a human rate),
// a stop at every move leaves the folder as the stopped operation found it,
// and input that arrives while files move starts nothing and is not kept for
// afterwards.

#include "session/rename_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fs/names.h"
#include "rename/batch_rename.h"
#include "session/rename_texts.h"
#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"
#include "tests/rename/rename_request.h"
#include "tests/support/rules.h"

namespace {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;
using namespace test_rules;
using Tree = std::map<WideString, std::string>;

const WideString kFolder = u"C:\\target";
const WideString kOther = u"C:\\other";

// The window, as the session sees it: what it was told, and a clock that
// steps by `step` at every look.
class FakeHost final : public RunHost {
 public:
  void RunStarts(const WideString&) override { events.push_back("starts"); }
  void EnterRun(bool stoppable) override { events.push_back(stoppable ? "enter stoppable" : "enter"); }
  void EnterWayBack() override { events.push_back("way back"); }
  // The volume in memory widens each byte of a text to one unit; narrowed
  // back, the words read as the program's literals hold them.
  void ShowProgress(const WideString& text) override {
    std::string bytes;
    for (char16_t c : text) bytes += c < 0x100 ? static_cast<char>(c) : '?';
    shown.push_back(bytes);
  }
  void TakeMessages() override {
    ++served;
    if (input) input();
  }
  void LeaveRun() override { events.push_back("leave"); }
  std::uint64_t Now() override { return now += step; }

  std::vector<std::string> events;
  std::vector<std::string> shown;
  int served = 0;
  std::uint64_t now = 0;
  std::uint64_t step = RenameSession::kServeIntervalMs;
  // What the user does while the window takes its messages.
  std::function<void()> input;
};

// A volume with the folder, a session over it with its undo record in
// memory, and the window.
struct World {
  World() {
    fs.AddFolder(kFolder);
    fs.AddFolder(kOther);
    fs.AddFile(kOther + u"\\o.txt", "o");
    // Beside the settings, outside the folders renamed.
    fs.AddFolder(u"C:\\settings");
    session.SetUndoRecord(std::make_unique<UndoRecord>(fs, u"C:\\settings\\Vorel.undo"));
  }

  void Files(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      fs.AddFile(kFolder + u"\\" + fs.FromAnsi(name), "content of " + name);
  }
  void Files(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("f" + std::to_string(100 + i) + ".txt");
    Files(names);
  }
  bool ListAndPreview(const Rules& rules, const WideString& folder = kFolder) {
    const ControlsNow now = Controls(rules);
    const bool ask = session.List(folder, false, now.options.NumStart);
    session.Preview(now.options, now.controls);
    return ask;
  }
  Tree Folder() const { return fs.Tree(kFolder); }
  // The controls as a dialog would hold them under these rules.
  static ControlsNow Controls(const Rules& rules) {
    ControlsNow now;
    now.options = OptionsOf(rules);
    now.controls = {now.options.PreStr, now.options.SufStr, std::to_string(now.options.NumStart)};
    now.folderTextEmpty = false;
    return now;
  }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(host.events.begin(), host.events.end(), event));
  }

  MemoryFileSystem fs;
  RenameSession session{fs};
  FakeHost host;
};
// A run cut off in its second pass, as a kill leaves it.
void CutOffARun(MemoryFileSystem& fs, const Rules& rules) {
  FailingFileSystem crashing(fs, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                             FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, rename_test::RequestFor(fs, "C:\\target", rules));
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// --- Every operation is a run ------------------------------------------------

// Rename, undo and putting a cut-off run right each enter the run once (the
// rename and the undo can be stopped, putting right cannot), count both
// passes from the first to the last move, serve the window with every text,
// leave the run, and say what they came to.
TEST(Session, EveryOperationIsARunThatCountsBothPasses) {
  struct Case {
    const char* what;
    Outcome (*operate)(World& w);
    const char* enter;
    std::string note;
    bool namesBack;
  };
  const Case kCases[] = {
      {"rename",
       [](World& w) {
         w.ListAndPreview(Prefix("x"));
         return w.session.Rename(World::Controls(Prefix("x")), w.host);
       },
       "enter stoppable", RenamedText(3), false},
      {"undo",
       [](World& w) {
         w.ListAndPreview(Prefix("x"));
         w.session.Rename(World::Controls(Prefix("x")), w.host);
         w.host = FakeHost();
         EXPECT_EQ(w.session.UndoCommandNow(), UndoCommand::kUndo);
         return w.session.Undo(World::Controls(Prefix("x")), w.host);
       },
       "enter stoppable", RestoredText(3), true},
      {"putting a cut-off run right",
       [](World& w) {
         CutOffARun(w.fs, Prefix("x"));
         EXPECT_TRUE(w.ListAndPreview(Prefix("x"))) << "the window is to ask";
         EXPECT_EQ(w.session.UndoCommandNow(), UndoCommand::kPutRight);
         return w.session.Recover(World::Controls(Prefix("x")), w.host);
       },
       "enter", RestoredText(3), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Files({"a.txt", "b.txt", "c.txt"});
    const Tree before = w.Folder();
    const Outcome outcome = c.operate(w);

    EXPECT_TRUE(outcome.boxes.empty()) << outcome.boxes.size() << " boxes";
    EXPECT_EQ(w.Count(c.enter), 1);
    EXPECT_EQ(w.Count("enter") + w.Count("enter stoppable"), 1);
    ASSERT_FALSE(w.host.events.empty());
    EXPECT_EQ(w.host.events.back(), "leave");
    ASSERT_FALSE(w.host.shown.empty());
    EXPECT_TRUE(StartsWith(w.host.shown.front(), "移動中 1/3：")) << w.host.shown.front();
    EXPECT_TRUE(StartsWith(w.host.shown.back(), "改名中 3/3：")) << w.host.shown.back();
    EXPECT_EQ(w.host.served, static_cast<int>(w.host.shown.size())) << "every text with a look at the queue";
    EXPECT_FALSE(w.session.Moving());
    EXPECT_FALSE(w.session.Busy());
    EXPECT_EQ(w.session.StatusText(-1), c.note);
    if (c.namesBack) {
      EXPECT_EQ(w.Folder(), before) << "every file under its old name";
    }
  }
}

// The window is served at the first and the last move of each pass and at
// most every kServeIntervalMs between: a run of 400 moves a pass on a fast
// disk shows a handful of texts, not 800.
TEST(Session, TheWindowIsServedAtAHumanRate) {
  World w;
  w.Files(400);
  w.ListAndPreview(Prefix("x"));
  w.host.step = 1;  // a millisecond a move
  w.session.Rename(World::Controls(Prefix("x")), w.host);
  ASSERT_EQ(w.Folder().count(u"xf500.txt"), 1u);
  int edges = 0;
  for (const std::string& text : w.host.shown) {
    for (const char* edge : {"移動中 1/400：", "移動中 400/400：", "改名中 1/400：", "改名中 400/400："})
      edges += StartsWith(text, edge) ? 1 : 0;
  }
  EXPECT_EQ(edges, 4) << "the first and the last move of each pass";
  // 800 looks at the clock, one a move: one text each 50 of them, and the
  // edges.
  const std::size_t paced = 800 / RenameSession::kServeIntervalMs;
  EXPECT_LE(w.host.shown.size(), paced + 4);
  EXPECT_GE(w.host.shown.size(), paced - 2);
}

// --- A stop at every move ----------------------------------------------------

// Stopped at each look at the queue of either pass, a rename puts every file
// back where it was and an undo leaves the folder as the run left it, with
// the run still to undo; the way back counts too, and cannot itself be
// stopped.
TEST(Session, AStopAtEveryMoveLeavesTheFolderAsTheOperationFoundIt) {
  const std::vector<std::string> files = {"1.txt", "2.txt", "3.txt", "4.txt"};
  const ControlsNow now = World::Controls(Numbering(2));
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "rename");
    // The looks of an operation that nobody stops.
    int looks = 0;
    {
      World w;
      w.Files(files);
      w.ListAndPreview(Numbering(2));
      w.session.Rename(now, w.host);
      if (undo) {
        w.host = FakeHost();
        w.session.Undo(now, w.host);
      }
      looks = w.host.served;
    }
    ASSERT_EQ(looks, 8) << "every move of both passes, with a step of the interval a look";
    // The last look is after the last move has been asked about: nothing
    // is left to stop there.
    for (int k = 1; k < looks; ++k) {
      SCOPED_TRACE("stopped at look " + std::to_string(k));
      World w;
      w.Files(files);
      w.ListAndPreview(Numbering(2));
      if (undo) {
        w.session.Rename(now, w.host);
        w.host = FakeHost();
      }
      const Tree before = w.Folder();
      bool stopTaken = false, wayBackStopped = false;
      w.host.input = [&] {
        if (w.Count("way back") > 0) wayBackStopped |= w.session.AskStop();
        if (w.host.served == k) stopTaken = w.session.AskStop();
      };
      const Outcome outcome = undo ? w.session.Undo(now, w.host) : w.session.Rename(now, w.host);
      EXPECT_TRUE(outcome.boxes.empty()) << outcome.boxes.size() << " boxes";
      EXPECT_TRUE(stopTaken);
      EXPECT_FALSE(wayBackStopped) << "the way back goes on to its end";
      EXPECT_EQ(w.Count("way back"), 1);
      EXPECT_EQ(w.Folder(), before);
      // The way back counts its moves as a run does.
      const bool counted = std::any_of(w.host.shown.begin(), w.host.shown.end(), [](const std::string& text) {
        return StartsWith(text, "元に戻し中 1/");
      });
      EXPECT_TRUE(counted);
      EXPECT_EQ(w.session.StatusText(-1), undo ? UndoStoppedText() : StoppedText(std::min(k, 4)));
      // The run before stays to undo; before a stopped rename there was none.
      EXPECT_EQ(w.session.UndoCommandNow(), undo ? UndoCommand::kUndo : UndoCommand::kNone);
      EXPECT_TRUE(w.session.MayRename(true)) << "nothing was renamed: the rules can run again";
    }
  }
}

// --- Input while files move --------------------------------------------------

// What the user does while an undo moves files starts nothing: no second
// operation, no listing, no new order; a change of the folder or a rule waits
// for the end, and is then taken up once.
TEST(Session, InputDuringAnOperationStartsNothing) {
  World w;
  w.Files(6);
  const Tree original = w.Folder();
  w.ListAndPreview(Prefix("x"));
  w.session.Rename(World::Controls(Prefix("x")), w.host);
  ASSERT_EQ(w.Folder().count(u"xf101.txt"), 1u);
  w.host = FakeHost();
  int answered = 0;
  w.host.input = [&] {
    if (w.host.served != 2) return;
    // The rename button reads 中止 while an undo moves files: nothing else
    // starts, and nothing says anything of it.
    answered += static_cast<int>(w.session.Rename(World::Controls(Suffix("y")), w.host).boxes.size());
    answered += static_cast<int>(w.session.Undo(World::Controls(Prefix("x")), w.host).boxes.size());
    answered += static_cast<int>(w.session.Recover(World::Controls(Prefix("x")), w.host).boxes.size());
    answered += w.session.List(kOther, false, 1) ? 1 : 0;
    w.session.Preview(OptionsOf(Suffix("y")), {"y"});
    w.session.SetOrder(FileOrder::kNameDescending);
  };
  const Outcome outcome = w.session.Undo(World::Controls(Prefix("x")), w.host);
  EXPECT_TRUE(outcome.boxes.empty());
  EXPECT_EQ(answered, 0);
  EXPECT_EQ(w.Count("leave"), 1) << "one run only";
  EXPECT_EQ(w.Folder(), original) << "undone, and nothing else";
  EXPECT_EQ(w.session.Rows().ListedFolder(), kFolder) << "the listing waited";
  EXPECT_EQ(w.session.Rows().Order(), FileOrder::kBytes);
  EXPECT_TRUE(w.session.TakeWaitingChange()) << "the change is taken up once the undo is over";
  EXPECT_FALSE(w.session.TakeWaitingChange()) << "once";
}

// While putting a cut-off run right nothing can stop it.
TEST(Session, PuttingRightCannotBeStopped) {
  World w;
  w.Files(3);
  const Tree before = w.Folder();
  CutOffARun(w.fs, Prefix("x"));
  ASSERT_TRUE(w.ListAndPreview(Prefix("x")));
  bool stopped = false;
  w.host.input = [&] { stopped |= w.session.AskStop(); };
  const Outcome outcome = w.session.Recover(World::Controls(Prefix("x")), w.host);
  EXPECT_TRUE(outcome.boxes.empty());
  EXPECT_FALSE(stopped);
  EXPECT_EQ(w.Folder(), before);
  EXPECT_EQ(w.Count("enter"), 1);
}

// --- What the window shows ---------------------------------------------------

// After a finished run the rename button waits for a change of the controls,
// and the note of the run goes with it.
TEST(Session, AFinishedRunsNoteLastsUntilTheControlsChange) {
  World w;
  w.Files(2);
  w.ListAndPreview(Prefix("x"));
  EXPECT_TRUE(w.session.MayRename(true));
  w.session.Rename(World::Controls(Prefix("x")), w.host);
  EXPECT_EQ(w.session.StatusText(-1), RenamedText(2));
  EXPECT_FALSE(w.session.MayRename(true)) << "a second press would rename the renamed files again";
  w.session.ListAgain(1);
  w.session.Preview(OptionsOf(Prefix("x")), World::Controls(Prefix("x")).controls);
  EXPECT_FALSE(w.session.MayRename(true)) << "listing again is no change";
  w.session.Preview(OptionsOf(Prefix("y")), World::Controls(Prefix("y")).controls);
  EXPECT_TRUE(w.session.MayRename(true));
  EXPECT_EQ(w.session.StatusText(-1), "");
}

// A cut-off run is asked about once while the field stays on its folder;
// after No the line says how many files wait in the work folder, and the
// rename button stays disabled there.
TEST(Session, ACutOffRunHeldBackSaysHowManyFilesWait) {
  World w;
  w.Files(3);
  CutOffARun(w.fs, Prefix("x"));
  ASSERT_TRUE(w.ListAndPreview(Prefix("x")));
  EXPECT_FALSE(w.ListAndPreview(Prefix("x"))) << "asked once while the field stays on the folder";
  EXPECT_TRUE(w.session.StillToAsk());
  EXPECT_EQ(w.session.StatusText(-1), UnfinishedRunText(3));
  EXPECT_FALSE(w.session.MayRename(true));
  w.ListAndPreview(Prefix("x"), kOther);
  EXPECT_FALSE(w.session.StillToAsk()) << "the field moved on";
  EXPECT_TRUE(w.ListAndPreview(Prefix("x"))) << "asked again when the folder is listed again";
}

}  // namespace
