#include "ui/settings_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/settings/settings_test_support.h"

namespace {

using settings_test::ImmutableFile;
using settings_test::ProfileWriteSpy;
using settings_test::ReadBytes;
using settings_test::ReadIni;
using settings_test::SettingsAt;
using settings_test::TempFolder;
using settings_test::WriteBytes;

enum class ControlClass : WORD { kButton = 0x0080, kEdit = 0x0081, kComboBox = 0x0085 };

struct Control {
  int id;
  ControlClass controlClass;
};

// The controls the settings feed, as the main dialog has them.
const Control kControls[] = {
    {IDC_DIR, ControlClass::kEdit},       {IDC_NUMBERING, ControlClass::kButton},
    {IDC_NUM_START, ControlClass::kEdit}, {IDC_NUM_ONLY, ControlClass::kButton},
    {IDC_NUM_FIX, ControlClass::kButton}, {IDC_DIGITS, ControlClass::kComboBox},
    {IDC_SUB_STR, ControlClass::kButton}, {IDC_SUB_FROM, ControlClass::kEdit},
    {IDC_SUB_TO, ControlClass::kEdit},    {IDC_PREFIX, ControlClass::kButton},
    {IDC_PRE_STR, ControlClass::kEdit},   {IDC_SUFFIX, ControlClass::kButton},
    {IDC_SUF_STR, ControlClass::kEdit},   {IDC_EXTENT, ControlClass::kButton},
    {IDC_EXT_FROM, ControlClass::kEdit},  {IDC_EXT_TO, ControlClass::kEdit},
};

bool IsCheckBox(int id) {
  for (const Control& control : kControls)
    if (control.id == id) return control.controlClass == ControlClass::kButton;
  return false;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A hidden modeless dialog built from a template in memory, holding an edit
// field, check box or drop-down for each id of kControls; with `unicode`,
// controls that hold any text (as the folder field will).
class ControlsDialog {
 public:
  explicit ControlsDialog(bool unicode = false) {
    std::vector<WORD> words;
    auto align = [&words] {
      if (words.size() % 2) words.push_back(0);
    };
    auto put = [&words](const void* data, size_t size) {
      const WORD* from = static_cast<const WORD*>(data);
      words.insert(words.end(), from, from + size / sizeof(WORD));
    };
    const DLGTEMPLATE dialog{WS_POPUP, 0, static_cast<WORD>(std::size(kControls)), 0, 0, 300, 400};
    put(&dialog, sizeof dialog);
    words.insert(words.end(), {0, 0, 0});  // no menu, default class, no title
    short y = 0;
    for (const Control& control : kControls) {
      align();
      DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
      switch (control.controlClass) {
        case ControlClass::kButton:
          style |= BS_AUTOCHECKBOX;
          break;
        case ControlClass::kEdit:
          style |= ES_AUTOHSCROLL | WS_BORDER;
          break;
        case ControlClass::kComboBox:
          style |= CBS_DROPDOWN | WS_VSCROLL;
          break;
      }
      // A drop-down's height includes its list.
      const short height = control.controlClass == ControlClass::kComboBox ? 80 : 12;
      const DLGITEMTEMPLATE item{style, 0, 0, y, 200, height, static_cast<WORD>(control.id)};
      put(&item, sizeof item);
      words.insert(words.end(),
                   {0xFFFF, static_cast<WORD>(control.controlClass), 0, 0});  // no title, no data
      y = static_cast<short>(y + 14);
    }
    const auto* dialogTemplate = reinterpret_cast<DLGTEMPLATE*>(words.data());
    window_ = unicode ? CreateDialogIndirectParamW(GetModuleHandleA(nullptr), dialogTemplate, nullptr,
                                                   PlainDialogProc, 0)
                      : CreateDialogIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate, nullptr,
                                                   PlainDialogProc, 0);
  }
  ~ControlsDialog() {
    if (window_) DestroyWindow(window_);
  }
  ControlsDialog(const ControlsDialog&) = delete;
  ControlsDialog& operator=(const ControlsDialog&) = delete;

  HWND Window() const { return window_; }

  // A check box's state as "0"/"1", any other control's text.
  std::string Value(int id) const {
    if (IsCheckBox(id)) return std::to_string(IsDlgButtonChecked(window_, id));
    char text[1024] = "";
    GetDlgItemTextA(window_, id, text, sizeof text);
    return text;
  }
  void SetValue(int id, const std::string& value) const {
    if (IsCheckBox(id))
      CheckDlgButton(window_, id, static_cast<UINT>(std::stoi(value)));
    else
      SetDlgItemTextA(window_, id, value.c_str());
  }

  std::u16string WideValue(int id) const {
    std::wstring text(4096, L'\0');
    text.resize(
        static_cast<std::size_t>(GetDlgItemTextW(window_, id, text.data(), static_cast<int>(text.size()))));
    return std::u16string(text.begin(), text.end());
  }

  // Every group in order; the list's order into `order`, the switch of shots
  // into `shots`.  Returns the first key refused.
  const char* LoadAll(const CSettingsFile& settings, FileOrder* order = nullptr,
                      bool* shots = nullptr) const {
    SettingsPlace place{window_, order, shots};
    for (int group = 0; group < kSettingGroupCount; ++group)
      LoadSettingsGroup(settings, place, static_cast<SettingGroup>(group));
    return place.refused;
  }

 private:
  HWND window_ = nullptr;
};

struct KeyValue {
  int id;
  const char* key;
  const char* value;
};

// Every control at a value other than its default.
const KeyValue kChanged[] = {
    {IDC_DIR, "Dir", "C:\\写真\\表示"}, {IDC_NUMBERING, "Numbering", "1"}, {IDC_NUM_START, "NumStart", "-5"},
    {IDC_NUM_ONLY, "NumOnly", "1"},     {IDC_NUM_FIX, "NumFix", "0"},      {IDC_DIGITS, "FixDigits", "4"},
    {IDC_SUB_STR, "SubStr", "1"},       {IDC_SUB_FROM, "SubFrom", "IMG_"}, {IDC_SUB_TO, "SubTo", "写真_"},
    {IDC_PREFIX, "Prefix", "1"},        {IDC_PRE_STR, "PreStr", "pre-"},   {IDC_SUFFIX, "Suffix", "1"},
    {IDC_SUF_STR, "SufStr", "-suf"},    {IDC_EXTENT, "Extent", "1"},       {IDC_EXT_FROM, "ExtFrom", "jpeg"},
    {IDC_EXT_TO, "ExtTo", "jpg"},
};

// The sixteen keys of the controls, then the list's order and the switch of
// shots.
std::string SettingsText(const KeyValue (&values)[16], const char* order = "Bytes", const char* shots = "0") {
  std::string text = "[Settings]\r\n";
  for (const KeyValue& v : values) text += std::string(v.key) + "=" + v.value + "\r\n";
  return text + "FileOrder=" + order + "\r\nShotsTogether=" + shots + "\r\n";
}

class SettingsKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(blank_.Window(), nullptr) << "cannot create the test dialog: " << GetLastError();
  }
  std::string IniPath() const { return folder_.Path() + "\\Vorel.ini"; }

  TempFolder folder_;
  ControlsDialog blank_;
};

