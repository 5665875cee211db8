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
#include "tests/fs/wide_text.h"
#include "tests/photo/exif_bytes.h"
#include "tests/rename/rename_request.h"
#include "tests/support/rules.h"

namespace {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;
using fs_test::Utf8;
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
  int RowInFocus() override { return rowInFocus; }
  ListPlace ReadPlace() override { return place; }
  void Draw(const SessionView& shown) override {
    view = shown;
    events.push_back("drawn " + Narrow(shown.status));
  }
  Answer Ask(const WideString& question, Buttons buttons) override {
    questions.push_back(Narrow(question));
    events.push_back(std::string(buttons == Buttons::kYesNo ? "asked " : "asked 3 ") +
                     FirstLine(questions.back()));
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
  void WriteFolderText(const WideString& text) override { events.push_back("folder text " + Utf8(text)); }
  MenuChoice ChooseFromTheMenu(UndoCommand, bool shotsTogether) override {
    events.push_back(shotsTogether ? "menu, shots ticked" : "menu");
    return menuChoice;
  }
  void ShowAbout() override { events.push_back("about"); }
  void Watch(const WideString& folder) override { events.push_back("watch " + Narrow(folder)); }
  void ListAgainLater(std::uint64_t ms) override {
    later = ms;
    events.push_back("later " + std::to_string(ms));
  }
  void RunStarts(const WideString& folder) override { events.push_back("starts " + Narrow(folder)); }
  void EnterRun(bool stoppable) override { events.push_back(stoppable ? "enter stoppable" : "enter"); }
  void EnterWayBack() override { events.push_back("way back"); }
  void EnterReading() override { events.push_back("enter reading"); }
  void ShowProgress(const WideString& text, std::size_t nameAt) override {
    shown.push_back(Narrow(text));
    if (nameAt != WideString::npos) names.push_back(Narrow(text.substr(nameAt)));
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
  void FocusTheList() override { events.push_back("focus list"); }
  std::uint64_t Now() override { return now += step; }

  void Forget() {
    events.clear();
    shown.clear();
    names.clear();
    questions.clear();
    served = 0;
  }

  ControlsNow controls;
  SessionView view;
  Events events;
  std::vector<std::string> shown;
  // The file names the progress texts end with, and the questions whole.
  std::vector<std::string> names, questions;
  bool countProgress = false;
  int rowInFocus = -1;
  ListPlace place;
  std::uint64_t later = 0;
  int served = 0;
  std::uint64_t now = 0;
  std::uint64_t step = RenameSession::kServeIntervalMs;
  Answer answer = Answer::kYes;
  MenuChoice menuChoice = MenuChoice::kNothing;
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
    host.controls.controls = {folder, disk.FromAnsi(host.controls.options.PreStr),
                              disk.FromAnsi(host.controls.options.SufStr),
                              disk.FromAnsi(std::to_string(host.controls.options.NumStart))};
  }
  // The folder field set to folder: listed, and the view drawn.
  void List(const WideString& folder = kFolder) {
    host.controls.folderText = folder;
    host.controls.controls[0] = folder;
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

// The first line of the question about a cut-off run, which every form of
// it shares.
std::string CutOffQuestionLine() {
  MemoryFileSystem disk;
  return FirstLine(Narrow(PutRightQuestion(disk, kFolder, {})));
}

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
    // The rename's words for its second pass; an undo and putting right
    // give names back in both.
    const char* secondWords = "改名中 ";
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
       {"watch ", "enter stoppable", "starts C:\\target", "leave", "focus list", "watch C:\\target",
        "drawn " + RenamedText(2)},
       {"移動中 1/2：a.txt", "移動中 2/2：b.txt"},
       {"：xa.txt", "：xb.txt"},
       false},
      {"undo",
       renameFirst,
       [](World& w) { w.session.Undo(); },
       {"asked " + UndoQuestion(2), "watch ", "enter stoppable", "starts C:\\target", "leave", "focus list",
        "watch C:\\target", "drawn " + GivenBackText(2)},
       {"元に戻し中 1/2：xa.txt", "元に戻し中 2/2：xb.txt"},
       {"：a.txt", "：b.txt"},
       true,
       "元に戻し中 "},
      {"putting a cut-off run right",
       [](World& w) {
         CutOffARun(w.disk, Prefix("x"));
         w.List();
         w.host.Forget();
       },
       [](World& w) { w.session.AskAboutTheCutOffRun(); },
       {"asked 3 " + CutOffQuestionLine(), "watch ", "enter", "starts C:\\target", "leave", "focus list",
        "watch C:\\target", "drawn " + GivenBackText(2)},
       {"元に戻し中 1/2：xa.txt", "元に戻し中 2/2：xb.txt"},
       {"：a.txt", "：b.txt"},
       true,
       "元に戻し中 "},
      {"finishing a cut-off run",
       [](World& w) {
         CutOffARun(w.disk, Prefix("x"));
         w.host.answer = Answer::kNo;
         w.List();
         w.host.Forget();
       },
       [](World& w) { w.session.AskAboutTheCutOffRun(); },
       {"asked 3 " + CutOffQuestionLine(), "watch ", "enter", "starts C:\\target", "leave", "focus list",
        "watch C:\\target", "drawn " + FinishedText(2)},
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
    // The first pass goes in list order, the second in the work folder's;
    // a text for each of the two files.
    ASSERT_GE(w.host.shown.size(), 2u);
    std::vector<std::string> secondPass;
    for (auto text = w.host.shown.end() - 2; text != w.host.shown.end(); ++text) {
      if (StartsWith(*text, c.secondWords)) secondPass.push_back(text->substr(text->find("：")));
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
       {"watch ", "enter stoppable", "leave", "focus list", "watch C:\\target", "drawn ",
        "box " + FirstLine(NothingMovedMessage(2, false))}},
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
    if (movedOn) story.insert(story.end(), {"watch C:\\other", "drawn "});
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
      Events story = {"watch ",
                      "enter stoppable",
                      "starts C:\\target",
                      "way back",
                      "leave",
                      "focus list",
                      "watch C:\\target",
                      "drawn " + (undo ? UndoStoppedText() : StoppedText(std::min(k, 4)))};
      if (undo) story.insert(story.begin(), "asked " + UndoQuestion(4));
      EXPECT_EQ(w.host.events, story);
      EXPECT_TRUE(wayBackSeen);
      EXPECT_EQ(w.Folder(), before);
      EXPECT_NE(std::find(w.host.shown.begin(), w.host.shown.end(), kStoppingText), w.host.shown.end());
      // The way back counts its moves as a run does, in the words of its
      // operation.
      const bool counted =
          std::any_of(w.host.shown.begin(), w.host.shown.end(), [&](const std::string& text) {
            return StartsWith(text, undo ? "取り消し中 1/" : "元に戻し中 1/");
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
    EXPECT_EQ(w.host.events, (Events{"asked " + UndoQuestion(6), "watch ", "enter stoppable",
                                     "starts C:\\target", "leave", "focus list", "watch C:\\target",
                                     "drawn " + GivenBackText(6), "watch C:\\other", "drawn "}))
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
  EXPECT_EQ(w.host.events, (Events{"asked 3 " + CutOffQuestionLine(), "drawn " + UnfinishedRunText(3)}));
  EXPECT_FALSE(w.host.view.renameEnabled);
  EXPECT_EQ(w.host.view.undo, UndoCommand::kPutRight);
  w.List(kOther);
  w.host.Forget();
  w.session.AskAboutTheCutOffRun();
  EXPECT_EQ(w.host.events, Events{}) << "the field moved on";
  w.List();
  EXPECT_EQ(w.host.events, (Events{"watch C:\\target", "ask later", "drawn " + UnfinishedRunText(3)}));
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
  EXPECT_EQ(w.host.events, (Events{"box " + FirstLine(kFolderTextTooLongMessage), "watch C:\\target",
                                   "ask later", "drawn " + UnfinishedRunText(2), "ask later"}));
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
  EXPECT_EQ(w.host.events, (Events{"watch C:\\target", "drawn "}));
  EXPECT_EQ(w.host.view.undo, UndoCommand::kNone);
  EXPECT_EQ(w.Folder(), before) << "the journal is gone";
}

// --- The folder's own changes ---------------------------------------------------

// The listings of the folder itself (not of its work folders) that the
// session makes from now on.
struct ListingCount {
  explicit ListingCount(World& w) {
    w.fs.SetPicker(
        [this](std::size_t, const std::string& call) {
          listings += call == "ListFolder C:\\target";
          return false;
        },
        0);
  }
  int listings = 0;
};

// Changes that come one after the other are listed once, when the folder
// has been still for a while: each change puts the listing off, and a look
// before it is due asks for the rest of the wait.  The user stays where
// they were: the selected rows, the focus and the top row follow their
// files to their new rows; one that went is left out.
TEST(Session, ChangesAreListedOnceTheySettleWithTheUserWhereTheyWere) {
  World w;
  w.Files({"b.txt", "d.txt", "f.txt"});
  w.List();
  w.host.step = 0;
  w.host.place = {{1, 2}, 2, 1};  // d.txt and f.txt, the focus on f.txt, d.txt at the top
  w.host.Forget();
  const ListingCount count(w);
  // Files copied in one after the other, and one taken away.
  for (const char* name : {"a.txt", "c.txt", "e.txt"}) {
    w.disk.AddFile(kFolder + u"\\" + w.disk.FromAnsi(name), "new");
    w.session.FolderChanged();
    w.host.now += 100;
  }
  w.disk.DeleteRecord(kFolder + u"\\f.txt");
  w.session.FolderChanged();
  EXPECT_EQ(w.host.events, (Events{"later 300", "later 300", "later 300", "later 300"}));
  w.host.Forget();
  w.host.now += 200;
  w.session.FolderSettled();
  EXPECT_EQ(w.host.events, (Events{"later 100"})) << "still within the wait";
  EXPECT_EQ(count.listings, 0);
  w.host.Forget();
  w.host.now += 100;
  w.session.FolderSettled();
  EXPECT_EQ(count.listings, 1);
  EXPECT_EQ(w.host.events, (Events{"drawn "}));
  std::vector<std::string> names;
  for (const RenameRow& row : w.session.Rows().Rows()) names.push_back(Narrow(row.file.name));
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
  ASSERT_TRUE(w.host.view.place.has_value());
  EXPECT_EQ(*w.host.view.place, (ListPlace{{3}, -1, 3})) << "d.txt is row 3 now; f.txt went";
  // Nothing more to list; a look finds nothing due.
  w.host.Forget();
  w.session.FolderSettled();
  EXPECT_EQ(w.host.events, Events{});
  // Rows made otherwise carry no place.
  w.session.ListAgain();
  EXPECT_FALSE(w.host.view.place.has_value());
}

// A change that leaves the folder as the list shows it (a file touched and
// put back, a name changed and changed back) draws nothing: the list stays
// as it is, the place too.
TEST(Session, AListingThatFindsWhatTheListShowsChangesNothing) {
  World w;
  w.Files({"a.txt", "b.txt"});
  w.List();
  w.host.step = 0;
  w.host.Forget();
  const std::uint64_t rows = w.host.view.rowsMade;
  w.session.FolderChanged();
  w.host.now += RenameSession::kSettleMs;
  w.session.FolderSettled();
  EXPECT_EQ(w.host.events, (Events{"later 300"}));
  EXPECT_EQ(w.host.view.rowsMade, rows);
}

// A change that the list or the entries beside it would show is listed,
// also when it leaves as many rows and as many entries as before: the rows
// and the entries beside them are the folder's as it is now, and the user
// stays on the first row where they were.
TEST(Session, AListingThatFindsAnyChangeListsIt) {
  struct Change {
    const char* what;
    bool systemFile;  // the folder holds s.sys beside a.txt and b.txt
    void (*make)(MemoryFileSystem& disk);
  };
  const Change kChanges[] = {
      {"a file taken away", false, [](MemoryFileSystem& disk) { disk.DeleteRecord(kFolder + u"\\b.txt"); }},
      {"a file renamed", false,
       [](MemoryFileSystem& disk) { disk.Move(kFolder + u"\\b.txt", kFolder + u"\\c.txt", nullptr); }},
      {"a file written over in place", false,
       [](MemoryFileSystem& disk) { disk.ChangeFile(kFolder + u"\\b.txt", "written over"); }},
      {"a subfolder made", false, [](MemoryFileSystem& disk) { disk.AddFolder(kFolder + u"\\sub"); }},
      {"a system file renamed", true,
       [](MemoryFileSystem& disk) { disk.Move(kFolder + u"\\s.sys", kFolder + u"\\t.sys", nullptr); }},
      {"a system file written over in place", true,
       [](MemoryFileSystem& disk) { disk.ChangeFile(kFolder + u"\\s.sys", "written over"); }},
  };
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    World w;
    w.Files({"a.txt", "b.txt"});
    if (change.systemFile) w.disk.AddFile(kFolder + u"\\s.sys", "s", kAttributeSystem);
    w.List();
    w.host.step = 0;
    w.host.place = {{0}, 0, 0};  // a.txt, the first row, selected, in focus and at the top
    const std::uint64_t rows = w.host.view.rowsMade;
    change.make(w.disk);
    w.session.FolderChanged();
    w.host.now += RenameSession::kSettleMs;
    w.session.FolderSettled();
    EXPECT_GT(w.host.view.rowsMade, rows);
    ASSERT_TRUE(w.host.view.place.has_value());
    EXPECT_EQ(*w.host.view.place, (ListPlace{{0}, 0, 0})) << "the user stays on a.txt";
    // Each name with its identity, in the order of names.
    using Shown = std::map<WideString, FileIdentity>;
    Shown rowsNow, rowsShown, besideNow, besideShown;
    const FolderListing now = ListFolderAt(w.disk, kFolder);
    for (const ListedFile& file : now.files) rowsNow.emplace(file.name, file.identity);
    for (const UnlistedEntry& entry : now.unlisted) besideNow.emplace(entry.name, entry.identity);
    for (const RenameRow& row : w.session.Rows().Rows()) rowsShown.emplace(row.file.name, row.file.identity);
    for (const UnlistedEntry& entry : w.session.Rows().Unlisted())
      besideShown.emplace(entry.name, entry.identity);
    EXPECT_TRUE(rowsShown == rowsNow);
    EXPECT_TRUE(besideShown == besideNow);
  }
}

// While the folder goes on changing, it is listed at the longest wait all
// the same, and the wait starts again after that listing.
TEST(Session, AFolderThatGoesOnChangingIsListedAtTheLongestWait) {
  World w;
  w.Files(2);
  w.List();
  w.host.step = 0;
  w.host.Forget();
  const ListingCount count(w);
  int listedAt = -1;
  for (int i = 1; i <= 150; ++i) {
    w.disk.AddFile(kFolder + u"\\n" + w.disk.FromAnsi(std::to_string(i)) + u".txt", "n");
    w.session.FolderChanged();
    w.host.now += 100;
    w.session.FolderSettled();
    if (count.listings == 1 && listedAt < 0) listedAt = i;
  }
  EXPECT_EQ(listedAt, static_cast<int>(RenameSession::kLongestWaitMs / 100));
  EXPECT_EQ(count.listings, 1) << "the next wait has not run out";
}

// The session's own operation changes the folder: none of what the window
// tells meanwhile is news, and the folder is watched anew before it is
// listed after the operation, so that nothing it did is told afterwards.
TEST(Session, AnOperationsOwnChangesAreNotNews) {
  World w;
  w.Files(4);
  w.List();
  w.session.FolderChanged();  // a change from outside, not listed yet
  w.host.Forget();
  w.host.input = [&] {
    w.session.FolderChanged();
    w.session.FolderSettled();
  };
  w.session.PressRename();
  EXPECT_EQ(w.host.events, (Events{"watch ", "enter stoppable", "starts C:\\target", "leave", "focus list",
                                   "watch C:\\target", "drawn " + RenamedText(4)}));
  w.host.Forget();
  const ListingCount count(w);
  w.host.now += 10 * RenameSession::kLongestWaitMs;
  w.session.FolderSettled();
  EXPECT_EQ(w.host.events, Events{}) << "the change before the run was listed with it";
  EXPECT_EQ(count.listings, 0);
}

// A change while a question is open waits for the answer; No lists it
// once the folder settles, Yes lists the folder anyway at the end of the
// undo.
TEST(Session, ChangesWhileAQuestionIsOpenWaitForTheAnswer) {
  for (const Answer answer : {Answer::kNo, Answer::kYes}) {
    SCOPED_TRACE(answer == Answer::kNo ? "No" : "Yes");
    World w;
    w.Files(2);
    w.List();
    w.session.PressRename();
    w.host.Forget();
    w.host.step = 0;
    w.host.answer = answer;
    w.host.whileAsked = [&] {
      w.disk.AddFile(kFolder + u"\\new.txt", "new");
      w.session.FolderChanged();
      w.session.FolderSettled();
    };
    w.session.Undo();
    const Events question = {"asked " + UndoQuestion(2)};
    Events story = question;
    if (answer == Answer::kNo) {
      story.push_back("later 300");
    } else {
      story.insert(story.end(), {"watch ", "enter stoppable", "starts C:\\target", "leave", "focus list",
                                 "watch C:\\target", "drawn " + GivenBackText(2)});
    }
    EXPECT_EQ(w.host.events, story);
    EXPECT_EQ(w.session.Rows().Rows().size(), answer == Answer::kNo ? 2u : 3u);
  }
}

// Another window that starts to rename in the folder is said at once, at
// the first change it makes, and its changes are not listed; the folder is
// listed when it is done, with its new names.
TEST(Session, AnotherWindowsRunIsSaidAtOnceAndListedWhenItIsDone) {
  World w;
  w.Files({"a.txt", "b.txt"});
  w.List();
  w.host.Forget();
  UndoRecord otherRecord(w.disk, World::kUndoRecordPath);
  w.HeldElsewhere();
  w.session.FolderChanged();
  EXPECT_EQ(w.host.events, (Events{"drawn " + std::string(kHeldElsewhereText)}));
  EXPECT_TRUE(w.host.view.watchTheHold);
  w.host.Forget();
  w.session.FolderChanged();
  w.session.FolderSettled();
  EXPECT_EQ(w.host.events, Events{}) << "the other window's moves";
  // The other window's run ends.
  w.fs.SetPicker(nullptr, 0);
  w.disk.DeleteRecord(kFolder + u"\\$_Vorel_$.journal");
  ASSERT_EQ(BatchRename(w.disk, rename_test::WithUndo(
                                    rename_test::RequestFor(w.disk, "C:\\target", Suffix("y")), otherRecord))
                .renamed,
            2);
  w.session.LookAtTheHold();
  EXPECT_FALSE(w.host.view.watchTheHold);
  EXPECT_EQ(w.host.view.undo, UndoCommand::kUndo) << "the other window's run can be undone here";
  std::vector<std::string> names;
  for (const RenameRow& row : w.session.Rows().Rows()) names.push_back(Narrow(row.file.name));
  EXPECT_EQ(names, (std::vector<std::string>{"ay.txt", "by.txt"}));
}

// F5 asks again about a cut-off run, as its question promises; listing it
// again because it changed does not.
TEST(Session, FiveAsksAgainAboutACutOffRun) {
  World w;
  w.Files(2);
  CutOffARun(w.disk, Prefix("x"));
  w.List();
  w.host.Forget();
  w.host.step = 0;
  w.disk.AddFile(kFolder + u"\\new.txt", "new");
  w.session.FolderChanged();
  w.host.now += RenameSession::kSettleMs;
  w.session.FolderSettled();
  EXPECT_EQ(w.Count("ask later"), 0);
  w.host.Forget();
  w.session.ListAgain();
  EXPECT_EQ(w.host.events, (Events{"ask later", "drawn " + UnfinishedRunText(2)}));
  w.session.ListAgain();
  EXPECT_EQ(w.Count("ask later"), 2);
}

// The question about a cut-off run names its folder and counts the files
// as the line after No and the result do: those that left their names,
// and of those the ones in the work folder.
TEST(Session, TheCutOffQuestionCountsAsTheStatusLineAndTheResult) {
  World w;
  w.Files(3);
  const Tree before = w.Folder();
  // Cut off in the second pass after one file took its new name.
  int movesBack = 0;
  FailingFileSystem crashing(
      w.disk,
      [&](std::size_t, const std::string& call) {
        return StartsWith(call, "Move C:\\target\\$_Temp0_$\\") && ++movesBack == 2;
      },
      0, FailingFileSystem::Mode::kCrash);
  BatchRename(crashing, rename_test::RequestFor(w.disk, "C:\\target", Prefix("x")));
  w.List();
  w.host.Forget();
  w.host.answer = Answer::kCancel;
  w.session.AskAboutTheCutOffRun();
  ASSERT_EQ(w.host.questions.size(), 1u);
  const std::string question = w.host.questions[0];
  EXPECT_NE(question.find("\r\nC:\\target\r\n"), std::string::npos) << question;
  EXPECT_NE(question.find("3 個のファイルが元の名前から離れ、そのうち 2 個は作業用のフォルダにあります"),
            std::string::npos)
      << question;
  EXPECT_EQ(Narrow(w.host.view.status), UnfinishedRunText(2));
  w.host.answer = Answer::kYes;
  w.session.AskAboutTheCutOffRun();
  EXPECT_EQ(Narrow(w.host.view.status), GivenBackText(3));
  EXPECT_EQ(w.Folder(), before);
}

// After a run the result stands, also where the row in focus is red, until
// the user moves in the list: then that row's reason shows, and the result
// again on a row that is not red.
TEST(Session, TheResultStandsUntilTheUserMovesInTheList) {
  World w;
  w.Files({"a.txt", "b.txt"});
  w.disk.AddFolder(kFolder + u"\\xb.txt");
  w.List();
  w.host.rowInFocus = 1;  // b.txt, whose new name a folder has
  ASSERT_EQ(w.session.Rows().MarkOf(1), NameProblem::kFolderHasName);
  // The focus stays on b.txt, which is now the first row.
  w.host.input = [&] { w.host.rowInFocus = 0; };
  w.session.PressRename();
  ASSERT_EQ(Narrow(w.session.Rows().Rows()[0].file.name), "b.txt");
  ASSERT_EQ(w.session.Rows().MarkOf(0), NameProblem::kFolderHasName);
  const std::string result = RenamedText(1);
  EXPECT_EQ(Narrow(w.host.view.status), result);
  w.session.Preview();
  EXPECT_EQ(Narrow(w.host.view.status), result) << "nothing changed";
  w.session.MovedInTheList();
  EXPECT_EQ(Narrow(w.host.view.status), RowReasonText(NameProblem::kFolderHasName));
  // The window draws the line for the row in focus at each move.
  w.host.rowInFocus = 1;
  w.session.MovedInTheList();
  EXPECT_EQ(Narrow(w.session.ViewNow(1).status), result);
  EXPECT_EQ(Narrow(w.session.ViewNow(0).status), RowReasonText(NameProblem::kFolderHasName));
}

// --- The folder field ----------------------------------------------------------

// The browser's folder and a dropped file's go into the field exactly,
// whatever their characters; a drop on nothing is refused with a box.
TEST(Session, ABrowsedOrDroppedFolderGoesIntoTheFieldExactlyOrIsRefused) {
  World w;
  w.Files({"a.txt"});
  w.disk.AddFile(u"C:\\\uC0AC\uC9C4\\p.jpg", "p");
  w.host.browsed = kOther;
  w.session.Browse();
  w.session.Drop(kFolder + u"\\a.txt");
  w.host.browsed = u"C:\\caf\u00E9";
  w.session.Browse();
  w.session.Drop(u"C:\\\uC0AC\uC9C4\\p.jpg");
  w.session.Drop(u"Q:\\nothing\\here.txt");
  w.host.browsed.clear();
  w.session.Browse();
  EXPECT_EQ(w.host.events,
            (Events{"browser", "folder text C:\\other", "folder text C:\\target", "browser",
                    "folder text " + Utf8(u"C:\\caf\u00E9"), "folder text " + Utf8(u"C:\\\uC0AC\uC9C4"),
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
            (Events{"asked " + UndoQuestion(1), "watch ", "enter stoppable", "starts C:\\target", "leave",
                    "focus list", "watch C:\\target", "drawn " + GivenBackText(1),
                    "box " + FirstLine(kUndoRecordNotWrittenText)}));
}

// --- Shooting times -----------------------------------------------------------

// A JPEG from a camera that took it at `time` ("2026:05:01 10:00:02").
std::string Shot(const std::string& time) { return photo_test::JpegWithTimes({time, "", "", ""}); }

// Two cameras' pictures, copied camera by camera, so that the files' times
// (the memory volume's clock runs at each file made) disagree with when the
// pictures were taken; and a note that has no shooting time.
void TwoCameras(World& w) {
  w.disk.AddFile(kFolder + u"\\IMG_0001.JPG", Shot("2026:05:01 10:00:02"));
  w.disk.AddFile(kFolder + u"\\IMG_0002.JPG", Shot("2026:05:01 10:00:04"));
  w.disk.AddFile(kFolder + u"\\DSC_0001.JPG", Shot("2026:05:01 10:00:01"));
  w.disk.AddFile(kFolder + u"\\DSC_0002.JPG", Shot("2026:05:01 10:00:03"));
  w.disk.AddFile(kFolder + u"\\notes.txt", "no time");
}

std::vector<std::string> Shown(const World& w) {
  std::vector<std::string> names;
  for (const RenameRow& row : w.session.Rows().Rows()) names.push_back(row.file.shown);
  return names;
}

std::vector<std::string> NewNames(const World& w) {
  std::vector<std::string> names;
  for (const RenameRow& row : w.session.Rows().Rows()) names.push_back(row.newName);
  return names;
}

// A click on 撮影日時 reads every time as a run: entered stoppable, one text
// a file (a look at the clock is a serve interval here), left, and the view
// drawn once in the new order, which numbering follows; files without a
// time come last in both directions, and the status line says how many.
// The second click reads nothing.
TEST(Session, ASortByShootingTimeReadsTheTimesAsARunAndThenSorts) {
  World w;
  TwoCameras(w);
  w.Rules(Numbering(1));
  w.List();
  w.host.Forget();
  w.host.countProgress = true;
  w.session.ClickColumn(OrderColumn::kShootingTime);
  EXPECT_EQ(w.host.events, (Events{"enter reading", ReadingTimesText(0, 5), ReadingTimesText(1, 5),
                                   ReadingTimesText(2, 5), ReadingTimesText(3, 5), ReadingTimesText(4, 5),
                                   "leave", "drawn " + UndatedFilesText(1)}));
  EXPECT_EQ(w.host.view.order, FileOrder::kShootingTimeAscending);
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"DSC_0001.JPG", "IMG_0001.JPG", "DSC_0002.JPG",
                                                "IMG_0002.JPG", "notes.txt"}));
  EXPECT_EQ(NewNames(w), (std::vector<std::string>{"1.JPG", "2.JPG", "3.JPG", "4.JPG", "5.txt"}));
  const std::size_t opened = w.disk.FilesOpenedToRead();
  EXPECT_EQ(opened, 5u);

  w.host.Forget();
  w.session.ClickColumn(OrderColumn::kShootingTime);
  EXPECT_EQ(w.host.events, (Events{"drawn " + UndatedFilesText(1)}));
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"IMG_0002.JPG", "DSC_0002.JPG", "IMG_0001.JPG",
                                                "DSC_0001.JPG", "notes.txt"}));
  EXPECT_EQ(w.disk.FilesOpenedToRead(), opened);
  // Another order says nothing of shooting times.
  w.session.ClickColumn(OrderColumn::kName);
  EXPECT_EQ(Narrow(w.host.view.status), "");
}

