/*
 * Drives a real CRenameDlg window with Win32 messages and checks what the user would see: which
 * controls are enabled, the preview column, the status line and how the dialog ends. A test sets a
 * control, the dialog's handlers run in answer, and the test then reads back control state, list
 * columns or the session behind the dialog. RenameDialog starts a test with the rules cleared and
 * the text fields empty; RenameDialogWithFolder adds a folder of known files, made before its path
 * is entered because entering the path is what lists it. Tests outside these fixtures build their
 * own dialog, since they must set the application name first or run it modally.
 */
#include "ui/rename_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app_globals.h"
#include "res/resource.h"
#include "tests/support/wait.h"
#include "tests/ui/ui_test_support.h"

namespace {

using ui_test::TempFolder;

// The dialog with its inner state in reach of the tests.
class TestRenameDlg : public CRenameDlg {
 public:
  using CRenameDlg::CRenameDlg;
  using CRenameDlg::m_hIcon;
  using CRenameDlg::m_session;
  using CRenameDlg::ReadRenameOptions;
};

// SetUp empties these fields, so a text one test relies on has to be typed by that test. IDC_DIR
// is not among them.
constexpr int kTextFields[] = {IDC_NUM_START, IDC_DIGITS,  IDC_SUB_FROM, IDC_SUB_TO,
                               IDC_PRE_STR,   IDC_SUF_STR, IDC_EXT_FROM, IDC_EXT_TO};

class RenameDialog : public ui_test::MainDialogTest<TestRenameDlg> {
 protected:
  // The base SetUp comes first because the calls after it act on the dialog's controls.
  void SetUp() override {
    MainDialogTest::SetUp();
    // Start every test from no rule at all, whatever the dialog started with.
    ClearRules();
    for (int id : kTextFields) SetText(id, "");
  }

  // Typing into the digit field: the drop-down reports CBN_EDITCHANGE.
  void TypeDigits(const std::string& text) {
    SetText(IDC_DIGITS, text);
    // Sent, not posted, so the dialog's handler has finished when TypeDigits returns and the
    // preview can be read at once.
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_DIGITS, CBN_EDITCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_DIGITS)));
  }
  // The index counts from 0 while the items count from 1, so ChooseDigitItem(0) picks "1".
  // CB_SETCURSEL raises no CBN_SELCHANGE of its own; without the second message the dialog would
  // not hear of the choice.
  void ChooseDigitItem(int index) {
    SendMessageA(Item(IDC_DIGITS), CB_SETCURSEL, index, 0);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_DIGITS, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_DIGITS)));
  }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  bool Ticked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
};

// --- Control rules ---------------------------------------------------------

struct NumberingRow {
  bool numbering, numOnly, subStr;              // ticks of 1002, 1006, 1012
  bool numStart, numOnlyBox, subStrBox, texts;  // enabled: 1018, 1006, 1012, 1015 and 1016
};

// The eight rows cover the eight tick combinations. They follow four rules: the start field is
// enabled exactly when numbering is ticked; the number-only box exactly when numbering is not; the
// replacement box only when neither of those two is ticked; its two texts only when that box is
// both enabled and ticked. For example, ticks {false, true, true} leave the replacement texts
// disabled although the replacement is ticked.
const NumberingRow kNumberingTable[] = {
    {false, false, false, false, true, true, false}, {false, false, true, false, true, true, true},
    {false, true, false, false, true, false, false}, {false, true, true, false, true, false, false},
    {true, false, false, true, false, false, false}, {true, false, true, true, false, false, false},
    {true, true, false, true, false, false, false},  {true, true, true, true, false, false, false},
};

// Returns a reference into the table, which outlives the tests, so a caller may keep it. The throw
// is reached only if a row is taken out of the table; the test then fails instead of comparing
// with a wrong row.
const NumberingRow& ExpectedRow(bool numbering, bool numOnly, bool subStr) {
  for (const NumberingRow& row : kNumberingTable) {
    if (row.numbering == numbering && row.numOnly == numOnly && row.subStr == subStr) return row;
  }
  throw std::logic_error("no such row");
}

