/*
 * Drives the About box through real windows and messages, then checks its version text and parses
 * its template and cursor resources byte by byte. The fixture creates the box modeless from
 * AboutDlgProc, so a test can probe it step by step, while RunModal lets ShowAboutBox block and
 * runs a script from inside OwnerProc when the box goes idle. Link clicks reach g_opened because
 * SetUp puts RecordTarget into the program's function pointer, and TearDown puts the old pointers
 * back. g_script and g_scriptRan hold the state of a single modal run, so runs must follow one
 * another and not nest.
 */
#include "ui/about_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "res/version.h"

// The application defines its name; this program stands in for it.
const char* g_pszAppName = "TestTool";

namespace {

// Both must equal the link texts in the dialog template, which kItems spells out again near the
// end. The click tests build their expected targets from these two.
constexpr char kWebAddress[] = "https://vorel.example.jp/";
constexpr char kMailAddress[] = "vorel@example.jp";

// Holds up to 259 bytes and the terminator; a longer text would come back cut.
std::string TextOf(HWND window) {
  char text[260];
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// --- The links' seams --------------------------------------------------------

std::vector<std::string> g_opened;

// Copies the target into g_opened, so the pointer need not outlive the call. Installed as
// g_pfnOpenLinkTarget, it keeps a click from starting a browser or mail program.
void RecordTarget(HWND, const char* target) { g_opened.push_back(target); }

// Plays a system without a hand cursor, which sends MakeLinkControl to the cursor in the program's
// resources.
HCURSOR NoSystemHandCursor() { return nullptr; }

// --- An owner window, and the About box run modally over it ------------------

// Runs once the modal box waits for input (the dialog manager tells the owner
// with WM_ENTERIDLE).  If the box is still open at the next idle moment the
// script did not close it, and the owner ends it with kLeftOpen.
std::function<void(HWND)> g_script;
// Tells the first idle message of a run from later ones, and tells RunModal afterwards whether the
// box ever became idle at all.
bool g_scriptRan = false;
// Must differ from IDOK (1) and IDCANCEL (2), so that a result shows who ended the box.
constexpr INT_PTR kLeftOpen = 77;

// Turns the owner into the driver of the modal loop: ShowAboutBox does not return until the box
// ends, so the test's code has to run from a message sent during that call.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
    HWND box = reinterpret_cast<HWND>(lParam);
    if (!g_scriptRan) {
      // Set before the call, so an idle message that arrives while the script is running cannot
      // start it a second time.
      g_scriptRan = true;
      g_script(box);
    } else {
      // Messages the script posted are handled before the queue runs empty again, so reaching this
      // point means none of them closed the box. Without this call the modal loop would wait for
      // input forever.
      EndDialog(box, kLeftOpen);
    }
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateOwner(const RECT& rect, bool visible = true) {
  // The static initialiser registers the class on the first call and later calls reuse the atom.
  // Registering the same name again would fail and give 0.
  static const ATOM kClass = [] {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = OwnerProc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "AboutBoxTestOwner";
    return RegisterClassA(&window_class);
  }();
  return CreateWindowExA(0, MAKEINTATOM(kClass), "Owner", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                         rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                         nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The owner must exist: the dialog manager sends WM_ENTERIDLE only to an owner.
INT_PTR RunModal(HWND owner, std::function<void(HWND)> script) {
  // Without an owner no WM_ENTERIDLE would arrive and the box would block the run. The -1 is none
  // of the results the tests ask for.
  if (owner == nullptr) {
    ADD_FAILURE() << "no owner to drive the box";
    return -1;
  }
  // Both globals are set before ShowAboutBox, since the script runs inside that call.
  g_script = std::move(script);
  g_scriptRan = false;
  const INT_PTR result = ShowAboutBox(owner);
  EXPECT_TRUE(g_scriptRan) << "the box never waited for input";
  // The scripts capture the caller's locals by reference, so none is kept once the run is over.
  g_script = nullptr;
  return result;
}

// The point (0, 0) lies on the primary monitor, so this is that monitor's area without the
// taskbar.
RECT WorkArea() {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

// --- Fixture: a modeless box over a hidden owner, links recorded -------------

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_opened.clear();
    // Replaced before the box exists, so no link in it can reach the real opener.
    g_pfnOpenLinkTarget = RecordTarget;
    owner_ = CreateOwner(RECT{100, 100, 500, 400});
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // box_ for null.
    ASSERT_NE(owner_, nullptr);
    // Bypasses ShowAboutBox and its modal loop: control returns at once, with WM_INITDIALOG
    // already handled.
    box_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUTBOX), owner_, AboutDlgProc,
                              0);
    ASSERT_NE(box_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (box_ != nullptr) DestroyWindow(box_);
    DestroyWindow(owner_);
    g_pfnOpenLinkTarget = default_open_;
    g_pfnLoadSystemHandCursor = default_hand_;
  }
  HWND Item(int id) const { return GetDlgItem(box_, id); }

  // The initialisers run when the fixture is constructed, before SetUp swaps anything, so they
  // capture the program's own functions for TearDown to restore.
  decltype(g_pfnOpenLinkTarget) default_open_ = g_pfnOpenLinkTarget;
  decltype(g_pfnLoadSystemHandCursor) default_hand_ = g_pfnLoadSystemHandCursor;
  HWND owner_ = nullptr;
  HWND box_ = nullptr;
};

TEST_F(AboutBoxTest, ShowsNameVersionAndLinks) {
  // The template's own caption names another program, so this title shows that the box rewrites it
  // from g_pszAppName.
  EXPECT_EQ(TextOf(box_), "TestToolについて");
  EXPECT_EQ(TextOf(Item(IDC_APP_NAME)), "TestTool");
  EXPECT_EQ(TextOf(Item(IDC_VERSION)), "Version " VOREL_VERSION_SHORT_TEXT);
  EXPECT_EQ(TextOf(Item(IDC_SUPPORT_URL)), kWebAddress);
  EXPECT_EQ(TextOf(Item(IDC_SUPPORT_MAIL)), kMailAddress);
  // The second control shows the program's icon.
  HWND icon = GetWindow(GetWindow(box_, GW_CHILD), GW_HWNDNEXT);
  EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
  // No initial focus asked of the dialog manager.
  EXPECT_EQ(AboutDlgProc(box_, WM_INITDIALOG, 0, 0), FALSE);
}

TEST_F(AboutBoxTest, LinksReplaceTheStaticProcedure) {
  struct Case {
    int id;
    const char* prefix;
  };
  const Case kCases[] = {{IDC_SUPPORT_URL, nullptr}, {IDC_SUPPORT_MAIL, "mailto:"}};
  for (const Case& c : kCases) {
    HWND link = Item(c.id);
    // A link is an ordinary static control whose window procedure was exchanged. Its target prefix
    // sits in the window's user data, where null means that the text alone is the target.
    EXPECT_EQ(GetWindowLongPtrA(link, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LinkWndProc)) << c.id;
    const char* prefix = reinterpret_cast<const char*>(GetWindowLongPtrA(link, GWLP_USERDATA));
    if (c.prefix == nullptr) {
      EXPECT_EQ(prefix, nullptr);
    } else {
      EXPECT_STREQ(prefix, c.prefix);
    }
    // A static text is transparent to the mouse; the link takes it itself.
    RECT rect;
    GetWindowRect(link, &rect);
    // WM_NCHITTEST carries screen coordinates, hence the window rectangle here and not the client
    // one.
    const LPARAM centre = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    EXPECT_EQ(SendMessageA(link, WM_NCHITTEST, 0, centre), HTCLIENT) << c.id;
  }
  // The other statics keep their own procedure.
  HWND name = Item(IDC_APP_NAME);
  RECT rect;
  GetWindowRect(name, &rect);
  // Shows the contrast: a plain static answers HTTRANSPARENT, so mouse input would pass it by and
  // no click would arrive.
  EXPECT_EQ(SendMessageA(name, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 1, rect.top + 1)), HTTRANSPARENT);
}

// Positions relative to a link's client rectangle of width w and height h.
enum class At { kInside, kTopLeft, kLastInside, kRightEdge, kBottomEdge, kLeftOfIt, kAboveIt };

// Gives client coordinates packed as a mouse message carries them. Right and bottom are exclusive:
// in a link 121 pixels wide, x = 120 is still inside and x = 121 is the first column outside.
LPARAM PointIn(HWND link, At at) {
  RECT client;
  GetClientRect(link, &client);
  const int w = client.right;
  const int h = client.bottom;
  // In the order of At.
  const POINT kPoints[] = {{w / 2, h / 2}, {0, 0},      {w - 1, h - 1}, {w, h / 2},
                           {w / 2, h},     {-1, h / 2}, {w / 2, -3}};
  // The enum value is the index, so At and kPoints must keep the same order and length.
  const POINT p = kPoints[static_cast<int>(at)];
  // The casts keep the low 16 bits, so -1 travels as 0xFFFF and -3 as 0xFFFD. A receiver has to
  // read the words back as signed.
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y)));
}

