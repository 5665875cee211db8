// The preview marks every row that will not get its new name: red text and a
// tip that says why.  Marked before the run, reported after it: in each scene
// the same rows, for the same reasons.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using test_support::Content;
using test_support::kFolderMark;

// A colour no row asks for by itself: it is put in before each question, so a row the dialog
// leaves alone can be told by its coming back unchanged.
constexpr COLORREF kSomeColour = RGB(1, 2, 3);

// Puts to the dialog the questions a list view would ask, by sending it WM_NOTIFY with structures
// filled in here, and so needs no painting or hovering. Marks() gathers the answers for all rows
// and Reported() takes the report apart into a map of the same shape, so that the two can be
// compared directly.
class PreviewMarks : public ui_test::MainDialogTest<CRenameDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    catcher_.Install();
  }

  // What the dialog answers the list for a row at the item stage: the colour
  // it asks for and the result.
  std::pair<COLORREF, LRESULT> ItemColour(int row) {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr = {Item(IDC_FILES), static_cast<UINT_PTR>(IDC_FILES), static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    // The dialog writes its answer into this same structure, so the colour must be set before the
    // message and read after it.
    draw.clrText = kSomeColour;
    const LRESULT result = SendMessageA(window_, WM_NOTIFY, IDC_FILES, reinterpret_cast<LPARAM>(&draw));
    return {draw.clrText, result};
  }
  std::string TipA(int row) {
    // Starts empty, so a row for which the dialog writes nothing gives "".
    char text[512] = "";
    NMLVGETINFOTIPA tip{};
    tip.hdr = {Item(IDC_FILES), static_cast<UINT_PTR>(IDC_FILES), static_cast<UINT>(LVN_GETINFOTIPA)};
    tip.pszText = text;
    tip.cchTextMax = sizeof text;
    tip.iItem = row;
    SendMessageA(window_, WM_NOTIFY, IDC_FILES, reinterpret_cast<LPARAM>(&tip));
    return text;
  }
  std::wstring TipW(int row) {
    wchar_t text[512] = L"";
    NMLVGETINFOTIPW tip{};
    tip.hdr = {Item(IDC_FILES), static_cast<UINT_PTR>(IDC_FILES), static_cast<UINT>(LVN_GETINFOTIPW)};
    tip.pszText = text;
    // Counted in characters, not bytes: sizeof would claim twice or more the room there is.
    tip.cchTextMax = 512;
    tip.iItem = row;
    SendMessageA(window_, WM_NOTIFY, IDC_FILES, reinterpret_cast<LPARAM>(&tip));
    return text;
  }

  // Each marked row's current name and the reason its tip gives.
  std::map<std::string, std::string> Marks() {
    // Colour and tip are asked for every row, since they must agree: a red row needs a reason, and
    // any other row must have neither the colour nor a tip. A mismatch fails the test here,
    // whatever the caller compares.
    std::map<std::string, std::string> marks;
    const std::vector<std::string> names = Column(0);
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
      const auto [colour, result] = ItemColour(row);
      const std::string tip = TipA(row);
      if (colour == kRefusedRowColour) {
        EXPECT_EQ(result, CDRF_NEWFONT) << names[row];
        EXPECT_FALSE(tip.empty()) << names[row];
        marks[names[row]] = tip;
      } else {
        EXPECT_EQ(colour, kSomeColour) << names[row] << ": the default colour";
        EXPECT_EQ(result, CDRF_DODEFAULT) << names[row];
        EXPECT_EQ(tip, "") << names[row] << ": no reason";
      }
    }
    return marks;
  }

  // Each file the report names, and the reason of its group.
  static std::map<std::string, std::string> Reported(const std::string& report) {
    // Reads line by line and carries the last heading's reason down to the file lines under it. An
    // indented line before the first heading is passed over, as there is no reason yet.
    std::map<std::string, std::string> files;
    std::string reason;
    std::size_t at = 0;
    while (at < report.size()) {
      std::size_t end = report.find("\r\n", at);
      if (end == std::string::npos) end = report.size();
      const std::string line = report.substr(at, end - at);
      // Steps over the "\r\n". For a last line without one, end is the report's size, so at lands
      // past it and the loop ends.
      at = end + 2;
      if (line.rfind("■ ", 0) == 0) {
        // Keeps what stands between the mark and the last opening bracket, so a reason with
        // brackets of its own stays whole. The mark's length is taken from the literal because it
        // is more than one byte per character.
        reason = line.substr(std::string("■ ").size(), line.rfind("（") - std::string("■ ").size());
      } else if (line.rfind("　", 0) == 0 && line.find(" → ") != std::string::npos && !reason.empty()) {
        files[line.substr(std::string("　").size(), line.find(" → ") - std::string("　").size())] = reason;
      }
    }
    return files;
  }

  ui_test::BoxCatcher catcher_;
};