// These must stay enabled whatever is ticked. IDC_RENAME_ALL is left out because it depends on
// whether a rule is in effect.
constexpr int kNeverDisabled[] = {IDC_DIR,    IDC_BROWSE, IDC_NUMBERING, IDC_NUM_FIX, IDC_PREFIX,
                                  IDC_SUFFIX, IDC_EXTENT, IDC_FILES,     IDC_STATUS};

TEST_F(RenameDialog, NumberingGroupFollowsTheTicksAlongEveryPath) {
  // Each walk visits all eight tick combinations, one click (or three) at a
  // time; after every click the whole table must hold.
  struct Ticks {
    bool numbering, numOnly, subStr;
  };
  // Neighbours differ in one tick, so each step is a single click. The walk ends with nothing
  // ticked, which is also the first target of the counting walk.
  const std::vector<Ticks> grayWalk = {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0},
                                       {1, 1, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}};
  // Here a step can need several clicks: from {0, 1, 1} to {1, 0, 0} all three ticks change.
  const std::vector<Ticks> countingWalk = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1},
                                           {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  for (const auto* walk : {&grayWalk, &countingWalk}) {
    for (const Ticks& target : *walk) {
      // Numbering is clicked first, so on the way to {1, 0, 0} the other two boxes are already
      // disabled when their ticks are taken away. The table must hold after such a path as well,
      // not only after clicks on enabled boxes.
      if (Ticked(IDC_NUMBERING) != target.numbering) Click(IDC_NUMBERING, target.numbering);
      if (Ticked(IDC_NUM_ONLY) != target.numOnly) Click(IDC_NUM_ONLY, target.numOnly);
      if (Ticked(IDC_SUB_STR) != target.subStr) Click(IDC_SUB_STR, target.subStr);

      const NumberingRow& row = ExpectedRow(target.numbering, target.numOnly, target.subStr);
      SCOPED_TRACE(testing::Message() << "ticks 1002=" << target.numbering << " 1006=" << target.numOnly
                                      << " 1012=" << target.subStr);
      EXPECT_EQ(Enabled(IDC_NUM_START), row.numStart);
      EXPECT_EQ(Enabled(IDC_NUM_ONLY), row.numOnlyBox);
      EXPECT_EQ(Enabled(IDC_SUB_STR), row.subStrBox);
      EXPECT_EQ(Enabled(IDC_SUB_FROM), row.texts);
      EXPECT_EQ(Enabled(IDC_SUB_TO), row.texts);
      // The tick is compared with the target even while the box is disabled: a handler that
      // cleared it would lose the user's choice once the box is enabled again.
      EXPECT_EQ(Ticked(IDC_NUM_ONLY), target.numOnly) << "disabling keeps the tick";
      EXPECT_EQ(Ticked(IDC_SUB_STR), target.subStr) << "disabling keeps the tick";
      for (int id : kNeverDisabled) EXPECT_TRUE(Enabled(id)) << id;
    }
  }
}

TEST_F(RenameDialog, IndependentRulesEnableTheirOwnFields) {
  struct Rule {
    int checkBox;
    std::vector<int> fields;
  };
  // Pairs each check box with the fields that it alone governs. A field listed under the wrong box
  // would already be enabled, or still disabled, when its turn comes.
  const Rule kRules[] = {
      {IDC_NUM_FIX, {IDC_DIGITS}},
      {IDC_PREFIX, {IDC_PRE_STR}},
      {IDC_SUFFIX, {IDC_SUF_STR}},
      {IDC_EXTENT, {IDC_EXT_FROM, IDC_EXT_TO}},
  };
  for (const Rule& rule : kRules) {
    for (int field : rule.fields) EXPECT_FALSE(Enabled(field)) << field << " before " << rule.checkBox;
  }
  // The ticks add up: each rule is switched on while the earlier ones stay on, so a handler that
  // resets another rule's fields has a chance to show.
  for (const Rule& rule : kRules) {
    Click(rule.checkBox, true);
    for (int field : rule.fields) EXPECT_TRUE(Enabled(field)) << field << " after ticking " << rule.checkBox;
    // The numbering group is not touched by the others.
    EXPECT_FALSE(Enabled(IDC_NUM_START)) << rule.checkBox;
    // Neither numbering nor number-only is ticked here, so the replacement box has to stay
    // enabled.
    EXPECT_TRUE(Enabled(IDC_SUB_STR)) << rule.checkBox;
  }
  // Unticked in the order of ticking, so the first rule goes off while the other three are still
  // on.
  for (const Rule& rule : kRules) {
    Click(rule.checkBox, false);
    for (int field : rule.fields)
      EXPECT_FALSE(Enabled(field)) << field << " after unticking " << rule.checkBox;
    for (int id : kNeverDisabled) EXPECT_TRUE(Enabled(id)) << id;
  }
}