TEST_F(SettingsKeysTest, NoFileLoadsTheDefaults) {
  const KeyValue kDefaults[] = {
      {IDC_DIR, "Dir", ""},           {IDC_NUMBERING, "Numbering", "0"}, {IDC_NUM_START, "NumStart", "1"},
      {IDC_NUM_ONLY, "NumOnly", "0"}, {IDC_NUM_FIX, "NumFix", "1"},      {IDC_DIGITS, "FixDigits", "2"},
      {IDC_SUB_STR, "SubStr", "0"},   {IDC_SUB_FROM, "SubFrom", ""},     {IDC_SUB_TO, "SubTo", ""},
      {IDC_PREFIX, "Prefix", "0"},    {IDC_PRE_STR, "PreStr", ""},       {IDC_SUFFIX, "Suffix", "0"},
      {IDC_SUF_STR, "SufStr", ""},    {IDC_EXTENT, "Extent", "0"},       {IDC_EXT_FROM, "ExtFrom", ""},
      {IDC_EXT_TO, "ExtTo", ""},
  };
  // Start from values that differ from every default.
  for (const KeyValue& v : kChanged) blank_.SetValue(v.id, v.value);
  blank_.SetValue(IDC_NUM_FIX, "0");
  const CSettingsFile settings = SettingsAt(IniPath());
  blank_.LoadAll(settings);
  for (const KeyValue& v : kDefaults) EXPECT_EQ(blank_.Value(v.id), v.value) << v.key;
  EXPECT_EQ(ReadBytes(IniPath()), "<missing>");
}

