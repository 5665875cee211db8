// The main dialog and the About box as they are laid out at the system DPI
// that this process runs at: every control inside its dialog, no two
// overlapping, every text whole inside its control, and the list's columns
// grown with the dialog.  CTest runs these at 96 DPI with the other cases and
// again in prefixes set to 144 and 192 DPI; there VOREL_EXPECT_DPI names the
// DPI, so that a prefix that did not take it fails instead of passing at 96.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/ui/ui_test_support.h"
#include "ui/about_box.h"
#include "ui/rename_dlg.h"

namespace {

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

void ExpectTheDpiAsked() {
  const char* expected = std::getenv("VOREL_EXPECT_DPI");
  if (expected) {
    ASSERT_EQ(SystemDpi(), std::atoi(expected)) << "the prefix did not take its DPI";
  }
}

// One control, where it is in its dialog's client area.
struct Control {
  HWND window;
  int id;
  std::string className;
  std::string text;
  LONG style;
  RECT rect;

  std::string Name() const { return className + " " + std::to_string(id) + " \"" + text + "\""; }
  bool IsGroupBox() const { return className == "Button" && (style & BS_TYPEMASK) == BS_GROUPBOX; }
};

std::vector<Control> ControlsOf(HWND dialog) {
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    Control control{child,
                    GetDlgCtrlID(child),
                    "",
                    ui_test::WindowText(child),
                    static_cast<LONG>(GetWindowLongPtrA(child, GWL_STYLE)),
                    {}};
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    control.className = name;
    GetWindowRect(child, &control.rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.rect), 2);
    controls.push_back(control);
  }
  return controls;
}

// Where a text on one line puts ink, in the control's own font: the blank
// that a font keeps before its first character and after its last is not
// text that can be cut.  The text is drawn into a bitmap and looked at.
struct Ink {
  int advance;  // the width that the text takes on a line
  int left;     // the first and one past the last column with ink,
  int right;    // both from where the text starts
  int height;   // of the line
};