// Follows the ticks from number-only to number-only with numbering and back. Numbering takes
// precedence while it is on, and taking it off must restore the state that the kept number-only
// tick calls for, not the state of an empty dialog.
TEST_F(RenameDialog, NumberOnlyThenNumberingThenUntickNumbering) {
  Click(IDC_NUM_ONLY, true);
  Click(IDC_NUMBERING, true);
  EXPECT_FALSE(Enabled(IDC_NUM_ONLY));
  EXPECT_TRUE(Ticked(IDC_NUM_ONLY));
  EXPECT_FALSE(Enabled(IDC_SUB_STR));
  EXPECT_FALSE(Enabled(IDC_SUB_FROM));
  EXPECT_FALSE(Enabled(IDC_SUB_TO));
  EXPECT_TRUE(Enabled(IDC_NUM_START));

  Click(IDC_NUMBERING, false);
  EXPECT_TRUE(Enabled(IDC_NUM_ONLY));
  EXPECT_TRUE(Ticked(IDC_NUM_ONLY));
  EXPECT_FALSE(Enabled(IDC_NUM_START));
  EXPECT_FALSE(Enabled(IDC_SUB_STR)) << "number-only is still ticked";
}

TEST_F(RenameDialog, NumberOnlyDisablesTheReplacementButKeepsItsTexts) {
  Click(IDC_SUB_STR, true);
  SetText(IDC_SUB_FROM, "abc");
  SetText(IDC_SUB_TO, "xyz");
  Click(IDC_NUM_ONLY, true);
  EXPECT_TRUE(Ticked(IDC_SUB_STR));
  EXPECT_FALSE(Enabled(IDC_SUB_STR));
  EXPECT_FALSE(Enabled(IDC_SUB_FROM));
  EXPECT_FALSE(Enabled(IDC_SUB_TO));
  EXPECT_EQ(Text(IDC_SUB_FROM), "abc");
  EXPECT_EQ(Text(IDC_SUB_TO), "xyz");

  // With number-only gone, the replacement tick that was kept enables the two texts again without
  // a further click.
  Click(IDC_NUM_ONLY, false);
  EXPECT_TRUE(Enabled(IDC_SUB_STR));
  EXPECT_TRUE(Enabled(IDC_SUB_FROM));
  EXPECT_TRUE(Enabled(IDC_SUB_TO));
  EXPECT_EQ(Text(IDC_SUB_FROM), "abc");
}

TEST_F(RenameDialog, DigitListHoldsOneToFive) {
  HWND combo = Item(IDC_DIGITS);
  // Asserted before the loop, so that the items at 0 to 4 are known to exist when they are
  // fetched.
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) {
    // CB_GETLBTEXT is given no buffer size. Eight bytes hold the expected single digit and its
    // terminator with room to spare.
    char item[8] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(std::string(item), std::to_string(i + 1));
  }
}

// --- Preview over a real folder -------------------------------------------

class RenameDialogWithFolder : public RenameDialog {
 protected:
  void SetUp() override {
    RenameDialog::SetUp();
    // Names that differ only in letter case cannot share a folder here.
    folder_.AddFiles({"b.txt", "B7.txt", "a.txt", "10.txt", "9.txt", "a7.txt"});
    // A subfolder must not turn up as a row: the tests expect six names, the files alone.
    folder_.AddFolder("sub");
    // Last, because setting the path lists the folder at once; files added after it would not be
    // in the list.
    SetText(IDC_DIR, folder_.Path());
  }
  TempFolder folder_;
};