TEST_F(SettingsKeysTest, RoundTripOfEveryKeyInOrder) {
  ControlsDialog saved;
  for (const KeyValue& v : kChanged) saved.SetValue(v.id, v.value);
  CSettingsFile settings = SettingsAt(IniPath());
  EXPECT_EQ(SaveSettings(settings, saved.Window(), FileOrder::kShootingTimeDescending, true), 0);
  EXPECT_EQ(ReadIni(IniPath()), SettingsText(kChanged, "-Shot", "1"));

  FileOrder order = FileOrder::kBytes;
  bool shots = false;
  blank_.LoadAll(SettingsAt(IniPath()), &order, &shots);
  for (const KeyValue& v : kChanged) EXPECT_EQ(blank_.Value(v.id), v.value) << v.key;
  EXPECT_EQ(order, FileOrder::kShootingTimeDescending);
  EXPECT_TRUE(shots);
}

TEST_F(SettingsKeysTest, EachGroupLoadsOnlyItsOwnControls) {
  const std::vector<int> kGroups[kSettingGroupCount] = {
      {IDC_DIR},
      {IDC_NUMBERING, IDC_NUM_START},
      {IDC_NUM_ONLY},
      {IDC_NUM_FIX, IDC_DIGITS},
      {IDC_SUB_STR, IDC_SUB_FROM, IDC_SUB_TO},
      {IDC_PREFIX, IDC_PRE_STR},
      {IDC_SUFFIX, IDC_SUF_STR},
      {IDC_EXTENT, IDC_EXT_FROM, IDC_EXT_TO},
      {},  // the list's order and the switch of shots alone
  };
  // Stored values that all differ from a new dialog's empty texts and clear ticks.
  KeyValue stored[16];
  std::copy(std::begin(kChanged), std::end(kChanged), stored);
  stored[4].value = "1";  // NumFix
  WriteBytes(IniPath(), SettingsText(stored, "Time", "1"));
  const CSettingsFile settings = SettingsAt(IniPath());

  for (int group = 0; group < kSettingGroupCount; ++group) {
    ControlsDialog dialog;
    FileOrder order = FileOrder::kBytes;
    bool shots = false;
    SettingsPlace place{dialog.Window(), &order, &shots};
    LoadSettingsGroup(settings, place, static_cast<SettingGroup>(group));
    const bool listGroup = static_cast<SettingGroup>(group) == SettingGroup::kListOrder;
    EXPECT_EQ(order, listGroup ? FileOrder::kTimeAscending : FileOrder::kBytes) << "group " << group;
    EXPECT_EQ(shots, listGroup) << "group " << group;
    for (const KeyValue& v : stored) {
      const bool inGroup =
          std::find(kGroups[group].begin(), kGroups[group].end(), v.id) != kGroups[group].end();
      const std::string blank = IsCheckBox(v.id) ? "0" : "";
      EXPECT_EQ(dialog.Value(v.id), inGroup ? v.value : blank) << "group " << group << ", " << v.key;
    }
  }
}

