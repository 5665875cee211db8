// The session under the main window, driven without a window over a volume in
// memory, through its commands as the window gives them.  Each test asserts
// what the window was told, in order: the run entered, its progress, the
// questions, the boxes, the run left, the view drawn.  Every operation is a
// run of one kind (it enters and leaves the run, counts both passes, serves
// the window at a human rate), a stop at every move leaves the folder as
// the stopped operation found it, and input that arrives while files move
// starts nothing and is not kept for afterwards.

#include "session/rename_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fs/names.h"
#include "rename/batch_rename.h"
#include "rename/undo.h"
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
using Events = std::vector<std::string>;

const WideString kFolder = u"C:\\target";
const WideString kOther = u"C:\\other";

// The volume in memory widens each byte of a text to one unit; narrowed
// back, the words read as the program's literals hold them.
std::string Narrow(const WideString& text) {
  std::string bytes;
  for (char16_t c : text) bytes += c < 0x100 ? static_cast<char>(c) : '?';
  return bytes;
}

// The first line of a text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

// The window, as the session sees it: what it was told, in order, and a clock
// that steps by `step` at every look.
class FakeHost final : public SessionHost {
 public:
  ControlsNow ReadControls() override { return controls; }
  int RowInFocus() override { return -1; }
  void Draw(const SessionView& shown) override {
    view = shown;
    events.push_back("drawn " + Narrow(shown.status));
  }
  Answer Ask(const std::string& question, Buttons buttons) override {
    events.push_back(std::string(buttons == Buttons::kYesNo ? "asked " : "asked 3 ") + FirstLine(question));
    if (whileAsked) whileAsked();
    return answer;
  }
  void ShowBox(const WideString& text) override {
    events.push_back("box " + FirstLine(Narrow(text)));
    if (whileBoxed) whileBoxed();
  }
  void AskLater() override { events.push_back("ask later"); }
  WideString BrowseForFolder() override {
    events.push_back("browser");
    return browsed;
  }
  void WriteFolderText(const std::string& text) override { events.push_back("folder text " + text); }
  bool ChooseUndoFromTheMenu(UndoCommand) override {
    events.push_back("menu");
    return false;
  }
  void ShowAbout() override { events.push_back("about"); }
  void RunStarts(const WideString& folder) override { events.push_back("starts " + Narrow(folder)); }
  void EnterRun(bool stoppable) override { events.push_back(stoppable ? "enter stoppable" : "enter"); }
  void EnterWayBack() override { events.push_back("way back"); }
  void ShowProgress(const WideString& text) override {
    shown.push_back(Narrow(text));
    if (countProgress) events.push_back(shown.back());
  }
  void TakeMessages() override {
    ++served;
    if (input) input();
  }
  void LeaveRun() override {
    if (lastInput) lastInput();
    events.push_back("leave");
  }
  std::uint64_t Now() override { return now += step; }

  void Forget() {
    events.clear();
    shown.clear();
    served = 0;
  }

  ControlsNow controls;
  SessionView view;
  Events events;
  std::vector<std::string> shown;
  bool countProgress = false;
  int served = 0;
  std::uint64_t now = 0;
  std::uint64_t step = RenameSession::kServeIntervalMs;
  Answer answer = Answer::kYes;
  WideString browsed;
  // What the user does while the window takes its messages, while a question
  // is open, and while the last messages of a run are taken.
  std::function<void()> input, whileAsked, whileBoxed, lastInput;
};

// A volume with the folder, a session over it (through a fault injector that
// fails nothing until told) with its undo record in memory, and the window.
struct World {
  World() {
    disk.AddFolder(kFolder);
    disk.AddFolder(kOther);
    disk.AddFile(kOther + u"\\o.txt", "o");
    // Beside the settings, outside the folders renamed.
    disk.AddFolder(u"C:\\settings");
    session.SetUndoRecord(std::make_unique<UndoRecord>(fs, kUndoRecordPath));
    Rules(Prefix("x"));
    session.Start();
    host.Forget();
  }

  static constexpr char16_t kUndoRecordPath[] = u"C:\\settings\\Vorel.undo";