// Stopped at any look, the reading leaves the order and the rows as they
// were, says so, and keeps what it read: the next click reads only the rest.
// After a done run the rename button stays as the run left it.
TEST(Session, AStopOfTheReadingLeavesTheOrderAsItWas) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("stopped at look " + std::to_string(k));
    World w;
    TwoCameras(w);
    w.Rules(Numbering(1));
    w.List();
    w.session.ClickColumn(OrderColumn::kName);
    w.session.PressRename();
    ASSERT_FALSE(w.host.view.renameEnabled);
    const std::vector<std::string> before = Shown(w);
    const std::size_t opened = w.disk.FilesOpenedToRead();
    w.host.Forget();
    w.host.input = [&] {
      if (w.host.served == k) w.session.PressRename();
    };
    w.session.ClickColumn(OrderColumn::kShootingTime);
    EXPECT_EQ(w.host.events,
              (Events{"enter reading", "leave", "drawn " + std::string(kReadingTimesStoppedText)}));
    EXPECT_EQ(w.host.shown.back(), kStoppingText);
    EXPECT_EQ(w.host.view.order, FileOrder::kNameAscending);
    EXPECT_EQ(Shown(w), before);
    EXPECT_FALSE(w.host.view.renameEnabled) << "the renamed files would be renamed again";
    EXPECT_EQ(w.disk.FilesOpenedToRead() - opened, static_cast<std::size_t>(k - 1));

    w.host.input = nullptr;
    w.host.Forget();
    w.session.ClickColumn(OrderColumn::kShootingTime);
    EXPECT_EQ(w.disk.FilesOpenedToRead() - opened, 5u) << "the rest, once";
    EXPECT_EQ(w.host.view.order, FileOrder::kShootingTimeAscending);
  }
}