// Texts are saved whole, however long (a folder text past the field's 259
// bytes, one past what ExtFrom's rule takes) and come back whole; numbers
// that are no numbers are saved as 0.
TEST_F(SettingsKeysTest, TextsAndNumbersAtTheirLimits) {
  const std::string k300(300, 'a');
  struct Case {
    int id;
    std::string text;
    const char* key;
    std::string stored;
  };
  const Case kCases[] = {
      {IDC_DIR, k300, "Dir", k300},
      {IDC_DIR, "C:\\" + std::string(256, 'd'), "Dir", "C:\\" + std::string(256, 'd')},
      {IDC_SUB_FROM, k300, "SubFrom", k300},
      {IDC_EXT_FROM, k300, "ExtFrom", k300},
      {IDC_PRE_STR, " blank ", "PreStr", "\" blank \""},
      {IDC_NUM_START, "", "NumStart", "0"},
      {IDC_DIGITS, "", "FixDigits", "0"},
      {IDC_NUM_START, "abc", "NumStart", "0"},
      {IDC_NUM_START, "-2147483648", "NumStart", "-2147483648"},
      {IDC_DIGITS, "-3", "FixDigits", "-3"},
  };
  ControlsDialog saved;
  for (const Case& c : kCases) {
    saved.SetValue(c.id, c.text);
    CSettingsFile settings = SettingsAt(IniPath());
    EXPECT_EQ(SaveSettings(settings, saved.Window(), FileOrder::kBytes, false), 0);
    const std::string line = "\r\n" + std::string(c.key) + "=" + c.stored + "\r\n";
    EXPECT_NE(ReadIni(IniPath()).find(line), std::string::npos) << c.key << " " << c.text;
    EXPECT_EQ(blank_.LoadAll(settings), nullptr);
    const std::string loaded = c.text.empty() || c.text == "abc" ? "0" : c.text;
    EXPECT_EQ(blank_.Value(c.id), loaded) << c.key << " " << c.text;
  }
}

// A text too long to take is never cut: its control keeps its default, the
// first such key of the load is named, and every other key loads.
TEST_F(SettingsKeysTest, ATextTooLongToTakeIsRefusedAndNamed) {
  const std::string beyond(CSettingsFile::kMaxTextUnits + 1, 'x');
  WriteBytes(IniPath(), "[Settings]\r\nDir=" + beyond + "\r\nSubFrom=" + beyond +
                            "\r\nSubTo=kept\r\nPreStr=" + beyond + "\r\nFileOrder=" + beyond + "\r\n");
  for (const KeyValue& v : kChanged) blank_.SetValue(v.id, v.value);
  FileOrder order = FileOrder::kTimeAscending;
  EXPECT_STREQ(blank_.LoadAll(SettingsAt(IniPath()), &order), "Dir");
  EXPECT_EQ(blank_.Value(IDC_DIR), "");
  EXPECT_EQ(blank_.Value(IDC_SUB_FROM), "");
  EXPECT_EQ(blank_.Value(IDC_PRE_STR), "");
  EXPECT_EQ(blank_.Value(IDC_SUB_TO), "kept");
  EXPECT_EQ(order, FileOrder::kBytes) << "a word of no order";

  WriteBytes(IniPath(), "[Settings]\r\nDir=C:\\x\r\nExtTo=" + beyond + "\r\n");
  EXPECT_STREQ(blank_.LoadAll(SettingsAt(IniPath())), "ExtTo");
  EXPECT_EQ(blank_.Value(IDC_DIR), "C:\\x");
}