  void Files(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      disk.AddFile(kFolder + u"\\" + disk.FromAnsi(name), "content of " + name);
  }
  void Files(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("f" + std::to_string(100 + i) + ".txt");
    Files(names);
  }
  // The controls under these rules, as a dialog would hold them.
  void Rules(const test_rules::Rules& rules, const WideString& folder = kFolder) {
    host.controls.folderText = folder;
    host.controls.options = OptionsOf(rules);
    host.controls.controls = {Narrow(folder), host.controls.options.PreStr, host.controls.options.SufStr,
                              std::to_string(host.controls.options.NumStart)};
  }
  // The folder field set to folder: listed, and the view drawn.
  void List(const WideString& folder = kFolder) {
    host.controls.folderText = folder;
    host.controls.controls[0] = Narrow(folder);
    session.ListTheFolder();
  }
  // Another window holds the folder's journal: it renames there now.
  void HeldElsewhere(bool journalThere = false) {
    if (!journalThere)
      disk.AddFile(kFolder + u"\\$_Vorel_$.journal", "", kAttributeHidden | kAttributeSystem);
    fs.SetPicker(FailingFileSystem::Named("ReadRecord C:\\target\\$_Vorel_$"), 32);
  }
  Tree Folder() const { return disk.Tree(kFolder); }
  int Count(const std::string& event) const {
    return static_cast<int>(std::count(host.events.begin(), host.events.end(), event));
  }

  MemoryFileSystem disk;
  FailingFileSystem fs{disk};
  FakeHost host;
  RenameSession session{fs, host};
};