// What was read is kept by the files' identities: listing again (F5), a
// keystroke, a new order, the cells of every row and the listing after a
// run read nothing; a file changed since is read again, as its cell shows.
TEST(Session, TheTimesReadAreNotReadAgain) {
  World w;
  TwoCameras(w);
  w.Rules(Numbering(1));
  w.List();
  w.session.ClickColumn(OrderColumn::kShootingTime);
  const std::size_t opened = w.disk.FilesOpenedToRead();
  w.session.ListAgain();
  w.Rules(Numbering(10));
  w.session.Preview();
  w.session.ClickColumn(OrderColumn::kShootingTime);
  w.session.ClickColumn(OrderColumn::kShootingTime);
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(w.session.ShootingTimeOfRow(row)) << row;
  w.host.Forget();
  w.session.PressRename();
  EXPECT_EQ(w.host.events, (Events{"watch ", "enter stoppable", "starts C:\\target", "leave", "focus list",
                                   "watch C:\\target", "drawn " + RenamedText(5)}))
      << "no reading after the run";
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"10.JPG", "11.JPG", "12.JPG", "13.JPG", "14.txt"}));
  EXPECT_EQ(w.disk.FilesOpenedToRead(), opened);

  w.disk.AddFile(kFolder + u"\\9.JPG", Shot("2026:05:01 09:00:00"));
  w.session.ListAgain();
  EXPECT_EQ(w.disk.FilesOpenedToRead(), opened + 1);
  EXPECT_EQ(Shown(w).front(), "9.JPG");
  ASSERT_TRUE(w.session.ShootingTimeOfRow(0));
  EXPECT_EQ(ShootingTimeCellText(*w.session.ShootingTimeOfRow(0)), "2026/05/01 09:00:00");
  ASSERT_TRUE(w.session.ShootingTimeOfRow(5));
  EXPECT_EQ(ShootingTimeCellText(*w.session.ShootingTimeOfRow(5)), ShootingTimeCellText({}));
}