// The files are made first, then prepare runs, then the dialog is pointed at the folder, and only
// then are the rules set. A key in files that ends in a backslash stands for a subfolder.
struct Scene {
  const char* what;
  Content files;
  std::function<void(PreviewMarks&)> rules;
  std::map<std::string, NameProblem> marked;  // row: why
  std::function<void(const std::string& folder)> prepare = nullptr;
};

// Put in place of the "l" of "l.txt" it gives 252 + 4 = 256 characters, one more than the 255 a
// file name may have.
std::string Long() { return std::string(252, 'l'); }

TEST_F(PreviewMarks, TheRowsMarkedBeforeTheRunAreTheRowsItReports) {
  const Scene kScenes[] = {
      {"a subfolder's name",
       {{"a.txt", "a"}, {"b.txt\\", kFolderMark}, {"ca.txt", "ca"}},
       [](PreviewMarks& t) {
         // a.txt would become b.txt, which the subfolder holds; ca.txt becomes cb.txt, which is
         // free, and so stays unmarked.
         t.SetText(IDC_SUB_FROM, "a");
         t.SetText(IDC_SUB_TO, "b");
         t.Click(IDC_SUB_STR, true);
       },
       {{"a.txt", NameProblem::kFolderHasName}}},
      // A file beside it in another letter case no longer marks a row: the
      // preview tells the two names apart with a mark in brackets.
      {"a subfolder's name in another letter case",
       {{"x.jpeg", "x"}, {"X.JPG\\", kFolderMark}, {"y.jpeg", "y"}},
       [](PreviewMarks& t) {
         t.SetText(IDC_EXT_FROM, "jpeg");
         t.SetText(IDC_EXT_TO, "jpg");
         t.Click(IDC_EXTENT, true);
       },
       {{"x.jpeg", NameProblem::kFolderHasName}}},
      {"a hidden system file's name",
       {{"a.txt", "a"}, {"DESKTOP.INI", "system"}, {"b.txt", "b"}},
       [](PreviewMarks& t) {
         // Two rules together turn a.txt into desktop.ini, while b.txt only becomes b.ini.
         t.SetText(IDC_SUB_FROM, "a");
         t.SetText(IDC_SUB_TO, "desktop");
         t.Click(IDC_SUB_STR, true);
         t.SetText(IDC_EXT_FROM, "txt");
         t.SetText(IDC_EXT_TO, "ini");
         t.Click(IDC_EXTENT, true);
       },
       {{"a.txt", NameProblem::kUnlistedFileHasName}},
       [](const std::string& folder) {
         SetFileAttributesA((folder + "\\DESKTOP.INI").c_str(),
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
       }},
      // The rules act on a name the code page cannot hold as on any other.
      {"invalid characters, in a name the code page holds and in one it does not, and a plain rename beside "
       "them",
       {{"a.txt", "a"}, {"Caf{U+00E9}.txt", "cafe"}, {"good.txt", "g"}},
       [](PreviewMarks& t) {
         // a.txt becomes xa:b.txt, and a colon cannot stand in a file name; good.txt has no "a"
         // and becomes xgood.txt.
         t.SetText(IDC_PRE_STR, "x");
         t.Click(IDC_PREFIX, true);
         t.SetText(IDC_SUB_FROM, "a");
         t.SetText(IDC_SUB_TO, "a:b");
         t.Click(IDC_SUB_STR, true);
       },
       {{"a.txt", NameProblem::kInvalidName}, {"Caf{U+00E9}.txt", NameProblem::kInvalidName}}},
      {"a name too long",
       {{"l.txt", "l"}, {"good.txt", "g"}},
       [](PreviewMarks& t) {
         t.SetText(IDC_SUB_FROM, "l");
         t.SetText(IDC_SUB_TO, Long());
         t.Click(IDC_SUB_STR, true);
       },
       {{"l.txt", NameProblem::kTooLong}}},
  };
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    ui_test::TempFolder folder;
    folder.Make(scene.files);
    if (scene.prepare) scene.prepare(folder.Path());
    // One dialog serves all scenes, so the rules of the scene before would otherwise act on this
    // one's files.
    ClearRules();
    SetText(IDC_DIR, folder.Path());
    scene.rules(*this);

    std::map<std::string, std::string> expected;
    for (const auto& [name, why] : scene.marked) expected[name] = ReasonText(why);
    // Must be read before the run, which renames files and so changes the rows.
    const std::map<std::string, std::string> marks = Marks();
    EXPECT_EQ(marks, expected);

    // Drops the box of the scene before, so that the count of one below means this run's report.
    catcher_.boxes.clear();
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_RENAME_ALL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(IDC_RENAME_ALL)));
    ASSERT_EQ(catcher_.boxes.size(), 1u);
    EXPECT_EQ(Reported(catcher_.boxes[0].text), marks) << catcher_.boxes[0].text;
  }
}