// A run cut off in its second pass, as a kill leaves it.
void CutOffARun(MemoryFileSystem& disk, const Rules& rules) {
  FailingFileSystem crashing(disk, FailingFileSystem::Named("Move C:\\target\\$_Temp0_$\\"), 0,
                             FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, rename_test::RequestFor(disk, "C:\\target", rules));
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// --- Every operation, as the window sees it --------------------------------------

// Rename, undo, putting a cut-off run right and finishing one each tell the
// window the same story: the run entered (the rename and the undo can be
// stopped, the others cannot), the folder kept for the next start before the
// first move, a text for every move of both passes, the run left, and the
// view drawn once with what the operation came to.
TEST(Session, EveryOperationTellsTheWindowTheSameStory) {
  struct Case {
    const char* what;
    std::function<void(World& w)> before;
    std::function<void(World& w)> command;
    Events story;
    std::vector<std::string> texts;  // of the first pass
    std::vector<std::string> secondPass;
    bool namesBack;
  };
  const auto renameFirst = [](World& w) {
    w.List();
    w.session.PressRename();
    w.host.Forget();
  };
  const Case kCases[] = {
      {"rename",
       [](World& w) { w.List(); },
       [](World& w) { w.session.PressRename(); },
       {"enter stoppable", "starts C:\\target", "leave", "drawn " + RenamedText(2)},
       {"移動中 1/2：a.txt", "移動中 2/2：b.txt"},
       {"：xa.txt", "：xb.txt"},
       false},
      {"undo",
       renameFirst,
       [](World& w) { w.session.Undo(); },
       {"asked " + UndoQuestion(2), "enter stoppable", "starts C:\\target", "leave",
        "drawn " + GivenBackText(2)},
       {"移動中 1/2：xa.txt", "移動中 2/2：xb.txt"},
       {"：a.txt", "：b.txt"},
       true},
      {"putting a cut-off run right",
       [](World& w) {
         CutOffARun(w.disk, Prefix("x"));
         w.List();
         w.host.Forget();
       },
       [](World& w) { w.session.AskAboutTheCutOffRun(); },
       {"asked 3 " + FirstLine(PutRightQuestion(2, 2)), "enter", "starts C:\\target", "leave",
        "drawn " + GivenBackText(2)},
       {"移動中 1/2：xa.txt", "移動中 2/2：xb.txt"},
       {"：a.txt", "：b.txt"},
       true},
      {"finishing a cut-off run",
       [](World& w) {
         CutOffARun(w.disk, Prefix("x"));
         w.host.answer = Answer::kNo;
         w.List();
         w.host.Forget();
       },
       [](World& w) { w.session.AskAboutTheCutOffRun(); },
       {"asked 3 " + FirstLine(PutRightQuestion(2, 2)), "enter", "starts C:\\target", "leave",
        "drawn " + FinishedText(2)},
       {},
       {"：xa.txt", "：xb.txt"},
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Files({"a.txt", "b.txt"});
    const Tree before = w.Folder();
    c.before(w);
    w.host.Forget();
    c.command(w);
    EXPECT_EQ(w.host.events, c.story);
    // The first pass goes in list order, the second in the work folder's.
    std::vector<std::string> secondPass;
    for (const std::string& text : w.host.shown) {
      if (StartsWith(text, "改名中 ")) secondPass.push_back(text.substr(text.find("：")));
    }
    std::sort(secondPass.begin(), secondPass.end());
    EXPECT_EQ(std::vector<std::string>(w.host.shown.begin(), w.host.shown.end() - 2), c.texts);
    EXPECT_EQ(secondPass, c.secondPass);
    EXPECT_EQ(w.host.served, static_cast<int>(w.host.shown.size())) << "every text with a look at the queue";
    if (c.namesBack) {
      EXPECT_EQ(w.Folder(), before) << "every file under its old name";
    } else {
      EXPECT_EQ(w.Folder(), (Tree{{u"xa.txt", "content of a.txt"}, {u"xb.txt", "content of b.txt"}}));
    }
  }
}

// The window is served at the first and the last move of each pass and at
// most every kServeIntervalMs between: a run of 400 moves a pass on a fast
// disk shows a handful of texts, not 800.
TEST(Session, TheWindowIsServedAtAHumanRate) {
  World w;
  w.Files(400);
  w.List();
  w.host.step = 1;  // a millisecond a move
  w.session.PressRename();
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

// --- Refusals ----------------------------------------------------------------

// What the rename button and the undo command refuse, each with the one box
// that says why and nothing moved.
TEST(Session, RefusalsSayWhyAndMoveNothing) {
  struct Case {
    const char* what;
    std::function<void(World& w)> setUp;
    std::function<void(World& w)> command;
    Events story;
  };
  const Case kCases[] = {
      {"a folder text longer than the field's room",
       [](World& w) {
         w.host.controls.folderText.clear();
         w.host.controls.folderTextTooLong = true;
         w.session.ListTheFolder();
       },
       [](World& w) { w.session.PressRename(); },
       {"box " + FirstLine(kFolderTextTooLongMessage)}},
      {"another window renames in the folder",
       [](World& w) {
         w.HeldElsewhere();
         w.List();
       },
       [](World& w) { w.session.PressRename(); },
       {"box " + FirstLine(RefusalMessage(RenameRefusal::kHeldElsewhere))}},
      {"an undo where another window renames",
       [](World& w) {
         w.HeldElsewhere();
         w.List();
       },
       [](World& w) { w.session.Undo(); },
       {"box " + FirstLine(RefusalMessage(RenameRefusal::kHeldElsewhere))}},
      {"no file's name would change",
       [](World& w) {
         w.Rules(Replace("zz", "y"));
         w.List();
       },
       [](World& w) { w.session.PressRename(); },
       {"enter stoppable", "leave", "drawn ", "box " + FirstLine(NothingMovedMessage(2, false))}},
      {"an undo with nothing to undo", [](World& w) { w.List(); }, [](World& w) { w.session.Undo(); }, {}},
      {"an undo record that cannot be read",
       [](World& w) {
         w.disk.AddFile(World::kUndoRecordPath, "not a record");
         w.List();
       },
       [](World& w) { w.session.Undo(); },
       {"box " + FirstLine(kUndoRecordUnreadableMessage)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    World w;
    w.Files({"a.txt", "b.txt"});
    c.setUp(w);
    const Tree before = w.Folder();
    w.host.Forget();
    c.command(w);
    EXPECT_EQ(w.host.events, c.story);
    EXPECT_EQ(w.Folder(), before);
  }
}

// No to the undo's question changes nothing; an answer given after the field
// moved on to another folder undoes nothing there or here.
TEST(Session, AnUndoIsCarriedOutOnlyOnYesAndOnlyWhereItWasAsked) {
  for (const bool movedOn : {false, true}) {
    SCOPED_TRACE(movedOn ? "the field moved on" : "no");
    World w;
    w.Files({"a.txt"});
    w.List();
    w.session.PressRename();
    const Tree renamed = w.Folder();
    w.host.Forget();
    if (movedOn) {
      w.host.whileAsked = [&] { w.List(kOther); };
    } else {
      w.host.answer = Answer::kNo;
    }
    w.session.Undo();
    Events story = {"asked " + UndoQuestion(1)};
    if (movedOn) story.push_back("drawn ");
    EXPECT_EQ(w.host.events, story);
    EXPECT_EQ(w.Folder(), renamed);
  }
}

// The question before an undo counts the folder's last run as it is now: a
// run that another window made there since this one listed the folder.
TEST(Session, TheUndoQuestionCountsTheFoldersLastRunAsItIsNow) {
  World w;
  w.Files({"a.txt", "b.txt", "c.txt"});
  w.List();
  w.session.PressRename();
  // Another window, with the same record, renames two of them again.
  UndoRecord otherWindow(w.disk, World::kUndoRecordPath);
  BatchRenameRequest request =
      rename_test::WithUndo(rename_test::RequestFor(w.disk, "C:\\target", Suffix("y")), otherWindow);
  request.rows.pop_back();
  ASSERT_EQ(BatchRename(w.disk, request).renamed, 2);
  w.host.Forget();
  w.host.answer = Answer::kNo;
  w.session.Undo();
  EXPECT_EQ(w.host.events, (Events{"asked " + UndoQuestion(2)}));
}

// --- A stop at every move ----------------------------------------------------

// Stopped at each look at the queue of either pass, a rename puts every file
// back where it was and an undo leaves the folder as the run left it, with
// the run still to undo; the way back counts too, and cannot itself be
// stopped.
TEST(Session, AStopAtEveryMoveLeavesTheFolderAsTheOperationFoundIt) {
  const std::vector<std::string> files = {"1.txt", "2.txt", "3.txt", "4.txt"};
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "rename");
    // The looks of an operation that nobody stops.
    int looks = 0;
    {
      World w;
      w.Files(files);
      w.Rules(Numbering(2));
      w.List();
      w.session.PressRename();
      if (undo) {
        w.host.Forget();
        w.session.Undo();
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
      w.Rules(Numbering(2));
      w.List();
      if (undo) w.session.PressRename();
      const Tree before = w.Folder();
      w.host.Forget();
      bool wayBackSeen = false;
      w.host.input = [&] {
        // The button reads 中止 while files move; in the way back it takes
        // no press.
        if (w.Count("way back") > 0) {
          wayBackSeen = true;
          w.session.PressRename();
        }
        if (w.host.served == k) w.session.PressRename();
      };
      if (undo) {
        w.session.Undo();
      } else {
        w.session.PressRename();
      }
      const Events story = {undo ? "asked " + UndoQuestion(4) : "enter stoppable",
                            undo ? "enter stoppable" : "starts C:\\target",
                            undo ? "starts C:\\target" : "way back",
                            undo ? "way back" : "leave",
                            undo ? "leave" : "drawn " + StoppedText(std::min(k, 4)),
                            undo ? "drawn " + UndoStoppedText() : ""};
      EXPECT_EQ(w.host.events, Events(story.begin(), story.end() - (undo ? 0 : 1)));
      EXPECT_TRUE(wayBackSeen);
      EXPECT_EQ(w.Folder(), before);
      EXPECT_NE(std::find(w.host.shown.begin(), w.host.shown.end(), kStoppingText), w.host.shown.end());
      // The way back counts its moves as a run does.
      const bool counted = std::any_of(w.host.shown.begin(), w.host.shown.end(), [](const std::string& text) {
        return StartsWith(text, "元に戻し中 1/");
      });
      EXPECT_TRUE(counted);
      // The run before stays to undo; before a stopped rename there was none.
      EXPECT_EQ(w.host.view.undo, undo ? UndoCommand::kUndo : UndoCommand::kNone);
      EXPECT_TRUE(w.host.view.renameEnabled) << "nothing was renamed: the rules can run again";
    }
  }
}

// --- Input while files move --------------------------------------------------

// What the user does while an undo moves files starts nothing: no second
// operation, no question, no browser, no menu, no box, no new order, and
// nothing of it is carried out afterwards, also what came during the last
// serve; a change of the folder field waits for the end, and is then taken
// up once, also without a preview after it.
TEST(Session, InputDuringAnOperationStartsNothing) {
  for (const bool lastServe : {false, true}) {
    SCOPED_TRACE(lastServe ? "during the last serve" : "during the run");
    World w;
    w.Files(6);
    const Tree original = w.Folder();
    w.List();
    w.session.PressRename();
    ASSERT_EQ(w.Folder().count(u"xf101.txt"), 1u);
    w.host.Forget();
    bool given = false;
    const std::function<void()> input = [&] {
      if (given) return;
      given = true;
      w.session.Undo();
      w.session.ListAgain();
      w.session.Browse();
      w.session.Drop(kOther + u"\\o.txt");
      w.session.OpenFileListMenu();
      w.session.OpenAbout();
      w.session.ClickColumn(OrderColumn::kName);
      w.session.LookAtTheHold();
      EXPECT_FALSE(w.session.MayEnd());
      w.List(kOther);
    };
    (lastServe ? w.host.lastInput : w.host.input) = input;
    w.session.Undo();
    ASSERT_TRUE(given);
    EXPECT_EQ(w.host.events, (Events{"asked " + UndoQuestion(6), "enter stoppable", "starts C:\\target",
                                     "leave", "drawn " + GivenBackText(6), "drawn "}))
        << "the change of the field taken up once the undo was over";
    EXPECT_EQ(w.Folder(), original) << "undone, and nothing else";
    EXPECT_EQ(w.session.Rows().ListedFolder(), kOther) << "the listing waited for the end";
    EXPECT_EQ(w.host.view.order, FileOrder::kBytes);
    EXPECT_TRUE(w.session.MayEnd());
  }
}

// While putting a cut-off run right nothing can stop it.
TEST(Session, PuttingRightCannotBeStopped) {
  World w;
  w.Files(3);
  const Tree before = w.Folder();
  CutOffARun(w.disk, Prefix("x"));
  w.List();
  int presses = 0;
  w.host.input = [&] {
    ++presses;
    w.session.PressRename();
  };
  w.session.AskAboutTheCutOffRun();
  EXPECT_GT(presses, 0);
  EXPECT_EQ(w.Folder(), before);
  EXPECT_EQ(w.Count("enter"), 1);
  EXPECT_EQ(std::find(w.host.shown.begin(), w.host.shown.end(), kStoppingText), w.host.shown.end());
}

// --- What the window shows ---------------------------------------------------

// After a done run the rename button waits for a change of the controls, and
// the note of the run goes with it.
TEST(Session, ADoneRunsNoteLastsUntilTheControlsChange) {
  World w;
  w.Files(2);
  w.List();
  EXPECT_TRUE(w.host.view.renameEnabled);
  w.session.PressRename();
  EXPECT_EQ(Narrow(w.host.view.status), RenamedText(2));
  EXPECT_FALSE(w.host.view.renameEnabled) << "a second press would rename the renamed files again";
  w.session.ListAgain();
  EXPECT_FALSE(w.host.view.renameEnabled) << "listing again is no change";
  w.Rules(Prefix("y"));
  w.session.Preview();
  EXPECT_TRUE(w.host.view.renameEnabled);
  EXPECT_EQ(Narrow(w.host.view.status), "");
}

// The files of each shot kept together through the session's command: the
// rows of a held shot say why, the press renames the other shots whole, the
// run's note goes when the shots are let apart again (the rows are others),
// and the undo gives every file back.
TEST(Session, ShotsKeptTogetherAreRenamedTogetherOrNotAtAll) {
  World w;
  w.Files({"IMG_1.CR2", "img_1.jpg", "IMG_2.CR2", "IMG_2.JPG"});
  w.disk.AddFolder(kFolder + u"\\1.JPG");
  const Tree before = w.Folder();
  w.Rules(Numbering(1));
  w.List();
  const std::uint64_t rowsApart = w.host.view.rowsMade;
  w.session.KeepShotsTogether(true);
  EXPECT_NE(w.host.view.rowsMade, rowsApart);
  // IMG_1.CR2, img_1.jpg, IMG_2.CR2, IMG_2.JPG
  EXPECT_EQ(Narrow(w.session.ViewNow(0).status), RowReasonText(NameProblem::kShotHeld));
  EXPECT_EQ(Narrow(w.session.ViewNow(1).status), RowReasonText(NameProblem::kFolderHasName));
  EXPECT_EQ(Narrow(w.session.ViewNow(-1).status), RefusedRowsText(2));

  w.session.PressRename();
  Tree renamed = before;
  renamed.erase(u"IMG_2.CR2");
  renamed.erase(u"IMG_2.JPG");
  renamed[u"2.CR2"] = "content of IMG_2.CR2";
  renamed[u"2.JPG"] = "content of IMG_2.JPG";
  EXPECT_EQ(w.Folder(), renamed);
  EXPECT_EQ(Narrow(w.host.view.status), RenamedText(2));
  EXPECT_FALSE(w.host.view.renameEnabled);

  w.session.KeepShotsTogether(false);
  EXPECT_TRUE(w.host.view.renameEnabled);
  w.session.Undo();
  EXPECT_EQ(w.Folder(), before);
}

// A cut-off run is asked about once while the field stays on its folder;
// after Cancel the line says how many files wait in the work folder, and the
// rename button stays disabled there.  A question asked for after the field
// moved on is not asked; listed again, the folder asks again.
TEST(Session, ACutOffRunHeldBackSaysHowManyFilesWait) {
  World w;
  w.Files(3);
  CutOffARun(w.disk, Prefix("x"));
  w.List();
  w.List();
  EXPECT_EQ(w.host.events,
            (Events{"ask later", "drawn " + UnfinishedRunText(3), "drawn " + UnfinishedRunText(3)}))
      << "asked once while the field stays on the folder";
  w.host.Forget();
  w.host.answer = Answer::kCancel;
  w.session.AskAboutTheCutOffRun();
  EXPECT_EQ(w.host.events,
            (Events{"asked 3 " + FirstLine(PutRightQuestion(3, 3)), "drawn " + UnfinishedRunText(3)}));
  EXPECT_FALSE(w.host.view.renameEnabled);
  EXPECT_EQ(w.host.view.undo, UndoCommand::kPutRight);
  w.List(kOther);
  w.host.Forget();
  w.session.AskAboutTheCutOffRun();
  EXPECT_EQ(w.host.events, Events{}) << "the field moved on";
  w.List();
  EXPECT_EQ(w.host.events, (Events{"ask later", "drawn " + UnfinishedRunText(3)}));
}

// The question a listing asks for while a box is open (a text sent to the
// field meanwhile) waits for the box, and is asked for again once it is
// closed.
TEST(Session, AQuestionThatCameWhileABoxWasOpenIsAskedAfterIt) {
  World w;
  w.Files(2);
  CutOffARun(w.disk, Prefix("x"));
  w.host.controls.folderText.clear();
  w.host.controls.folderTextTooLong = true;
  w.session.ListTheFolder();
  w.host.Forget();
  w.host.whileBoxed = [&] {
    w.host.whileBoxed = nullptr;
    w.host.controls.folderTextTooLong = false;
    w.List();
    w.session.AskAboutTheCutOffRun();
  };
  w.session.PressRename();
  EXPECT_EQ(w.host.events, (Events{"box " + FirstLine(kFolderTextTooLongMessage), "ask later",
                                   "drawn " + UnfinishedRunText(2), "ask later"}));
}

// --- Runs of other windows -----------------------------------------------------

// While another window holds the folder, the window looks now and then; once
// the hold ends with the journal still there (the other window was killed in
// its run), the folder is listed again and its cut-off run asked about.
TEST(Session, AHoldThatEndedOnACutOffRunListsAgainAndAsks) {
  World w;
  w.Files(2);
  CutOffARun(w.disk, Prefix("x"));
  w.HeldElsewhere(true);
  w.List();
  EXPECT_TRUE(w.host.view.watchTheHold);
  EXPECT_EQ(w.host.events, (Events{"drawn " + std::string(kHeldElsewhereText)}));
  w.host.Forget();
  w.session.LookAtTheHold();
  EXPECT_EQ(w.host.events, Events{}) << "still held";
  w.fs.SetPicker(nullptr, 0);
  w.session.LookAtTheHold();
  EXPECT_EQ(w.host.events, (Events{"ask later", "drawn " + UnfinishedRunText(2)}));
  EXPECT_FALSE(w.host.view.watchTheHold);
}

// An undo killed at its very end (its files home, its journal not yet gone)
// is taken for done: the next listing removes the journal, and the run it
// undid is not offered again.
TEST(Session, AnUndoKilledAtItsVeryEndIsNotOfferedAgain) {
  World w;
  w.Files({"a.txt", "b.txt"});
  const Tree before = w.Folder();
  w.List();
  w.session.PressRename();
  {
    UndoRecord record(w.disk, World::kUndoRecordPath);
    FailingFileSystem killed(w.disk, FailingFileSystem::Named("DeleteRecord C:\\target\\$_Vorel_$"), 0,
                             FailingFileSystem::Mode::kCrash);
    UndoLastRun(killed, kFolder, {}, &record);
    ASSERT_TRUE(killed.crashed());
  }
  ASSERT_EQ(w.Folder().size(), before.size() + 1) << "the journal stays";
  w.host.Forget();
  RenameSession nextStart(w.fs, w.host);
  nextStart.SetUndoRecord(std::make_unique<UndoRecord>(w.fs, World::kUndoRecordPath));
  nextStart.Start();
  EXPECT_EQ(w.host.events, (Events{"drawn "}));
  EXPECT_EQ(w.host.view.undo, UndoCommand::kNone);
  EXPECT_EQ(w.Folder(), before) << "the journal is gone";
}

// --- The folder field ----------------------------------------------------------

// The browser's folder and a dropped file's go into the field exactly; one
// the code page cannot hold, and a drop on nothing, are refused with a box.
TEST(Session, ABrowsedOrDroppedFolderGoesIntoTheFieldOrIsRefused) {
  World w;
  w.Files({"a.txt"});
  w.host.browsed = kOther;
  w.session.Browse();
  w.session.Drop(kFolder + u"\\a.txt");
  w.host.browsed = u"C:\\caf\u00E9";
  w.session.Browse();
  w.session.Drop(u"Q:\\nothing\\here.txt");
  w.host.browsed.clear();
  w.session.Browse();
  EXPECT_EQ(w.host.events, (Events{"browser", "folder text C:\\other", "folder text C:\\target", "browser",
                                   "box " + FirstLine(kFolderNotInCodePageMessage),
                                   "box " + FirstLine(kDroppedFolderMissingMessage), "browser"}));
}

// --- The undo record's file ----------------------------------------------------

// An undo record's file that cannot be written after an undo (read-only) is
// said, as after a run: the record there still offers the undone run once
// the window is closed.
TEST(Session, AnUndoRecordThatCannotTakeTheUndoIsSaid) {
  World w;
  w.Files({"a.txt"});
  w.List();
  w.session.PressRename();
  w.host.Forget();
  w.fs.SetPicker(FailingFileSystem::Named("WriteRecord C:\\settings\\Vorel.undo"), 5);
  w.session.Undo();
  EXPECT_EQ(w.host.events,
            (Events{"asked " + UndoQuestion(1), "enter stoppable", "starts C:\\target", "leave",
                    "drawn " + GivenBackText(1), "box " + FirstLine(kUndoRecordNotWrittenText)}));
}

}  // namespace