TEST_F(RenameDialogWithFolder, ListsTheFilesByteWiseWithAnEmptyPreview) {
  // Order by byte value: digits come before capitals and capitals before small letters, so
  // "B7.txt" precedes "a.txt". "10.txt" precedes "9.txt" because '1' is less than '9', and "a.txt"
  // precedes "a7.txt" because '.' is less than '7'.
  const std::vector<std::string> names = {"10.txt", "9.txt", "B7.txt", "a.txt", "a7.txt", "b.txt"};
  EXPECT_EQ(Column(0), names);
  EXPECT_EQ(Column(1), std::vector<std::string>(names.size(), ""));
  EXPECT_FALSE(Enabled(IDC_RENAME_ALL)) << "no rule is in effect";
  EXPECT_EQ(dialog_.m_session.Rows().ListedFolder(), fileSystem_.FromAnsi(folder_.Path()));
}

// A row's lParam points to a zero-terminated copy of its name, and the copy must match the text in
// the first column.
TEST_F(RenameDialogWithFolder, RowDataIsTheRowsOwnCopyOfItsName) {
  const std::vector<std::string> names = Column(0);
  for (int row = 0; row < static_cast<int>(names.size()); ++row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ASSERT_TRUE(SendMessageA(Item(IDC_FILES), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    // Stops the test before a null pointer is read as a string.
    ASSERT_NE(item.lParam, 0) << row;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.lParam)), names[row]);
  }
}

TEST_F(RenameDialogWithFolder, CellTextIsCutToTheCallersBuffer) {
  char text[8];
  // A known filler makes a write beyond the allowed four characters visible.
  std::memset(text, 'z', sizeof text);
  LVITEMA item{};
  item.iSubItem = 0;
  item.pszText = text;
  // The limit counts the terminator: of "10.txt" only "10." fits, the terminator goes to text[3],
  // and the returned length is 3.
  item.cchTextMax = 4;
  const LRESULT length = SendMessageA(Item(IDC_FILES), LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(length, 3);
  EXPECT_STREQ(text, "10.");
  EXPECT_EQ(text[4], 'z') << "nothing written past the buffer";
}

TEST_F(RenameDialogWithFolder, FixedDigitsPreviewAndRenameButton) {
  SetText(IDC_DIGITS, "3");
  Click(IDC_NUM_FIX, true);
  // Numbers are padded to three digits: "10" becomes "010" and the 7 in "B7" becomes "007". Names
  // without a number, such as "a.txt", are shown unchanged rather than left empty, because a rule
  // is in effect.
  EXPECT_EQ(Column(1),
            (std::vector<std::string>{"010.txt", "009.txt", "B007.txt", "a.txt", "a007.txt", "b.txt"}));
  EXPECT_TRUE(Enabled(IDC_RENAME_ALL));

  Click(IDC_NUM_FIX, false);
  EXPECT_EQ(Column(1), std::vector<std::string>(6, ""));
  EXPECT_FALSE(Enabled(IDC_RENAME_ALL));
}

TEST_F(RenameDialogWithFolder, ARuleCountsOnlyWithItsText) {
  Click(IDC_SUB_STR, true);
  EXPECT_FALSE(Enabled(IDC_RENAME_ALL)) << "nothing to search for yet";
  SetText(IDC_SUB_FROM, "a");
  EXPECT_TRUE(Enabled(IDC_RENAME_ALL));
  // The replacement text is empty, so each "a" found is removed: "a7.txt" becomes "7.txt" and
  // "a.txt" becomes ".txt". Names without an "a" appear as they are.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"10.txt", "9.txt", "B7.txt", ".txt", "7.txt", "b.txt"}));
}

TEST_F(RenameDialogWithFolder, EveryPassEmptiesTheStatusLine) {
  SetText(IDC_STATUS, "3 個のファイルを改名しました。");
  // The prefix has no text yet and so changes no name, but the click still causes a pass, and that
  // clears the line.
  Click(IDC_PREFIX, true);
  EXPECT_EQ(Text(IDC_STATUS), "");
  // Puts a text back, so that the next check proves that typing a rule's text clears the line too,
  // not only a click.
  SetText(IDC_STATUS, "x");
  SetText(IDC_PRE_STR, "p");
  EXPECT_EQ(Text(IDC_STATUS), "");
  EXPECT_EQ(Column(1)[0], "p10.txt");
}

TEST_F(RenameDialogWithFolder, ThirdDigitItemIsWrittenBeforeThePreview) {
  Click(IDC_NUM_FIX, true);
  // The field shows something else than the chosen item when the
  // notification arrives: the handler writes the item's number itself.
  SendMessageA(Item(IDC_DIGITS), CB_SETCURSEL, 2, 0);
  SetText(IDC_DIGITS, "5");
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_DIGITS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Item(IDC_DIGITS)));
  EXPECT_EQ(Text(IDC_DIGITS), "3");
  // Row 4 is "a7.txt", which has a number to pad; the digit tests below look at the same row.
  EXPECT_EQ(Column(1)[4], "a007.txt");

  ChooseDigitItem(0);
  EXPECT_EQ(Text(IDC_DIGITS), "1");
  EXPECT_EQ(Column(1)[4], "a7.txt");
}