// A row's cell is read when it is asked for, once, without a run; while files
// move none is read, and what is not kept yet shows nothing.
TEST(Session, ACellIsReadWhenItShows) {
  World w;
  TwoCameras(w);
  w.List();
  w.host.Forget();
  ASSERT_EQ(Shown(w)[0], "DSC_0001.JPG");
  const std::optional<ShootingTime> time = w.session.ShootingTimeOfRow(0);
  ASSERT_TRUE(time);
  EXPECT_EQ(ShootingTimeText(*time), "2026/05/01 10:00:01");
  EXPECT_EQ(w.disk.FilesOpenedToRead(), 1u);
  EXPECT_TRUE(w.session.ShootingTimeOfRow(0));
  EXPECT_FALSE(w.session.ShootingTimeOfRow(5)) << "out of range";
  EXPECT_EQ(w.disk.FilesOpenedToRead(), 1u);
  EXPECT_EQ(w.host.events, Events{});

  int asked = 0;
  w.host.input = [&] {
    ++asked;
    EXPECT_TRUE(w.session.ShootingTimeOfRow(0)) << "kept";
    EXPECT_FALSE(w.session.ShootingTimeOfRow(1)) << "not read while files move";
  };
  w.session.PressRename();
  EXPECT_GT(asked, 0);
  EXPECT_EQ(w.disk.FilesOpenedToRead(), 1u);
}