Ink InkOf(HWND control, const std::string& text) {
  // A link draws in its dialog's font.
  auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  if (!font) font = reinterpret_cast<HFONT>(SendMessageA(GetParent(control), WM_GETFONT, 0, 0));
  HDC screen = GetDC(control);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(control, screen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT line{};
  // A '&' marks the next letter and takes no room of its own.
  DrawTextA(dc, text.c_str(), -1, &line, DT_CALCRECT | DT_SINGLELINE);
  Ink ink{line.right - line.left, 0, 0, line.bottom - line.top};

  // Room for ink beyond either end of the line.
  const int margin = ink.height;
  BITMAPINFO info{};
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), ink.advance + 2 * margin, -ink.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const int columns = ink.advance + 2 * margin;
  RECT all{0, 0, columns, ink.height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  RECT at{margin, 0, margin + ink.advance, ink.height};
  DrawTextA(dc, text.c_str(), -1, &at, DT_SINGLELINE | DT_NOCLIP);
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  int first = columns, last = -1;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < columns; ++x) {
      if ((pixels[y * columns + x] & 0xFFFFFF) == 0xFFFFFF) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  ink.left = last < 0 ? 0 : first - margin;
  ink.right = last < 0 ? 0 : last + 1 - margin;
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  return ink;
}

// The width that a text needs in a control of this alignment so that all
// its ink shows: a left-aligned text starts at the left edge, a right-aligned
// one ends at the right edge, a centred one sits in the middle.
enum class Align { kLeft, kRight, kCentre };

int NeededWidth(const Ink& ink, Align align) {
  switch (align) {
    case Align::kLeft:
      return ink.right;
    case Align::kRight:
      return ink.advance - ink.left;
    case Align::kCentre:
      return std::max(ink.right, ink.advance - ink.left) * 2 - ink.advance;
  }
  return ink.advance;
}

int LineHeight(HWND control) { return InkOf(control, "Ag日本").height; }

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void ExpectLaidOut(HWND dialog) {
  const int dpi = SystemDpi();
  const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  RECT client{};
  GetClientRect(dialog, &client);
  const std::vector<Control> controls = ControlsOf(dialog);
  ASSERT_FALSE(controls.empty());

  for (const Control& control : controls) {
    SCOPED_TRACE(control.Name());
    EXPECT_TRUE(Contains(client, control.rect)) << "outside the dialog";
    RECT inner{};
    GetClientRect(control.window, &inner);
    const int width = inner.right - inner.left;
    const int height = inner.bottom - inner.top;

    if (control.className == "Static" && (control.style & SS_TYPEMASK) != SS_ICON && !control.text.empty()) {
      const Ink text = InkOf(control.window, control.text);
      const LONG type = control.style & SS_TYPEMASK;
      const Align align = type == SS_RIGHT    ? Align::kRight
                          : type == SS_CENTER ? Align::kCentre
                                              : Align::kLeft;
      EXPECT_LE(NeededWidth(text, align), width) << "the text is cut";
      EXPECT_LE(text.height, height) << "the text is cut";
    } else if (control.className == "Static" && control.id == IDC_STATUS) {
      EXPECT_GE(height, LineHeight(control.window)) << "a status text would be cut";
    } else if (control.className == "Button" && !control.text.empty()) {
      const Ink text = InkOf(control.window, control.text);
      const LONG type = control.style & BS_TYPEMASK;
      if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
        // The box and the gap before the text: 13 and 4 pixels at 96 DPI.
        EXPECT_LE(scaled(13 + 4) + NeededWidth(text, Align::kLeft), width) << "the label is cut";
        EXPECT_LE(text.height, height) << "the label is cut";
      } else if (type == BS_GROUPBOX) {
        EXPECT_LE(scaled(2 * 8) + NeededWidth(text, Align::kLeft), width) << "the caption is cut";
      } else {
        // The frame and the focus rectangle inside it.
        EXPECT_LE(scaled(2 * 3) + NeededWidth(text, Align::kCentre), width) << "the caption is cut";
        EXPECT_LE(scaled(2 * 2) + text.height, height) << "the caption is cut";
      }
    } else if (control.className == "Edit" || control.className == "ComboBox") {
      EXPECT_GE(height, LineHeight(control.window)) << "a line of text would be cut";
    }
  }

  // Side by side, never on top of each other: only a group box holds others,
  // and those wholly.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      RECT both{};
      if (!IntersectRect(&both, &a.rect, &b.rect)) continue;
      if (a.IsGroupBox() && Contains(a.rect, b.rect)) continue;
      if (b.IsGroupBox() && Contains(b.rect, a.rect)) continue;
      ADD_FAILURE() << a.Name() << " and " << b.Name() << " overlap";
    }
  }
}

class MainDialogLayout : public ui_test::MainDialogTest<CRenameDlg> {};

TEST_F(MainDialogLayout, NothingCutOrOverlappingAtTheSystemDpi) {
  ASSERT_NO_FATAL_FAILURE(ExpectTheDpiAsked());
  ExpectLaidOut(window_);
}

TEST_F(MainDialogLayout, TheListColumnsGrowWithTheDpi) {
  ASSERT_NO_FATAL_FAILURE(ExpectTheDpiAsked());
  const int dpi = SystemDpi();
  HWND list = Item(IDC_FILES);
  const int widths[] = {103, 103, 148, 148};
  int total = 0;
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(ListView_GetColumnWidth(list, column), MulDiv(widths[column], dpi, 96)) << column;
    total += ListView_GetColumnWidth(list, column);
  }
  // Beside the vertical scroll bar of a long list, no horizontal one.
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_LE(total + GetSystemMetrics(SM_CXVSCROLL), client.right - client.left);
}