TEST_F(RenameDialogWithFolder, TypedDigitCountBeyondTheListIsTaken) {
  Click(IDC_NUM_FIX, true);
  TypeDigits("8");
  // The list ends at 5, but the typed 8 is used as it stands: seven zeros go before the 7.
  EXPECT_EQ(Column(1)[4], "a00000007.txt");
}

TEST_F(RenameDialogWithFolder, UntickingNumberFormatKeepsTheDigitCount) {
  // Typed while the rule is off. The number has to survive the tick, the untick that disables the
  // field, and the second tick, which then uses it without new typing.
  TypeDigits("3");
  Click(IDC_NUM_FIX, true);
  Click(IDC_NUM_FIX, false);
  EXPECT_FALSE(Enabled(IDC_DIGITS));
  EXPECT_EQ(Text(IDC_DIGITS), "3");
  Click(IDC_NUM_FIX, true);
  EXPECT_TRUE(Enabled(IDC_DIGITS));
  EXPECT_EQ(Column(1)[4], "a007.txt");
}

TEST_F(RenameDialogWithFolder, NumberingShowsTheLastPassFromTheStartValue) {
  SetText(IDC_NUM_START, "5");
  Click(IDC_NUMBERING, true);
  // Six files numbered from 5 take 5 to 10, which leaves 11 as the next number.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"5.txt", "6.txt", "7.txt", "8.txt", "9.txt", "10.txt"}));
  EXPECT_EQ(dialog_.m_session.Rows().NextNumber(), 11);
  SetText(IDC_NUM_START, "-1");
  EXPECT_EQ(Column(1)[0], "-1.txt");
  // The new pass starts again from the field instead of going on from 11: the names take -1 to 4,
  // so the next number is 5.
  EXPECT_EQ(dialog_.m_session.Rows().NextNumber(), 5);
}

TEST_F(RenameDialogWithFolder, ListingTakesTheStartValueOnlyWhenItSearched) {
  SetText(IDC_NUM_START, "7");
  // The same path is entered again to force a new listing, which reads the start value just typed.
  SetText(IDC_DIR, folder_.Path());
  EXPECT_EQ(dialog_.m_session.Rows().NextNumber(), 7) << "no rule: only the listing set the counter";

  // "x" would read as 0, so a counter still at 7 after the next two folder texts shows that
  // neither a missing folder nor an empty field touched it.
  SetText(IDC_NUM_START, "x");
  SetText(IDC_DIR, folder_.Path() + "\\no such folder");
  EXPECT_EQ(dialog_.m_session.Rows().NextNumber(), 7);
  EXPECT_TRUE(Column(0).empty());
  EXPECT_TRUE(dialog_.m_session.Rows().ListedFolder().empty());

  SetText(IDC_DIR, "");
  EXPECT_EQ(dialog_.m_session.Rows().NextNumber(), 7);

  SetText(IDC_DIR, folder_.Path());
  EXPECT_EQ(dialog_.m_session.Rows().NextNumber(), 0) << "a start text that is no number reads as 0";
}