TEST_F(AboutBoxTest, ClickOpensTargetOnlyForPressAndReleaseInside) {
  const std::string web = kWebAddress;
  const std::string mail = std::string("mailto:") + kMailAddress;
  struct Case {
    int id;
    bool pressed_on_link;
    At release;
    std::string opened;  // empty: nothing opened
  };
  const Case kCases[] = {
      // clang-format off
      {IDC_SUPPORT_URL,  true,  At::kInside,     web},
      {IDC_SUPPORT_MAIL, true,  At::kInside,     mail},
      {IDC_SUPPORT_URL,  true,  At::kTopLeft,    web},
      {IDC_SUPPORT_MAIL, true,  At::kLastInside, mail},
      {IDC_SUPPORT_URL,  true,  At::kRightEdge,  ""},
      {IDC_SUPPORT_URL,  true,  At::kBottomEdge, ""},
      {IDC_SUPPORT_MAIL, true,  At::kLeftOfIt,   ""},
      {IDC_SUPPORT_MAIL, true,  At::kAboveIt,    ""},
      {IDC_SUPPORT_URL,  false, At::kInside,     ""},
      {IDC_SUPPORT_MAIL, false, At::kInside,     ""},
      // clang-format on
  };
  // One box serves all cases, so each must leave the mouse capture released and start with an
  // empty g_opened.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "link " << c.id << ", release at " << static_cast<int>(c.release)
                                    << (c.pressed_on_link ? "" : ", pressed elsewhere"));
    g_opened.clear();
    HWND link = Item(c.id);
    if (c.pressed_on_link) {
      SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, PointIn(link, At::kInside));
      // The capture is what brings a release outside the link back to it in real use, and it marks
      // that the press began there.
      EXPECT_EQ(GetCapture(), link);
    }
    SendMessageA(link, WM_LBUTTONUP, 0, PointIn(link, c.release));
    // Holds for a release outside and for one without a press as well; a capture left behind would
    // keep drawing mouse input to the link.
    EXPECT_EQ(GetCapture(), nullptr);
    if (c.opened.empty()) {
      // The message is built only when the check fails, that is when g_opened has an entry, so
      // front() is valid there.
      EXPECT_TRUE(g_opened.empty()) << g_opened.front();
    } else {
      EXPECT_EQ(g_opened, std::vector<std::string>{c.opened});
    }
  }
}