// Files that take no longer than a serve interval to read are read at once,
// with no run.
TEST(Session, AFewTimesAreReadWithoutARun) {
  World w;
  TwoCameras(w);
  w.List();
  w.host.Forget();
  w.host.step = 1;
  w.session.ClickColumn(OrderColumn::kShootingTime);
  EXPECT_EQ(w.host.events, (Events{"drawn " + UndatedFilesText(1)}));
  EXPECT_EQ(Shown(w).front(), "DSC_0001.JPG");
}

// A stored order by shooting time reads the folder's times at the start, as
// a run; so does a listing of another folder in that order, where a stop by
// the button shows the folder in byte order.
TEST(Session, AListingInAnOrderByShootingTimeReadsTheTimesFirst) {
  World w;
  TwoCameras(w);
  w.host.Forget();
  RenameSession start(w.fs, w.host);
  start.SetOrder(FileOrder::kShootingTimeDescending);
  start.Start();
  EXPECT_EQ(w.host.events,
            (Events{"enter reading", "leave", "watch C:\\target", "drawn " + UndatedFilesText(1)}));
  ASSERT_FALSE(start.Rows().Rows().empty());
  EXPECT_EQ(start.Rows().Rows().front().file.shown, "IMG_0002.JPG");

  const WideString photos = u"C:\\photos";
  w.disk.AddFolder(photos);
  w.disk.AddFile(photos + u"\\b.jpg", Shot("2026:05:01 10:00:00"));
  w.disk.AddFile(photos + u"\\a.jpg", Shot("2026:05:01 11:00:00"));
  w.disk.AddFile(photos + u"\\c.jpg", Shot("2026:05:01 12:00:00"));
  w.host.Forget();
  w.host.input = [&] { start.PressRename(); };
  w.host.controls.folderText = photos;
  start.ListTheFolder();
  EXPECT_EQ(w.host.events, (Events{"enter reading", "leave", "watch C:\\photos",
                                   "drawn " + std::string(kReadingTimesStoppedText)}));
  EXPECT_EQ(w.host.view.order, FileOrder::kBytes);
  std::vector<std::string> rows;
  for (const RenameRow& row : start.Rows().Rows()) rows.push_back(row.file.shown);
  EXPECT_EQ(rows, (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

// While the times are read, a change of the folder field stops the reading
// (its folder is no longer the field's) and is taken up at once after it, in
// the order asked for.
TEST(Session, AChangeOfTheFolderFieldStopsTheReadingAndIsTakenUp) {
  World w;
  TwoCameras(w);
  w.List();
  w.session.ClickColumn(OrderColumn::kShootingTime);
  const WideString photos = u"C:\\photos";
  w.disk.AddFolder(photos);
  w.disk.AddFile(photos + u"\\b.jpg", Shot("2026:05:01 10:00:00"));
  w.disk.AddFile(photos + u"\\a.jpg", Shot("2026:05:01 11:00:00"));
  w.disk.AddFile(photos + u"\\c.jpg", Shot("2026:05:01 09:00:00"));
  w.disk.AddFile(kOther + u"\\p.jpg", Shot("2026:05:01 08:00:00"));
  w.host.Forget();
  const std::size_t opened = w.disk.FilesOpenedToRead();
  bool typed = false;
  w.host.input = [&] {
    if (typed || w.session.Rows().ListedFolder() == kOther) return;
    typed = true;
    w.List(kOther);
  };
  w.List(photos);
  EXPECT_TRUE(typed);
  EXPECT_EQ(w.disk.FilesOpenedToRead() - opened, 2u) << "none of the folder left, both of the other";
  EXPECT_EQ(w.session.Rows().ListedFolder(), kOther);
  EXPECT_EQ(w.host.view.order, FileOrder::kShootingTimeAscending);
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"p.jpg", "o.txt"}));
  EXPECT_EQ(w.Count("enter reading"), 2) << "the stopped one and the other folder's";
  EXPECT_EQ(w.host.events.back(), "drawn " + UndatedFilesText(1));
}