// A relative text is resolved from the folder the program started in, which
// no listing changes: ".." names the same folder at every listing, whatever
// was listed before.
TEST_F(RenameDialogWithFolder, RelativeFolderIsKeptAsTheAbsoluteOneEntered) {
  // The current directory belongs to the whole process, so it is noted here and put back at the
  // end. Left inside the temporary folder, it would mislead later tests and keep Windows from
  // removing that folder.
  const std::string start = test_support::CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA((folder_.Path() + "\\sub").c_str()));
  // The window started there.
  dialog_.m_session.SetStartFolder(fileSystem_.FromAnsi(folder_.Path() + "\\sub"));
  // The second round is the one that tells: if the first listing had moved the base to the listed
  // folder, ".." would now name that folder's parent.
  for (int i = 0; i < 2; ++i) {
    SetText(IDC_DIR, "..");
    EXPECT_EQ(dialog_.m_session.Rows().ListedFolder(), fileSystem_.FromAnsi(folder_.Path()));
    EXPECT_EQ(Column(0).size(), 6u);
  }
  EXPECT_EQ(test_support::CurrentDirectory(), folder_.Path() + "\\sub");
  SetCurrentDirectoryA(start.c_str());
}

TEST_F(RenameDialog, CollidingNamesGetMarksInListOrder) {
  TempFolder folder;
  // Listed as A1, a001, a01, b1. With two digits the first three all become "a01" apart from
  // letter case, since padding also shortens "001" to "01". The first in the list keeps the plain
  // name and the next two get (1) and (2).
  folder.AddFiles({"a001.txt", "a01.txt", "A1.txt", "b1.txt"});
  SetText(IDC_DIR, folder.Path());
  SetText(IDC_DIGITS, "2");
  Click(IDC_NUM_FIX, true);
  // Letter case does not count: to the file system A01.txt and a01.txt are
  // one name.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"A01.txt", "a01(1).txt", "a01(2).txt", "b01.txt"}));
}

TEST_F(RenameDialog, ReadsTheRulesCutToTheirLimits) {
  // Longer than both limits checked below, 259 and 255, so each text has to be cut.
  const std::string longText(300, 'x');
  SetText(IDC_PRE_STR, longText);
  SetText(IDC_SUF_STR, longText);
  SetText(IDC_SUB_FROM, longText);
  SetText(IDC_SUB_TO, longText);
  SetText(IDC_EXT_FROM, longText);
  SetText(IDC_EXT_TO, longText);
  SetText(IDC_NUM_START, "abc");
  SetText(IDC_DIGITS, "-3");
  Click(IDC_PREFIX, true);
  // Only the prefix and number-only are ticked. The other rules' texts are still read in full up
  // to their limits: SufStr has its 259 characters although Suffix is false.
  Click(IDC_NUM_ONLY, true);

  const RenameOptions options = dialog_.ReadRenameOptions();
  EXPECT_EQ(options.PreStr.size(), 259u);
  EXPECT_EQ(options.SufStr.size(), 259u);
  EXPECT_EQ(options.SubFrom.size(), 255u);
  EXPECT_EQ(options.SubTo.size(), 255u);
  EXPECT_EQ(options.ExtFrom.size(), 255u);
  EXPECT_EQ(options.ExtTo.size(), 255u);
  EXPECT_EQ(options.NumStart, 0);
  // The reader passes a negative digit count on; it does not clamp it to the list's 1 to 5.
  EXPECT_EQ(options.FixDigits, -3);
  EXPECT_TRUE(options.Prefix);
  EXPECT_TRUE(options.NumOnly);
  EXPECT_FALSE(options.Numbering);
  EXPECT_FALSE(options.Suffix);
  EXPECT_EQ(Text(IDC_PRE_STR).size(), 300u) << "the field itself keeps all of it";
}