// Through controls that hold any text, every text key comes back exactly,
// also where the code page has no such characters.
TEST_F(SettingsKeysTest, TextsOutsideTheCodePageComeBackExactly) {
  const std::u16string kTexts[] = {
      u"C:\\Users\\Zoë\\사진\\\U00010428", u"café", u"\U0001E922", u" Ωmega ", u"ж", u"x\u00A0", u"\"q\""};
  const int kIds[] = {IDC_DIR, IDC_SUB_FROM, IDC_SUB_TO, IDC_PRE_STR, IDC_SUF_STR, IDC_EXT_FROM, IDC_EXT_TO};
  ControlsDialog saved(true), loaded(true);
  ASSERT_NE(loaded.Window(), nullptr);
  for (std::size_t i = 0; i < std::size(kIds); ++i)
    SetDlgItemTextW(saved.Window(), kIds[i], reinterpret_cast<const wchar_t*>(kTexts[i].c_str()));
  CSettingsFile settings = SettingsAt(IniPath());
  ASSERT_EQ(SaveSettings(settings, saved.Window(), FileOrder::kBytes, false), 0);
  EXPECT_EQ(loaded.LoadAll(SettingsAt(IniPath())), nullptr);
  for (std::size_t i = 0; i < std::size(kIds); ++i)
    EXPECT_EQ(loaded.WideValue(kIds[i]), kTexts[i]) << kIds[i];
}

TEST_F(SettingsKeysTest, EveryKeyIsWrittenWhateverTheWritesBefore) {
  std::vector<std::string> allKeys;
  for (const KeyValue& v : kChanged) allKeys.push_back(v.key);
  allKeys.push_back(kKeyFileOrder);
  allKeys.push_back(kKeyShotsTogether);
  for (int failAt : {1, 8, 16, 17, 18}) {
    DeleteFileA(IniPath().c_str());
    ControlsDialog saved;
    for (const KeyValue& v : kChanged) saved.SetValue(v.id, v.value);
    CSettingsFile settings = SettingsAt(IniPath());
    int failures = 0;
    std::vector<std::string> keys;
    {
      ProfileWriteSpy spy(failAt);
      ASSERT_TRUE(spy.Installed());
      failures = SaveSettings(settings, saved.Window(), FileOrder::kBytes, true);
      keys = spy.Keys();
    }
    EXPECT_EQ(failures, 1) << failAt;
    EXPECT_EQ(keys, allKeys) << failAt;
    std::string expected = "[Settings]\r\n";
    for (int i = 0; i < 16; ++i)
      if (i != failAt - 1) expected += std::string(kChanged[i].key) + "=" + kChanged[i].value + "\r\n";
    if (failAt != 17) expected += "FileOrder=Bytes\r\n";
    if (failAt != 18) expected += "ShotsTogether=1\r\n";
    EXPECT_EQ(ReadIni(IniPath()), expected) << failAt;
  }
}

TEST_F(SettingsKeysTest, UnwritableFileLosesTheSettingsSilently) {
  const std::string content = "[Settings]\r\nDir=C:\\old\r\n";
  WriteBytes(IniPath(), content);
  ImmutableFile immutable(IniPath());
  if (!immutable.Made()) GTEST_SKIP() << "cannot make the settings file unwritable: chattr +i is unavailable";

  for (const KeyValue& v : kChanged) blank_.SetValue(v.id, v.value);
  CSettingsFile settings = SettingsAt(IniPath());
  EXPECT_EQ(SaveSettings(settings, blank_.Window(), FileOrder::kBytes, false), 18);
  EXPECT_EQ(ReadBytes(IniPath()), content);
}