// --- The switch of shots -------------------------------------------------------

// Switched in an order by shooting time, the rows stay in that order with
// each shot's files side by side, where its earliest file stands, and
// nothing is read again; the files of a dated shot are not counted among
// those without a time.
TEST(Session, TheSwitchOfShotsKeepsTheOrderByShootingTime) {
  World w;
  w.disk.AddFile(kFolder + u"\\DSC_0001.JPG", Shot("2026:05:01 10:00:02"));
  w.disk.AddFile(kFolder + u"\\DSC_0001.NEF", Shot("2026:05:01 10:00:02"));
  w.disk.AddFile(kFolder + u"\\IMG_0001.CR2", Shot("2026:05:01 10:00:01"));
  w.disk.AddFile(kFolder + u"\\IMG_0001.JPG", Shot("2026:05:01 10:00:01"));
  w.disk.AddFile(kFolder + u"\\IMG_0001.xmp", "a sidecar");
  w.disk.AddFile(kFolder + u"\\IMG_0002.JPG", Shot("2026:05:01 10:00:03"));
  w.Rules(Numbering(1));
  w.List();
  w.session.ClickColumn(OrderColumn::kShootingTime);
  ASSERT_EQ(Shown(w), (std::vector<std::string>{"IMG_0001.CR2", "IMG_0001.JPG", "DSC_0001.JPG",
                                                "DSC_0001.NEF", "IMG_0002.JPG", "IMG_0001.xmp"}));
  EXPECT_EQ(Narrow(w.host.view.status), UndatedFilesText(1));
  const std::size_t opened = w.disk.FilesOpenedToRead();
  w.session.SwitchShotsTogether();
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp",
                                                "DSC_0001.JPG", "DSC_0001.NEF", "IMG_0002.JPG"}));
  EXPECT_EQ(NewNames(w), (std::vector<std::string>{"1.CR2", "1.JPG", "1.xmp", "2.JPG", "2.NEF", "3.JPG"}));
  EXPECT_EQ(Narrow(w.host.view.status), "");
  w.session.ClickColumn(OrderColumn::kShootingTime);
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"IMG_0002.JPG", "DSC_0001.JPG", "DSC_0001.NEF",
                                                "IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp"}));
  w.session.SwitchShotsTogether();
  EXPECT_EQ(Shown(w), (std::vector<std::string>{"IMG_0002.JPG", "DSC_0001.JPG", "DSC_0001.NEF",
                                                "IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp"}));
  EXPECT_EQ(Narrow(w.host.view.status), UndatedFilesText(1));
  EXPECT_EQ(w.disk.FilesOpenedToRead(), opened);
}