TEST_F(RenameDialog, TypeAheadFindsTheNextNameWithThatBeginning) {
  TempFolder folder;
  folder.AddFiles({"apple.txt", "Banana.txt", "berry.txt", "cherry.txt"});
  SetText(IDC_DIR, folder.Path());  // Banana.txt, apple.txt, berry.txt, cherry.txt

  struct Case {
    const char* typed;
    UINT flags;
    int start;
    LRESULT found;
  };
  // The search includes the start row: "b" from 0 finds Banana.txt at 0, from 1 it skips apple.txt
  // and finds berry.txt at 2. From 3 only cherry.txt is left, so the answer is -1 unless LVFI_WRAP
  // lets it go round to 0. Letter case does not count. Without LVFI_PARTIAL the whole name must
  // match, so "apple" finds nothing.
  const Case kCases[] = {
      {"b", LVFI_PARTIAL | LVFI_STRING, 0, 0},
      {"b", LVFI_PARTIAL | LVFI_STRING, 1, 2},
      {"B", LVFI_PARTIAL | LVFI_STRING, 3, -1},
      {"B", LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP, 3, 0},
      {"x", LVFI_PARTIAL | LVFI_STRING, 0, -1},
      {"APPLE.TXT", LVFI_STRING, 0, 1},
      {"apple", LVFI_STRING, 0, -1},
  };
  for (const Case& c : kCases) {
    // The notification is built by hand and sent straight to the dialog, with no typing in the
    // list; the row found comes back as the message's result.
    NMLVFINDITEMA find{};
    find.hdr.hwndFrom = Item(IDC_FILES);
    find.hdr.idFrom = IDC_FILES;
    find.hdr.code = LVN_ODFINDITEMA;
    find.iStart = c.start;
    find.lvfi.flags = c.flags;
    find.lvfi.psz = c.typed;
    EXPECT_EQ(SendMessageA(window_, WM_NOTIFY, IDC_FILES, reinterpret_cast<LPARAM>(&find)), c.found)
        << c.typed << " from " << c.start;
  }
}

// --- Lifecycle ----------------------------------------------------------------

TEST_F(RenameDialog, TitleIconsAndColumns) {
  EXPECT_EQ(ui_test::WindowText(window_), "VorelUiTest");

  // LoadIcon returns a shared handle for the same resource, so the handles themselves can be
  // compared.
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(dialog_.m_hIcon, icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window_, WM_GETICON, ICON_BIG, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window_, WM_GETICON, ICON_SMALL, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(window_, WM_QUERYDRAGICON, 0, 0)), icon);

  HWND list = Item(IDC_FILES);
  // Full-row selection, and tips that say why a row will not get its name.
  EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  struct ColumnSpec {
    const char* caption;
    int width;
  };
  const ColumnSpec kColumns[] = {{"現在名", 103}, {"改名後", 103}, {"更新日時", 148}, {"撮影日時", 148}};
  for (int i = 0; i < 4; ++i) {
    char caption[64] = "";
    LVCOLUMNA column{};
    // The control fills in only the members named in the mask; each one checked below needs its
    // flag here.
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.pszText = caption;
    column.cchTextMax = sizeof caption;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(caption, kColumns[i].caption);
    EXPECT_EQ(column.cx, kColumns[i].width);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_EQ(column.iSubItem, i);
  }
  // Asking for a column at index 4 must fail, which proves that there are no more than the four
  // above.
  LVCOLUMNA fifth{};
  fifth.mask = LVCF_WIDTH;
  EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 4, reinterpret_cast<LPARAM>(&fifth)));
}

TEST(RenameDialogTitle, IsTheApplicationName) {
  ui_test::InitListViewClass();
  for (const char* name : {"Tool", "示", ""}) {
    // Set before the dialog is created, because the title is checked right after Create. The
    // settings file is removed for each name, so that no dialog starts from what an earlier one
    // left.
    g_pszAppName = name;
    ui_test::RemoveSettingsFile();
    Win32FileSystem fileSystem;
    TestRenameDlg dialog(fileSystem);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(ui_test::WindowText(dialog.m_hWnd), name);
    DestroyWindow(dialog.m_hWnd);
  }
  ui_test::RemoveSettingsFile();
}

TEST(MinimisedIcon, IsCentredWithTruncatingDivision) {
  struct Case {
    int client, icon, offset;
  };
  // The offsets fit (client - icon + 1) / 2 with C++ division, which cuts towards zero: 20 and 32
  // give -11 / 2 = -5, where rounding down would give -6. For 33 and 32 the result is 2 / 2 = 1.
  const Case kCases[] = {{20, 32, -5}, {32, 32, 0}, {33, 32, 1}, {36, 32, 2}, {0, 32, -15}, {100, 32, 34}};
  for (const Case& c : kCases) EXPECT_EQ(MinimisedIconOffset(c.client, c.icon), c.offset) << c.client;
}