// The text is changed after the box was set up, so this passes only if the target is put together
// at the click. The ampersand must arrive as it is, neither dropped nor escaped.
TEST_F(AboutBoxTest, TargetIsPrefixAndCurrentText) {
  HWND mail = Item(IDC_SUPPORT_MAIL);
  SetWindowTextA(mail, "a&b@example.org");
  SendMessageA(mail, WM_LBUTTONDOWN, MK_LBUTTON, PointIn(mail, At::kInside));
  SendMessageA(mail, WM_LBUTTONUP, 0, PointIn(mail, At::kInside));
  EXPECT_EQ(g_opened, std::vector<std::string>{"mailto:a&b@example.org"});
}

TEST_F(AboutBoxTest, SetCursorShowsTheLinkCursor) {
  ASSERT_NE(g_hLinkCursor, nullptr);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, g_hLinkCursor);
  for (int id : {IDC_SUPPORT_URL, IDC_SUPPORT_MAIL}) {
    // Set again for each link; otherwise the cursor left by the first one would satisfy the check
    // for the second.
    SetCursor(arrow);
    HWND link = Item(id);
    // The low word of lParam is the hit-test code and the high word the mouse message that caused
    // it, as the system sends them.
    EXPECT_EQ(
        SendMessageA(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        0);
    EXPECT_EQ(GetCursor(), g_hLinkCursor) << id;
  }
}

POINT HotSpotOf(HCURSOR cursor) {
  ICONINFO info = {};
  // A failed query gives (-1, -1), which matches no expected hot spot.
  if (!GetIconInfo(cursor, &info)) return POINT{-1, -1};
  // GetIconInfo creates these bitmaps for the caller, who has to delete them. A monochrome cursor
  // has no colour bitmap, so that handle may be null.
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  return POINT{static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
}

TEST_F(AboutBoxTest, LinkCursorIsTheSystemHandWhereThereIsOne) {
  // MakeLinkControl keeps a cursor it has already loaded, and creating the box loaded one.
  // Clearing the handle makes it choose again.
  g_hLinkCursor = nullptr;
  MakeLinkControl(Item(IDC_SUPPORT_URL), nullptr);
  // Comparing handles works because LoadCursorA returns the same shared handle for the same system
  // cursor.
  EXPECT_EQ(g_hLinkCursor, LoadCursorA(nullptr, IDC_HAND));
}

TEST_F(AboutBoxTest, LinkCursorFallsBackToCursor107) {
  g_hLinkCursor = nullptr;
  // Replaced before the call below, since the choice between system hand and resource cursor is
  // made while the link is set up.
  g_pfnLoadSystemHandCursor = NoSystemHandCursor;
  MakeLinkControl(Item(IDC_SUPPORT_URL), nullptr);
  ASSERT_NE(g_hLinkCursor, nullptr);
  const POINT hot_spot = HotSpotOf(g_hLinkCursor);
  EXPECT_EQ(hot_spot.x, 13);
  EXPECT_EQ(hot_spot.y, 5);
  // Once loaded it stays, whatever the system offers later.
  HCURSOR loaded = g_hLinkCursor;
  g_pfnLoadSystemHandCursor = default_hand_;
  MakeLinkControl(Item(IDC_SUPPORT_MAIL), "mailto:");
  EXPECT_EQ(g_hLinkCursor, loaded);
  // Drops the fallback cursor, so that the next box created chooses its own and later tests do not
  // depend on this one.
  g_hLinkCursor = nullptr;
}

// --- Painting ---------------------------------------------------------------

// A white 32-bit top-down bitmap selected into a memory DC.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row y starts at bits_[y * width_]. At 32
    // bits a pixel the rows need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_bitmap_ = SelectObject(dc_, bitmap_);
    // Sets the unused high byte of each pixel too; At masks it off, so white reads as 0xFFFFFF.
    std::memset(bits_, 0xFF, static_cast<std::size_t>(width) * height * 4);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // 0x00RRGGBB
  DWORD At(int x, int y) const { return bits_[y * width_ + x] & 0xFFFFFF; }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_bitmap_;
  DWORD* bits_ = nullptr;
};