// The switch is off until set or switched, in the menu's tick and the view;
// from the file list's menu too.  It numbers the files anew: after a done run
// the rename button can run again.  Not while files move.
TEST(Session, TheSwitchOfShotsIsInTheViewAndTheMenus) {
  World w;
  w.Files({"a.txt", "b.txt"});
  w.List();
  EXPECT_FALSE(w.host.view.shotsTogether);
  EXPECT_FALSE(w.session.ShotsTogether());
  w.session.PressRename();
  ASSERT_FALSE(w.host.view.renameEnabled);
  w.session.SwitchShotsTogether();
  EXPECT_TRUE(w.host.view.shotsTogether);
  EXPECT_TRUE(w.host.view.renameEnabled);
  w.host.Forget();
  w.host.menuChoice = MenuChoice::kShotsTogether;
  w.session.OpenFileListMenu();
  EXPECT_EQ(w.host.events, (Events{"menu, shots ticked", "drawn "}));
  EXPECT_FALSE(w.host.view.shotsTogether);
  w.session.OpenFileListMenu();
  EXPECT_TRUE(w.session.ShotsTogether());

  w.host.input = [&] { w.session.SwitchShotsTogether(); };
  w.session.Undo();
  EXPECT_TRUE(w.session.ShotsTogether()) << "not switched while files move";

  RenameSession stored(w.fs, w.host);
  stored.SetShotsTogether(true);
  stored.Start();
  EXPECT_TRUE(w.host.view.shotsTogether);
}

}  // namespace