// Every way of ending the dialog destroys it, and destroying it frees the
// rows.
TEST_F(RenameDialogWithFolder, EnterEscapeAndCloseEndTheDialog) {
  struct Case {
    const char* what;
    void (*send)(HWND dialog, HWND field);
  };
  // The messages are posted, so they pass through the message loop run by PumpMessages, where
  // dialog keys are handled; a sent key message would go directly to the field and bypass it.
  const Case kCases[] = {
      {"Enter in the folder field",
       [](HWND, HWND field) {
         PostMessageA(field, WM_KEYDOWN, VK_RETURN, 1);
         PostMessageA(field, WM_KEYUP, VK_RETURN, 0xC0000001);
       }},
      {"Escape", [](HWND, HWND field) { PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 1); }},
      {"close", [](HWND dialog, HWND) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : kCases) {
    // The first case uses the window from SetUp. The later ones create a new window from the same
    // dialog object, renew window_ because the helpers work on it, and enter the folder again to
    // have rows.
    if (!IsWindow(window_)) {
      ASSERT_TRUE(dialog_.Create());
      window_ = dialog_.m_hWnd;
      SetText(IDC_DIR, folder_.Path());
    }
    // Without rows beforehand, finding none after the end would prove nothing.
    ASSERT_FALSE(dialog_.m_session.Rows().Rows().empty()) << c.what;
    SetFocus(Item(IDC_DIR));
    c.send(window_, Item(IDC_DIR));
    ui_test::PumpMessages(window_);
    EXPECT_FALSE(IsWindow(window_)) << c.what;
    EXPECT_EQ(dialog_.m_hWnd, nullptr) << c.what;
    EXPECT_TRUE(dialog_.m_session.Rows().Rows().empty()) << c.what;
  }
}

// The program's own way: modal, ended by Escape, centred on the work area
// because nothing placed it, with the focus in the folder field.
TEST(RenameDialogModal, IsCentredFocusedAndEndsWithCancel) {
  ui_test::InitListViewClass();
  ui_test::RemoveSettingsFile();
  g_pszAppName = "Modal";
  struct Seen {
    HWND dialog = nullptr;
    RECT rect{};
    int focus = 0;
    bool visible = false;
    ULONGLONG start = 0;
  };
  // Static because the timer and enumeration callbacks are plain function pointers, which cannot
  // capture a local. It is reset on the next line, since it outlives the test and would carry old
  // results into a repeated run.
  static Seen seen;
  seen = Seen{};
  seen.start = GetTickCount64();
  // Started before DoModal, which does not return until the dialog ends. A timer without a window
  // is served by the thread's message loop, here the dialog's own, so the callback runs while the
  // dialog is up.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    // Once the dialog has been recorded, later ticks do nothing, so Escape is posted only once.
    if (seen.dialog) return;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
          // The dialog is recognised by its file list; TRUE goes on to the thread's next window.
          // The FALSE below, given while the focus is awaited, leaves seen.dialog null, so the
          // next tick tries again until the deadline has passed.
          if (!GetDlgItem(window, IDC_FILES)) return TRUE;
          // With many programs starting at once the activation, and with it
          // the focus, can come well after the window shows.
          if (!GetFocus() && GetTickCount64() - seen.start < test_support::kEventDeadlineMs) return FALSE;
          seen.dialog = window;
          GetWindowRect(window, &seen.rect);
          seen.focus = GetDlgCtrlID(GetFocus());
          seen.visible = IsWindowVisible(window) != FALSE;
          // Escape goes to a control of the dialog even when the focus has
          // not arrived yet; a message to no window would be lost.
          HWND focus = GetFocus();
          PostMessageA(focus ? focus : GetDlgItem(window, IDC_DIR), WM_KEYDOWN, VK_ESCAPE, 1);
          return FALSE;
        },
        0);
  });
  Win32FileSystem fileSystem;
  TestRenameDlg dialog(fileSystem);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // A timer without a window is known only by the id that SetTimer returned.
  KillTimer(nullptr, timer);
  ui_test::RemoveSettingsFile();

  // Checked first: if the timer never found the dialog, the values below would be mere defaults.
  ASSERT_NE(seen.dialog, nullptr);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.focus, IDC_DIR);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // One pixel of tolerance allows for the halves lost in the integer divisions here and in the
  // placing.
  EXPECT_NEAR((seen.rect.left + seen.rect.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((seen.rect.top + seen.rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
