// Dialog template 102 and its initialisation data, read back from this
// program's own resources and compared with the layout the dialog must have.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

// Reads the fields of a DLGTEMPLATEEX in order.
class TemplateReader {
 public:
  TemplateReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  template <class T>
  T Read() {
    T value{};
    if (at_ + sizeof(T) > size_) throw std::runtime_error("template ends early");
    std::memcpy(&value, data_ + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // A string of UTF-16 units up to its 0, as ANSI text.
  std::string ReadText() {
    std::wstring text;
    for (wchar_t unit; (unit = static_cast<wchar_t>(Read<WORD>())) != 0;) text += unit;
    if (text.empty()) return {};
    char ansi[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
    return ansi;
  }
  // A string or an ordinal (0xFFFF and a WORD); an ordinal reads as "#n".
  std::string ReadTextOrOrdinal() {
    WORD first = 0;
    std::memcpy(&first, data_ + at_, sizeof first);
    if (first == 0xFFFF) {
      Read<WORD>();
      return "#" + std::to_string(Read<WORD>());
    }
    return ReadText();
  }
  void AlignToDword() { at_ = (at_ + 3) & ~std::size_t{3}; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::vector<unsigned char> LoadResourceBytes(LPCSTR type, int id) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!found) return {};
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
  return std::vector<unsigned char>(data, data + SizeofResource(module, found));
}

// The predefined classes are stored as ordinals.
std::string ClassName(const std::string& stored) {
  if (stored == "#128") return "Button";
  if (stored == "#129") return "Edit";
  if (stored == "#130") return "Static";
  if (stored == "#133") return "ComboBox";
  return stored;
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kStatic = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kEdit = kChild | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;

struct ControlSpec {
  int id;
  const char* className;
  const char* text;
  short x, y, cx, cy;
  DWORD style;
};

// Template order, which is also the tab order.
const ControlSpec kControls[] = {
    {-1, "Static", "対象フォルダ", 7, 9, 39, 8, kStatic},
    {IDC_DIR, "Edit", "", 49, 7, 241, 14, kEdit},
    {IDC_BROWSE, "Button", "...", 295, 7, 12, 14, kPush},
    {-1, "Button", "番号による改名", 7, 29, 125, 46, kGroup},
    {IDC_NUMBERING, "Button", "単純連番", 13, 42, 43, 10, kCheck},
    {-1, "Static", "開始値", 59, 43, 22, 8, kStatic},
    {IDC_NUM_START, "Edit", "", 83, 41, 25, 14, kEdit},
    {IDC_NUM_ONLY, "Button", "番号のみ抽出", 13, 58, 57, 10, kCheck},
    {-1, "Button", "名前の修飾", 137, 29, 170, 80, kGroup},
    {IDC_NUM_FIX, "Button", "番号の整形", 143, 42, 50, 10, kCheck},
    {-1, "Static", "桁数", 197, 42, 15, 8, kStatic},
    {IDC_DIGITS, "ComboBox", "", 215, 39, 26, 76, kChild | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {IDC_SUB_STR, "Button", "部分変換", 143, 58, 43, 10, kCheck},
    {IDC_SUB_FROM, "Edit", "", 215, 56, 37, 14, kEdit},
    {-1, "Static", "=>", 255, 58, 8, 8, kStatic},
    {IDC_SUB_TO, "Edit", "", 264, 56, 37, 14, kEdit},
    {IDC_PREFIX, "Button", "プレフィックス付加", 143, 74, 69, 10, kCheck},
    {IDC_PRE_STR, "Edit", "", 215, 72, 86, 14, kEdit},
    {IDC_SUFFIX, "Button", "サフィックス付加", 143, 90, 64, 10, kCheck},
    {IDC_SUF_STR, "Edit", "", 215, 88, 86, 14, kEdit},
    {IDC_EXTENT, "Button", "拡張子変更", 7, 87, 48, 10, kCheck},
    {IDC_EXT_FROM, "Edit", "", 62, 85, 28, 14, kEdit},
    {-1, "Static", "=>", 93, 87, 8, 8, kStatic},
    {IDC_EXT_TO, "Edit", "", 102, 85, 28, 14, kEdit},
    // A virtual list: the rows live in the dialog.
    {IDC_FILES, "SysListView32", "", 7, 116, 300, 162,
     kChild | LVS_REPORT | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP},
    {IDC_STATUS, "Static", "", 7, 285, 156, 13, kStatic | SS_NOPREFIX},
    {IDC_RENAME_ALL, "Button", "フォルダ内のファイルの名前を一括変更する", 165, 284, 142, 14, kPush},
};

TEST(MainDialogTemplate, HeaderAndEveryControl) {
  const std::vector<unsigned char> bytes = LoadResourceBytes(RT_DIALOG, IDD_RENAME_DIALOG);
  ASSERT_FALSE(bytes.empty());
  TemplateReader reader(bytes.data(), bytes.size());

  EXPECT_EQ(reader.Read<WORD>(), 1) << "dialog version";
  ASSERT_EQ(reader.Read<WORD>(), 0xFFFF) << "an extended template";
  EXPECT_EQ(reader.Read<DWORD>(), 0u) << "help id";
  EXPECT_EQ(reader.Read<DWORD>(), static_cast<DWORD>(WS_EX_ACCEPTFILES | WS_EX_APPWINDOW));
  EXPECT_EQ(reader.Read<DWORD>(), static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                     DS_MODALFRAME | DS_CONTEXTHELP | DS_SETFONT));
  const WORD count = reader.Read<WORD>();
  EXPECT_EQ(reader.Read<short>(), 0);
  EXPECT_EQ(reader.Read<short>(), 0);
  EXPECT_EQ(reader.Read<short>(), 314);
  EXPECT_EQ(reader.Read<short>(), 305);
  EXPECT_EQ(reader.ReadTextOrOrdinal(), "") << "menu";
  EXPECT_EQ(reader.ReadTextOrOrdinal(), "") << "window class";
  EXPECT_EQ(reader.ReadText(), "Vorel");
  EXPECT_EQ(reader.Read<WORD>(), 9) << "point size";
  EXPECT_EQ(reader.Read<WORD>(), FW_NORMAL);
  EXPECT_EQ(reader.Read<BYTE>(), FALSE) << "italic";
  EXPECT_EQ(reader.Read<BYTE>(), DEFAULT_CHARSET);
  EXPECT_EQ(reader.ReadText(), "ＭＳ Ｐゴシック");

  ASSERT_EQ(count, std::size(kControls));
  for (const ControlSpec& expected : kControls) {
    reader.AlignToDword();
    SCOPED_TRACE(testing::Message() << "control " << expected.id << " " << expected.text);
    EXPECT_EQ(reader.Read<DWORD>(), 0u) << "help id";
    EXPECT_EQ(reader.Read<DWORD>(), 0u) << "extended style";
    EXPECT_EQ(reader.Read<DWORD>(), expected.style);
    EXPECT_EQ(reader.Read<short>(), expected.x);
    EXPECT_EQ(reader.Read<short>(), expected.y);
    EXPECT_EQ(reader.Read<short>(), expected.cx);
    EXPECT_EQ(reader.Read<short>(), expected.cy);
    EXPECT_EQ(static_cast<int>(reader.Read<DWORD>()), expected.id);
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassName(reader.ReadTextOrOrdinal()).c_str(),
                             -1, expected.className, -1),
              CSTR_EQUAL);
    EXPECT_EQ(reader.ReadTextOrOrdinal(), expected.text);
    const WORD extra = reader.Read<WORD>();
    EXPECT_EQ(extra, 0);
    for (WORD i = 0; i < extra; ++i) reader.Read<BYTE>();
  }
}

TEST(MainDialogTemplate, InitialisationDataAddsTheDigitItems) {
  const std::vector<unsigned char> bytes = LoadResourceBytes(MAKEINTRESOURCEA(240), IDD_RENAME_DIALOG);
  ASSERT_FALSE(bytes.empty());
  TemplateReader reader(bytes.data(), bytes.size());
  for (const char* item : {"1", "2", "3", "4", "5"}) {
    EXPECT_EQ(reader.Read<WORD>(), IDC_DIGITS);
    EXPECT_EQ(reader.Read<WORD>(), 0x0403) << "add a string to a combo box";
    ASSERT_EQ(reader.Read<DWORD>(), 2u);
    EXPECT_EQ(reader.Read<char>(), item[0]);
    EXPECT_EQ(reader.Read<char>(), '\0');
  }
  EXPECT_EQ(reader.Read<WORD>(), 0) << "the end mark";
}

TEST(MainDialogTemplate, IconHoldsTwo32PixelImagesOf16And256Colours) {
  const std::vector<unsigned char> group = LoadResourceBytes(RT_GROUP_ICON, IDR_MAINFRAME);
  ASSERT_GE(group.size(), 6u);
  TemplateReader reader(group.data(), group.size());
  EXPECT_EQ(reader.Read<WORD>(), 0);
  EXPECT_EQ(reader.Read<WORD>(), 1) << "icons";
  ASSERT_EQ(reader.Read<WORD>(), 2);
  std::vector<int> bitCounts;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(reader.Read<BYTE>(), 32) << "width";
    EXPECT_EQ(reader.Read<BYTE>(), 32) << "height";
    reader.Read<BYTE>();  // colour count
    reader.Read<BYTE>();
    reader.Read<WORD>();  // planes
    bitCounts.push_back(reader.Read<WORD>());
    reader.Read<DWORD>();  // bytes
    reader.Read<WORD>();   // image id
  }
  EXPECT_EQ(bitCounts, (std::vector<int>{4, 8}));
}

}  // namespace