// The order of the list is a key of its own; what is not an order's word
// gives byte order, and every order comes back as it was saved.
TEST_F(SettingsKeysTest, FileOrderKey) {
  struct Case {
    const char* file;  // the settings file's text; nullptr for no file
    FileOrder loaded;
  };
  const Case kCases[] = {
      {nullptr, FileOrder::kBytes},
      {"[Settings]\r\nDir=C:\\x\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder=\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder=Name\r\n", FileOrder::kNameAscending},
      {"[Settings]\r\nFileOrder=-Name\r\n", FileOrder::kNameDescending},
      {"[Settings]\r\nFileOrder=Time\r\n", FileOrder::kTimeAscending},
      {"[Settings]\r\nFileOrder=-Time\r\n", FileOrder::kTimeDescending},
      {"[Settings]\r\nFileOrder=Shot\r\n", FileOrder::kShootingTimeAscending},
      {"[Settings]\r\nFileOrder=-Shot\r\n", FileOrder::kShootingTimeDescending},
      {"[Settings]\r\nFileOrder=shot\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder=--Shot\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder= \"Time\" \r\n", FileOrder::kTimeAscending},
      {"[Settings]\r\nFileOrder=name\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder=2\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder=Names\r\n", FileOrder::kBytes},
      {"[Settings]\r\nFileOrder=-NameTime-NameTime\r\n", FileOrder::kBytes},
      {"[Window]\r\nFileOrder=Name\r\n", FileOrder::kBytes},
  };
  for (const Case& c : kCases) {
    DeleteFileA(IniPath().c_str());
    if (c.file) WriteBytes(IniPath(), c.file);
    EXPECT_EQ(LoadFileOrder(SettingsAt(IniPath())), c.loaded) << (c.file ? c.file : "no file");
  }
  for (FileOrder order : {FileOrder::kNameAscending, FileOrder::kNameDescending, FileOrder::kTimeAscending,
                          FileOrder::kTimeDescending, FileOrder::kShootingTimeAscending,
                          FileOrder::kShootingTimeDescending, FileOrder::kBytes}) {
    DeleteFileA(IniPath().c_str());
    CSettingsFile settings = SettingsAt(IniPath());
    EXPECT_EQ(SaveFileOrder(settings, order), FALSE);
    EXPECT_EQ(LoadFileOrder(settings), order);
    EXPECT_EQ(ReadIni(IniPath()).rfind("[Settings]\r\nFileOrder=", 0), 0u) << ReadIni(IniPath());
  }
}

// The switch of shots is a key of its own: off without it, on for any
// number but 0, and saved as 1 or 0.
TEST_F(SettingsKeysTest, ShotsTogetherKey) {
  struct Case {
    const char* file;  // nullptr for no file
    bool loaded;
  };
  const Case kCases[] = {
      {nullptr, false},
      {"[Settings]\r\nDir=C:\\x\r\n", false},
      {"[Settings]\r\nShotsTogether=1\r\n", true},
      {"[Settings]\r\nShotsTogether=0\r\n", false},
      {"[Settings]\r\nShotsTogether=2\r\n", true},
      {"[Settings]\r\nShotsTogether=yes\r\n", false},
      {"[Window]\r\nShotsTogether=1\r\n", false},
  };
  for (const Case& c : kCases) {
    DeleteFileA(IniPath().c_str());
    if (c.file) WriteBytes(IniPath(), c.file);
    bool shots = !c.loaded;
    blank_.LoadAll(SettingsAt(IniPath()), nullptr, &shots);
    EXPECT_EQ(shots, c.loaded) << (c.file ? c.file : "no file");
  }
  for (const bool on : {true, false}) {
    DeleteFileA(IniPath().c_str());
    CSettingsFile settings = SettingsAt(IniPath());
    ASSERT_EQ(SaveSettings(settings, blank_.Window(), FileOrder::kBytes, on), 0);
    EXPECT_NE(ReadIni(IniPath()).find(on ? "\r\nShotsTogether=1\r\n" : "\r\nShotsTogether=0\r\n"),
              std::string::npos);
    bool shots = !on;
    blank_.LoadAll(settings, nullptr, &shots);
    EXPECT_EQ(shots, on);
  }
}

}  // namespace