// The status line is one line wide: every text it shows whole, with the
// largest counts of a folder's files, fits it, in the font the screenshots
// draw it with too (a file name after a progress count may be cut at its
// end).  A warning too long for it goes to a box instead.
TEST_F(MainDialogLayout, EveryStatusTextFitsTheStatusLine) {
  ASSERT_NO_FATAL_FAILURE(ExpectTheDpiAsked());
  HWND status = Item(IDC_STATUS);
  // Measured in the face the pictures show: every prefix of the tests and
  // of the screenshots maps "ＭＳ Ｐゴシック" to the proportional IPAPGothic,
  // and without that mapping Wine gives the fixed-width IPAGothic, which
  // this would catch (TMPF_FIXED_PITCH set means a variable pitch).
  {
    HDC dc = GetDC(status);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(status, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(status, dc);
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) << "the status line's face is proportional";
  }
  RECT inner{};
  GetClientRect(status, &inner);
  EXPECT_LT(inner.bottom - inner.top, 2 * LineHeight(status)) << "the status line has room for a second line";
  std::vector<std::string> texts = {
      RenamedText(30000),
      GivenBackText(30000),
      StoppedText(30000),
      UndoStoppedText(),
      kStoppingText,
      kFolderNotFoundText,
      RefusedRowsText(30000),
      kUnfinishedRunText,
      UnfinishedRunText(30000),
      kHeldElsewhereText,
      kFolderTextTooLongText,
      kFolderNameEndsInDotOrBlankText,
      kFolderDevicePathText,
      FinishedText(30000),
      kUndoRecordUnreadableText,
      SettingTooLongText("SubFrom"),
      ReadingTimesText(29999, 30000),
      kReadingTimesStoppedText,
      UndatedFilesText(30000),
  };
  for (const bool wayBack : {false, true}) {
    for (const int pass : {1, 2})
      texts.push_back(
          fileSystem_.Shown(ProgressText(fileSystem_, RunProgress{pass, 29999, 30000, u"", wayBack})));
  }
  // Every reason a row of the preview can be drawn red for.
  for (NameProblem problem :
       {NameProblem::kFolderHasName, NameProblem::kFileHasName, NameProblem::kUnlistedFileHasName,
        NameProblem::kInvalidName, NameProblem::kTooLong, NameProblem::kStandIn, NameProblem::kUnusableName,
        NameProblem::kStandsElsewhere, NameProblem::kNameSharedByCase, NameProblem::kShotHeld})
    texts.push_back(RowReasonText(problem));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_LE(NeededWidth(InkOf(status, text), Align::kLeft), inner.right - inner.left) << "the text is cut";
  }
}

// During a run, a name too long for the status line is shortened in its
// middle, with an ellipsis there: the count, the start of the name and its
// end (a number, the extension) show whole on the one line, and nothing
// wraps onto a second, which the line has no room for.
TEST_F(MainDialogLayout, ALongNameDuringARunKeepsTheStatusLineOneLine) {
  ASSERT_NO_FATAL_FAILURE(ExpectTheDpiAsked());
  const std::string name = "京都旅行_2026年11月_紅葉と寺と庭園をめぐる三日間の記録_0001.jpg";
  ui_test::TempFolder folder;
  folder.Make({{name, "photo"}});
  ClearRules();
  SetText(IDC_DIR, folder.Path());
  Prefix("x_");
  HWND status = Item(IDC_STATUS);
  ui_test::StatusRecorder recorder;
  recorder.Attach(status);
  PressRename();
  recorder.Detach();
  ASSERT_EQ(folder.Read().count("x_" + name), 1u);
  RECT inner{};
  GetClientRect(status, &inner);
  int counted = 0;
  for (const std::string& text : recorder.Texts()) {
    for (const char* count : {"移動中 1/1：", "改名中 1/1："}) {
      if (text.rfind(count, 0) != 0) continue;
      SCOPED_TRACE(text);
      ++counted;
      EXPECT_LE(NeededWidth(InkOf(status, text), Align::kLeft), inner.right - inner.left)
          << "the text is cut";
      const std::size_t ellipsis = text.find("…");
      ASSERT_NE(ellipsis, std::string::npos) << "the name fits whole: make it longer";
      EXPECT_NE(text.find("京都旅行"), std::string::npos) << "the name's start";
      EXPECT_TRUE(text.ends_with("_0001.jpg")) << "the name's end";
    }
  }
  EXPECT_EQ(counted, 2) << "both passes of the run";
}

TEST(AboutBoxLayout, NothingCutOrOverlappingAtTheSystemDpi) {
  ASSERT_NO_FATAL_FAILURE(ExpectTheDpiAsked());
  HWND about =
      CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUTBOX), nullptr, AboutDlgProc, 0);
  ASSERT_NE(about, nullptr);
  ExpectLaidOut(about);
  DestroyWindow(about);
}

}  // namespace