// Letters of two UTF-16 units (Deseret, Adlam) have a letter case that the
// file system does not fold: names that differ only in it are two names to
// the preview as on the disk.  No row gets a mark in brackets or is drawn
// red, and the run gives every file the name the preview showed.
TEST_F(PreviewMarks, NamesThatDifferOnlyInTheCaseOfALetterOfTwoUnitsAreTwoNames) {
  struct Case {
    const char* what;
    Content files;
    std::function<void(PreviewMarks&)> rules;
    Content renamed;
  };
  const Case kCases[] = {
      {"a number written with two digits beside the name it would take in the other case",
       {{"g{U+D801}{U+DC00}1.txt", "upper"}, {"g{U+D801}{U+DC28}01.txt", "lower"}},
       [](PreviewMarks& t) { t.Click(IDC_NUM_FIX, true); },
       {{"g{U+D801}{U+DC00}01.txt", "upper"}, {"g{U+D801}{U+DC28}01.txt", "lower"}}},
      {"four names side by side",
       {{"{U+D801}{U+DC00}.txt", "1"},
        {"{U+D801}{U+DC28}.txt", "2"},
        {"{U+D83A}{U+DD00}.txt", "3"},
        {"{U+D83A}{U+DD22}.txt", "4"}},
       [](PreviewMarks& t) { t.Prefix("x"); },
       {{"x{U+D801}{U+DC00}.txt", "1"},
        {"x{U+D801}{U+DC28}.txt", "2"},
        {"x{U+D83A}{U+DD00}.txt", "3"},
        {"x{U+D83A}{U+DD22}.txt", "4"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ui_test::TempFolder folder;
    folder.Make(c.files);
    ClearRules();
    SetText(IDC_DIR, folder.Path());
    c.rules(*this);
    std::vector<std::string> shown;
    for (const auto& [name, content] : c.renamed) shown.push_back(name);
    std::vector<std::string> preview = Column(1);
    std::sort(preview.begin(), preview.end());
    EXPECT_EQ(preview, shown);
    EXPECT_EQ(Marks(), (std::map<std::string, std::string>{}));

    catcher_.boxes.clear();
    PressRename();
    EXPECT_EQ(catcher_.boxes.size(), 0u);
    EXPECT_EQ(folder.Read(), c.renamed);
  }
}

TEST_F(PreviewMarks, TheWideTipSaysTheSameAndARuleOffClearsTheMarks) {
  ui_test::TempFolder folder;
  folder.Make({{"a.txt", "a"}, {"b.txt\\", kFolderMark}});
  SetText(IDC_DIR, folder.Path());
  SetText(IDC_SUB_FROM, "a");
  SetText(IDC_SUB_TO, "b");
  Click(IDC_SUB_STR, true);
  ASSERT_EQ(Column(0), std::vector<std::string>{"a.txt"});
  const std::string reason = ReasonText(NameProblem::kFolderHasName);
  EXPECT_EQ(TipA(0), reason);
  wchar_t wide[256];
  // The length -1 makes the call convert the closing null and count it, hence units - 1 below.
  const int units = MultiByteToWideChar(CP_ACP, 0, reason.c_str(), -1, wide, 256);
  EXPECT_EQ(TipW(0), std::wstring(wide, units - 1));

  Click(IDC_SUB_STR, false);
  EXPECT_EQ(ItemColour(0).first, kSomeColour);
  EXPECT_EQ(TipA(0), "");
  // Rows past the end are no rows.
  EXPECT_EQ(ItemColour(5).second, CDRF_DODEFAULT);
  EXPECT_EQ(TipA(-1), "");
}

// The real list asks for every row it paints at the item stage once the
// dialog asks for item notifications; the dialog answers with red for the
// marked rows only.
TEST_F(PreviewMarks, TheRealListDrawsTheMarkedRowsRed) {
  ui_test::TempFolder folder;
  folder.Make({{"a.txt", "a"}, {"b.txt\\", kFolderMark}, {"c.txt", "c"}, {"ba.txt", "ba"}});
  SetText(IDC_DIR, folder.Path());
  SetText(IDC_SUB_FROM, "a");
  SetText(IDC_SUB_TO, "b");
  Click(IDC_SUB_STR, true);
  // Fixes which row is which for the check at the end: row 0 is refused, row 1 gets a new name
  // without trouble, and row 2 keeps its name.
  ASSERT_EQ(Column(0), (std::vector<std::string>{"a.txt", "ba.txt", "c.txt"}));
  ASSERT_EQ(Column(1), (std::vector<std::string>{"b.txt", "bb.txt", "c.txt"}));

  struct Seen {
    std::map<DWORD_PTR, COLORREF> colours;
    bool askedForItems = false;
  } seen;
  // Captures nothing, since only then does it convert to the plain function pointer that
  // SetWindowSubclass takes; the results go through data instead.
  const auto record = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    // The dialog has to answer first: both the result and the colour it writes into the structure
    // are read below.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY.
    if (message == WM_NOTIFY && header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
      auto* s = reinterpret_cast<Seen*>(data);
      const auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
      if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) s->askedForItems = result == CDRF_NOTIFYITEMDRAW;
      if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
        s->colours[draw->nmcd.dwItemSpec] = result == CDRF_NEWFONT ? draw->clrText : CLR_DEFAULT;
    }
    return result;
  };
  ASSERT_TRUE(SetWindowSubclass(window_, record, 1, reinterpret_cast<DWORD_PTR>(&seen)));
  ShowWindow(window_, SW_SHOW);
  // RDW_UPDATENOW has the list painted before the call returns, so the answers are all in when the
  // subclass is taken off. The window is shown first because a hidden one is not painted.
  RedrawWindow(Item(IDC_FILES), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RemoveWindowSubclass(window_, record, 1);

  EXPECT_TRUE(seen.askedForItems);
  // Comparing the whole map also proves that all three rows were asked about, and no others.
  EXPECT_EQ(seen.colours,
            (std::map<DWORD_PTR, COLORREF>{{0, kRefusedRowColour}, {1, CLR_DEFAULT}, {2, CLR_DEFAULT}}));
}

}  // namespace