constexpr DWORD kWhite = 0xFFFFFF;
// This is the order of pixels in the bitmap. A COLORREF has red lowest, so the same blue there is
// RGB(0, 0, 255) = 0xFF0000.
constexpr DWORD kPureBlue = 0x0000FF;

// left and right stay -1 when nothing was painted.
struct Ink {
  int pure_blue = 0;
  int not_blue = 0;  // a painted pixel that is no shade of blue over white
  int left = -1;
  int right = -1;            // last column with ink
  int longest_blue_run = 0;  // the underline
};

// Scans row by row. left and right are extremes over all rows, while a blue run is counted within
// one row.
Ink InkOf(const Canvas& canvas) {
  Ink ink;
  for (int y = 0; y < canvas.height(); ++y) {
    int run = 0;
    for (int x = 0; x < canvas.width(); ++x) {
      const DWORD pixel = canvas.At(x, y);
      // Stands before the skip of white pixels, so that a white gap ends the run. Placed after it,
      // separate strokes would add up to one long line.
      run = pixel == kPureBlue ? run + 1 : 0;
      ink.longest_blue_run = std::max(ink.longest_blue_run, run);
      if (pixel == kWhite) continue;
      const DWORD red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
      // Blue blended over white keeps blue at 255 and lowers red and green alike: 0x8080FF counts
      // as a shade, 0x8060FF does not.
      if (blue != 0xFF || red != green) ++ink.not_blue;
      if (pixel == kPureBlue) ++ink.pure_blue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST_F(AboutBoxTest, DrawLinkTextPaintsBlueUnderlinedAndRestoresTheDc) {
  HWND link = Item(IDC_SUPPORT_URL);
  RECT client;
  GetClientRect(link, &client);
  Canvas canvas(client.right, client.bottom);
  HDC dc = canvas.dc();
  // These three settings differ from a fresh DC's or from what the link needs, so a change that
  // DrawLinkText failed to undo would show at the end.
  SetTextColor(dc, RGB(10, 20, 30));
  SetBkMode(dc, OPAQUE);
  HGDIOBJ font = GetStockObject(ANSI_FIXED_FONT);
  SelectObject(dc, font);

  DrawLinkText(link, dc);

  // Ink in columns 0 to 119 is 120 pixels wide, so the longest blue run must reach 120 * 9 / 10 =
  // 108.
  const Ink ink = InkOf(canvas);
  EXPECT_GT(ink.pure_blue, 20);
  EXPECT_EQ(ink.not_blue, 0);
  EXPECT_EQ(ink.left, 0) << "left-aligned";
  // The underline runs under the whole text, longer than any glyph's stroke.
  EXPECT_GE(ink.longest_blue_run, (ink.right - ink.left + 1) * 9 / 10);
  EXPECT_EQ(GetTextColor(dc), RGB(10, 20, 30));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
}

// Measures in the dialog's own font, in pixels. GetTextExtentPoint32A counts an ampersand as a
// plain character, which makes the result a fair reference for text drawn without prefix
// processing.
int TextWidth(HWND dialog, const char* text) {
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  // The dialog's font is taken out of the DC again before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return size.cx;
}

TEST_F(AboutBoxTest, DrawLinkTextShowsAmpersandsAsThemselves) {
  HWND link = Item(IDC_SUPPORT_URL);
  SetWindowTextA(link, "&&&&&&");
  RECT client;
  GetClientRect(link, &client);
  Canvas canvas(client.right, client.bottom);
  DrawLinkText(link, canvas.dc());
  const Ink ink = InkOf(canvas);
  // Six ampersands drawn, not the three that prefix processing would leave.
  EXPECT_NEAR(ink.right + 1, TextWidth(box_, "&&&&&&"), 2);
  // Guards the check above: were the two widths nearly equal, its tolerance of 2 could accept the
  // wrong drawing.
  EXPECT_GT(ink.right + 1, TextWidth(box_, "&&&") + 4);
}

// The rights notice and the addresses must fit their controls in the box's own font.
TEST_F(AboutBoxTest, TextsFitTheirControls) {
  std::vector<HWND> children;
  // The dialog manager creates controls in template order and this walk follows it, so an index
  // here is a position in the template.
  for (HWND child = GetWindow(box_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  // Fatal, because the next line indexes the list; a control added to the template also has to be
  // accounted for here.
  ASSERT_EQ(children.size(), 9u);
  // The rights notice has no id of its own, so it is reached by position: index 4, the fifth
  // control.
  const HWND kChecked[] = {children[4], Item(IDC_SUPPORT_URL), Item(IDC_SUPPORT_MAIL)};
  for (HWND control : kChecked) {
    RECT client;
    GetClientRect(control, &client);
    const std::string text = TextOf(control);
    // A client rectangle starts at 0, so right is the width.
    EXPECT_LE(TextWidth(box_, text.c_str()), client.right) << text;
  }
}

// --- The modal box ---------------------------------------------------------

TEST(AboutBoxModal, ClosesOnOkAndCancelOnly) {
  using Act = void (*)(HWND box);
  struct Case {
    const char* what;
    Act act;
    INT_PTR result;
  };
  // Keys are posted, not sent, because the modal loop translates Enter and Esc as it takes them
  // from the queue. The direct calls check the return value too: a command counts only with
  // notification code 0, so MAKEWPARAM(IDOK, 1) = 0x00010001 gives FALSE and the box stays open.
  const Case kCases[] = {
      {"OK button", [](HWND box) { SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }, IDOK},
      {"Enter", [](HWND box) { PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0); }, IDOK},
      {"Esc", [](HWND box) { PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0); }, IDCANCEL},
      {"close button", [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      {"IDOK", [](HWND box) { EXPECT_EQ(AboutDlgProc(box, WM_COMMAND, IDOK, 0), TRUE); }, IDOK},
      {"IDCANCEL", [](HWND box) { EXPECT_EQ(AboutDlgProc(box, WM_COMMAND, IDCANCEL, 0), TRUE); }, IDCANCEL},
      {"IDOK, code 1",
       [](HWND box) { EXPECT_EQ(AboutDlgProc(box, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0), FALSE); }, kLeftOpen},
      {"IDCANCEL, code 5",
       [](HWND box) { EXPECT_EQ(AboutDlgProc(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, 5), 0), FALSE); },
       kLeftOpen},
      {"a link's id", [](HWND box) { EXPECT_EQ(AboutDlgProc(box, WM_COMMAND, IDC_SUPPORT_URL, 0), FALSE); },
       kLeftOpen},
      {"sent command 3", [](HWND box) { SendMessageA(box, WM_COMMAND, 3, 0); }, kLeftOpen},
  };
  // All cases share this owner, so each run must leave it enabled for the next.
  HWND owner = CreateOwner(RECT{100, 100, 500, 400});
  ASSERT_NE(owner, nullptr);
  for (const Case& c : kCases) {
    Act act = c.act;
    bool shown = false;
    const INT_PTR result = RunModal(owner, [&](HWND box) {
      // Sampled before the act, while the box is still up: a modal box is visible and its owner
      // disabled.
      shown = IsWindowVisible(box) && !IsWindowEnabled(owner);
      act(box);
    });
    EXPECT_TRUE(shown) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
  }
  DestroyWindow(owner);
}

// Judged for each axis by itself: centred on the owner, or pushed against the near (low) or far
// (high) edge of the work area.
enum class Place { kCentred, kLow, kHigh };

TEST(AboutBoxModal, OpensCentredOverOwnerInsideWorkArea) {
  const RECT area = WorkArea();
  struct Case {
    const char* what;
    bool visible_owner;
    RECT owner;  // relative to the work area's top left, or to its bottom right for kHigh cases
    bool from_bottom_right;
    Place x, y;
  };
  const Case kCases[] = {
      {"owner in the middle", true, {200, 150, 600, 450}, false, Place::kCentred, Place::kCentred},
      {"owner off the top left", true, {-350, -280, 50, 20}, false, Place::kLow, Place::kLow},
      {"owner off the bottom right", true, {-50, -20, 350, 280}, true, Place::kHigh, Place::kHigh},
      {"owner off the right only", true, {-50, -500, 350, -200}, true, Place::kHigh, Place::kCentred},
      {"hidden owner", false, {-350, -280, 50, 20}, false, Place::kCentred, Place::kCentred},
  };
  for (const Case& c : kCases) {
    RECT owner_rect = c.owner;
    const POINT origin = c.from_bottom_right ? POINT{area.right, area.bottom} : POINT{area.left, area.top};
    // With a work area of 1024 by 768, the owner {-50, -20, 350, 280} becomes {974, 748, 1374,
    // 1048}. Its centre (1174, 898) lies outside, so the box must stop with its right edge at 1024
    // and its bottom at 768.
    OffsetRect(&owner_rect, origin.x, origin.y);
    HWND owner = CreateOwner(owner_rect, c.visible_owner);
    ASSERT_NE(owner, nullptr);
    // Reads back where the window really is, since the system may adjust what was asked for.
    GetWindowRect(owner, &owner_rect);
    if (!c.visible_owner) owner_rect = area;  // centred on the work area instead
    RECT box = {};
    RunModal(owner, [&](HWND dialog) {
      // Measured inside the script, because the window is gone when RunModal returns.
      GetWindowRect(dialog, &box);
      EndDialog(dialog, IDOK);
    });
    const struct {
      const char* axis;
      Place place;
      LONG low, high, owner_low, owner_high, area_low, area_high;
    } kAxes[] = {
        {"x", c.x, box.left, box.right, owner_rect.left, owner_rect.right, area.left, area.right},
        {"y", c.y, box.top, box.bottom, owner_rect.top, owner_rect.bottom, area.top, area.bottom},
    };
    for (const auto& a : kAxes) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << a.axis);
      // Also fails if the script never ran, which would leave the rectangle all zero.
      EXPECT_GT(a.high - a.low, 100);
      EXPECT_GE(a.low, a.area_low);
      EXPECT_LE(a.high, a.area_high);
      switch (a.place) {
        case Place::kCentred:
          // Each sum is twice a centre, so 1 allows for half a pixel of rounding. Over an owner
          // from 200 to 600 (sum 800), a box 281 wide may stand from 260 to 541 (sum 801).
          EXPECT_NEAR(a.low + a.high, a.owner_low + a.owner_high, 1);
          break;
        case Place::kLow:
          EXPECT_EQ(a.low, a.area_low);
          break;
        case Place::kHigh:
          EXPECT_EQ(a.high, a.area_high);
          break;
      }
    }
    DestroyWindow(owner);
  }
}

// --- Version text ---------------------------------------------------------

TEST(VersionText, LowByteOfTheFirstThreeParts) {
  struct Case {
    DWORD ms, ls;
    const char* text;
  };
  // Each part is a 16-bit word, of which the low byte is shown. In the last case 0x1234 gives 0x34
  // = 52, 0x5678 gives 0x78 = 120 and 0x9ABC gives 0xBC = 188. Likewise 256 is 0x0100 and shows as
  // 0.
  const Case kCases[] = {
      {0x00010001, 0x00000000, "Version 1.1.0"},
      {0x00020100, 0x00030000, "Version 2.0.3"},  // 2.256.3.0
      {0x00010001, 0x0000FFFF, "Version 1.1.0"},  // the fourth part is not shown
      {0x00FF00FF, 0x00FF0000, "Version 255.255.255"},
      {0xFFFFFFFF, 0xFFFFFFFF, "Version 255.255.255"},
      {0x12345678, 0x9ABCDEF0, "Version 52.120.188"},
  };
  for (const Case& c : kCases) {
    char buffer[kVersionTextBytes];
    // Leaves no zero byte in the buffer, so the comparison holds only if the function writes its
    // own terminator. The longest text here takes 20 bytes with it.
    std::memset(buffer, 'x', sizeof buffer);
    FormatVersionText(buffer, sizeof buffer, c.ms, c.ls);
    EXPECT_STREQ(buffer, c.text) << std::hex << c.ms << " " << c.ls;
  }
}

TEST(VersionText, OfTheRunningProgram) {
  // The old text makes a call that writes nothing show up as a failure.
  char buffer[kVersionTextBytes] = "stale";
  GetVersionText(buffer);
  EXPECT_STREQ(buffer, "Version " VOREL_VERSION_SHORT_TEXT);
}

TEST(VersionText, EmptyWithoutReadableVersionInformation) {
  char folder[MAX_PATH];
  ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
  char plain_file[MAX_PATH];
  // With 0 as the number, the function picks an unused name and creates the file, which
  // CreateFileA then empties and opens.
  ASSERT_NE(GetTempFileNameA(folder, "ver", 0, plain_file), 0u);
  HANDLE file =
      CreateFileA(plain_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // The 23 bytes leave out the terminator. The file begins with the signature of a program but has
  // no headers or resources behind it.
  WriteFile(file, "MZ not really a program", 23, &written, nullptr);
  // Closed before the test reads it: the handle shares nothing, so an open one would make the read
  // fail for the wrong reason.
  CloseHandle(file);
  // GetTempPathA ends its result with a backslash, so the name can follow directly.
  const std::string missing = std::string(folder) + "no-such-program.exe";

  for (const char* path : {static_cast<const char*>(plain_file), missing.c_str()}) {
    char buffer[kVersionTextBytes] = "stale";
    // Failure has to empty the buffer, not leave the old text in it.
    GetVersionTextOfFile(path, buffer);
    EXPECT_STREQ(buffer, "") << path;
  }
  DeleteFileA(plain_file);
}

// --- Resources ------------------------------------------------------------

const void* ResourceBytes(const char* type, int id, DWORD* size) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  // size is left as it was in this case, so callers check the pointer before they use it.
  if (found == nullptr) return nullptr;
  *size = SizeofResource(module, found);
  // Points into the loaded module, so the bytes are read-only, stay valid while the program runs
  // and are not freed.
  return LockResource(LoadResource(module, found));
}

// A name-or-ordinal field of a dialog template.
struct NameOrOrdinal {
  // Zero means that name applies. A default object is therefore an empty field, as the template
  // has for its menu and class.
  WORD ordinal = 0;  // nonzero: an ordinal
  std::u16string name;
  bool operator==(const NameOrOrdinal&) const = default;
};

// Moves one cursor through the template's 16-bit words. It keeps no length, so the caller must ask
// for the fields in the order the format has them.
class TemplateReader {
 public:
  explicit TemplateReader(const void* bytes) : at_(static_cast<const WORD*>(bytes)) {}
  WORD Word() { return *at_++; }
  DWORD Dword() {
    // Read in a statement of its own, because the order of two Word() calls within one expression
    // is not fixed and the halves could be swapped.
    const DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  std::u16string String() {
    std::u16string text;
    while (*at_ != 0) text.push_back(static_cast<char16_t>(*at_++));
    // Steps over the terminator, so that the next read starts at the following field.
    ++at_;
    return text;
  }
  NameOrOrdinal NameOrOrd() {
    NameOrOrdinal field;
    // 0xFFFF announces an ordinal in the next word. An empty field is a single zero word, which
    // String() consumes and returns as an empty name.
    if (*at_ == 0xFFFF) {
      ++at_;
      field.ordinal = Word();
    } else {
      field.name = String();
    }
    return field;
  }
  void AlignToDword() {
    // The cursor moves in steps of two bytes, so it is off by one word at most.
    if (reinterpret_cast<UINT_PTR>(at_) % 4 != 0) ++at_;
  }

 private:
  const WORD* at_;
};

TEST(AboutResources, DialogTemplateMatchesTheLayout) {
  DWORD size = 0;
  const void* bytes = ResourceBytes(MAKEINTRESOURCEA(5) /* RT_DIALOG */, IDD_ABOUTBOX, &size);
  ASSERT_NE(bytes, nullptr);
  // An extended template has 0xFFFF as its second word and other fields after it, so the reads
  // below would not fit it.
  ASSERT_NE(static_cast<const WORD*>(bytes)[1], 0xFFFF) << "an extended template";

  TemplateReader in(bytes);
  EXPECT_EQ(in.Dword(), static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(in.Dword(), 0u);
  const WORD count = in.Word();
  // The elements of a braced list are evaluated from left to right, so these are x, y, width and
  // height, in dialog units.
  const short frame[] = {in.Short(), in.Short(), in.Short(), in.Short()};
  EXPECT_EQ(std::vector<short>(frame, frame + 4), (std::vector<short>{0, 0, 187, 63}));
  EXPECT_EQ(in.NameOrOrd(), NameOrOrdinal{}) << "menu";
  EXPECT_EQ(in.NameOrOrd(), NameOrOrdinal{}) << "class";
  EXPECT_EQ(in.String(), u"Vorelについて");
  // The point size and face name are in the template because the style has DS_SETFONT.
  EXPECT_EQ(in.Word(), 9);
  EXPECT_EQ(in.String(), u"ＭＳ Ｐゴシック");

  // Predefined window classes are stored as ordinals, not as names.
  constexpr WORD kButton = 0x0080;
  constexpr WORD kStatic = 0x0082;
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  constexpr DWORD kText = kChild | WS_GROUP;
  constexpr DWORD kNoPrefix = kText | SS_LEFT | SS_NOPREFIX;
  struct Item {
    WORD id;
    WORD window_class;
    DWORD style;
    short x, y, cx, cy;
    NameOrOrdinal text;
  };
  // Kept in template order, which is also the order the controls are created in. The id 0xFFFF is
  // shared by the statics that no code looks up.
  const Item kItems[] = {
      {IDOK, kButton, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 143, 10, 36, 14, {0, u"OK"}},
      {0xFFFF, kStatic, kChild | SS_ICON, 12, 6, 20, 20, {IDR_MAINFRAME, u""}},
      {IDC_APP_NAME, kStatic, kText | SS_LEFT, 37, 9, 53, 8, {0, u"Vorel"}},
      {IDC_VERSION, kStatic, kNoPrefix, 93, 9, 46, 8, {0, u""}},
      {0xFFFF, kStatic, kText | SS_LEFT, 37, 20, 94, 8, {0, u"(C) 2026 Vorel project"}},
      {0xFFFF, kStatic, kText | SS_RIGHT, 9, 36, 27, 8, {0, u"Support :"}},
      {IDC_SUPPORT_URL, kStatic, kNoPrefix, 39, 36, 121, 8, {0, u"https://vorel.example.jp/"}},
      {0xFFFF, kStatic, kText | SS_RIGHT, 12, 46, 24, 8, {0, u"E-mail :"}},
      {IDC_SUPPORT_MAIL, kStatic, kNoPrefix, 39, 46, 64, 8, {0, u"vorel@example.jp"}},
  };
  // Fatal, since the loop takes its length from kItems and would otherwise read past the last
  // control in the template.
  ASSERT_EQ(count, std::size(kItems));
  for (const Item& want : kItems) {
    SCOPED_TRACE(testing::Message() << "control " << want.id << " at " << want.x << "," << want.y);
    // Each control starts on a four-byte boundary, while the strings before it may end between
    // two.
    in.AlignToDword();
    EXPECT_EQ(in.Dword(), want.style);
    EXPECT_EQ(in.Dword(), 0u) << "extended style";
    const short rect[] = {in.Short(), in.Short(), in.Short(), in.Short()};
    EXPECT_EQ(std::vector<short>(rect, rect + 4), (std::vector<short>{want.x, want.y, want.cx, want.cy}));
    EXPECT_EQ(in.Word(), want.id);
    EXPECT_EQ(in.NameOrOrd(), (NameOrOrdinal{want.window_class, u""}));
    EXPECT_EQ(in.NameOrOrd(), want.text);
    EXPECT_EQ(in.Word(), 0) << "creation data";
  }
}

TEST(AboutResources, Cursor107IsAMonochromeHandWithHotSpotAtTheFingerTip) {
  DWORD size = 0;
  const auto* group = static_cast<const WORD*>(
      ResourceBytes(MAKEINTRESOURCEA(12) /* RT_GROUP_CURSOR */, IDC_LINK_HAND, &size));
  ASSERT_NE(group, nullptr);
  // A directory header of 6 bytes and one entry of 14.
  ASSERT_GE(size, 6u + 14u);
  EXPECT_EQ(group[1], 2) << "cursor directory";
  ASSERT_EQ(group[2], 1) << "one image";
  const WORD* entry = group + 3;  // width, height (both masks), planes, bit count, bytes (2 words), id
  EXPECT_EQ(entry[0], 32);
  EXPECT_EQ(entry[1], 64);
  EXPECT_EQ(entry[3], 1);
  // Words 4 and 5 hold the byte count, so the id of the image resource is word 6.
  const WORD image_id = entry[6];

  const auto* image =
      static_cast<const BYTE*>(ResourceBytes(MAKEINTRESOURCEA(1) /* RT_CURSOR */, image_id, &size));
  ASSERT_NE(image, nullptr);
  // A cursor image starts with its hot spot, two words, and the bitmap header follows at offset 4.
  WORD hot_spot[2];
  std::memcpy(hot_spot, image, sizeof hot_spot);
  EXPECT_EQ(hot_spot[0], 13);
  EXPECT_EQ(hot_spot[1], 5);
  BITMAPINFOHEADER header;
  std::memcpy(&header, image + 4, sizeof header);
  EXPECT_EQ(header.biWidth, 32);
  // Twice the visible height, because the XOR and AND masks are stacked in one bitmap.
  EXPECT_EQ(header.biHeight, 64);
  EXPECT_EQ(header.biBitCount, 1);
  // 4 + 40 + 8 + 256 = 308 bytes: hot spot, header, two palette entries, and two masks of 32 rows
  // with 4 bytes each.
  ASSERT_EQ(size, 4 + sizeof header + 2 * 4 + 2 * 32 * 4);
  // The AND mask follows the XOR mask; rows bottom-up, 4 bytes each.  The hot
  // spot is drawn (AND bit clear), the corner is transparent (AND bit set).
  const BYTE* and_mask = image + 4 + sizeof header + 2 * 4 + 32 * 4;
  // For (13, 5) the row is 31 - 5 = 26 and the byte 26 * 4 + 1 = 105. The leftmost pixel is the
  // highest bit, so the shift is 7 - 5 = 2.
  auto transparent = [&](int x, int y) { return (and_mask[(31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1; };
  EXPECT_EQ(transparent(13, 5), 0);
  EXPECT_EQ(transparent(0, 0), 1);
  EXPECT_EQ(transparent(13, 4), 1) << "nothing above the finger tip";

  // Loads the same cursor through the system as well, so the hot spot parsed above is checked
  // against the one Windows reports.
  HCURSOR loaded = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_LINK_HAND));
  ASSERT_NE(loaded, nullptr);
  const POINT loaded_hot_spot = HotSpotOf(loaded);
  EXPECT_EQ(loaded_hot_spot.x, 13);
  EXPECT_EQ(loaded_hot_spot.y, 5);
}

}  // namespace
