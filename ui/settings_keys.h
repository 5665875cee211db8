#pragma once

#include <windows.h>

#include "folder/file_order.h"
#include "res/resource.h"
#include "settings/settings_file.h"

// The keys of section "Settings": the sixteen tied to the control each is read
// into and written from, and the list's order and the switch of shots, which
// belong to no control.
// Loading and saving both walk kSettingKeys, so a key cannot be loaded and
// forgotten on save.

inline constexpr char kKeyDir[] = "Dir";
inline constexpr char kKeyNumbering[] = "Numbering";
inline constexpr char kKeyNumStart[] = "NumStart";
inline constexpr char kKeyNumOnly[] = "NumOnly";
inline constexpr char kKeyNumFix[] = "NumFix";
inline constexpr char kKeyFixDigits[] = "FixDigits";
inline constexpr char kKeySubStr[] = "SubStr";
inline constexpr char kKeySubFrom[] = "SubFrom";
inline constexpr char kKeySubTo[] = "SubTo";
inline constexpr char kKeyPrefix[] = "Prefix";
inline constexpr char kKeyPreStr[] = "PreStr";
inline constexpr char kKeySuffix[] = "Suffix";
inline constexpr char kKeySufStr[] = "SufStr";
inline constexpr char kKeyExtent[] = "Extent";
inline constexpr char kKeyExtFrom[] = "ExtFrom";
inline constexpr char kKeyExtTo[] = "ExtTo";

// The order of the list, in section "Settings" beside the keys of the
// controls.  Stored as a word; a missing key or a word of no order means
// byte order.
inline constexpr char kKeyFileOrder[] = "FileOrder";
// Whether the files of one shot are kept together under one number (the
// switch in the menus): 1 or 0; missing means off.
inline constexpr char kKeyShotsTogether[] = "ShotsTogether";

enum class SettingKind {
  kText,           // the control's text
  kCheck,          // a check box's state, stored as an integer
  kSignedInt,      // the control's text read as a signed integer
  kFileOrder,      // the list's order, as a word (no control)
  kShotsTogether,  // the switch of shots, as an integer (no control)
};

// The groups the keys are loaded in, in this order; each but the folder and
// the list's order (with the switch of shots) is followed by its rule's handler, which makes the
// enabled states of its controls match what was loaded.
enum class SettingGroup {
  kFolder,
  kNumbering,
  kNumOnly,
  kNumFix,
  kSubStr,
  kPrefix,
  kSuffix,
  kExtent,
  kListOrder,
};
inline constexpr int kSettingGroupCount = static_cast<int>(SettingGroup::kListOrder) + 1;

struct SettingKey {
  const char* name;
  SettingKind kind;
  int controlId;                // 0 for kFileOrder and kShotsTogether
  const char16_t* defaultText;  // kText
  int defaultValue;             // kCheck, kSignedInt
  SettingGroup group;
};

// In the order the keys are written, which is also the order they are loaded.
inline constexpr SettingKey kSettingKeys[] = {
    {kKeyDir, SettingKind::kText, IDC_DIR, u"", 0, SettingGroup::kFolder},
    {kKeyNumbering, SettingKind::kCheck, IDC_NUMBERING, nullptr, 0, SettingGroup::kNumbering},
    {kKeyNumStart, SettingKind::kSignedInt, IDC_NUM_START, nullptr, 1, SettingGroup::kNumbering},
    {kKeyNumOnly, SettingKind::kCheck, IDC_NUM_ONLY, nullptr, 0, SettingGroup::kNumOnly},
    {kKeyNumFix, SettingKind::kCheck, IDC_NUM_FIX, nullptr, 1, SettingGroup::kNumFix},
    {kKeyFixDigits, SettingKind::kSignedInt, IDC_DIGITS, nullptr, 2, SettingGroup::kNumFix},
    {kKeySubStr, SettingKind::kCheck, IDC_SUB_STR, nullptr, 0, SettingGroup::kSubStr},
    {kKeySubFrom, SettingKind::kText, IDC_SUB_FROM, u"", 0, SettingGroup::kSubStr},
    {kKeySubTo, SettingKind::kText, IDC_SUB_TO, u"", 0, SettingGroup::kSubStr},
    {kKeyPrefix, SettingKind::kCheck, IDC_PREFIX, nullptr, 0, SettingGroup::kPrefix},
    {kKeyPreStr, SettingKind::kText, IDC_PRE_STR, u"", 0, SettingGroup::kPrefix},
    {kKeySuffix, SettingKind::kCheck, IDC_SUFFIX, nullptr, 0, SettingGroup::kSuffix},
    {kKeySufStr, SettingKind::kText, IDC_SUF_STR, u"", 0, SettingGroup::kSuffix},
    {kKeyExtent, SettingKind::kCheck, IDC_EXTENT, nullptr, 0, SettingGroup::kExtent},
    {kKeyExtFrom, SettingKind::kText, IDC_EXT_FROM, u"", 0, SettingGroup::kExtent},
    {kKeyExtTo, SettingKind::kText, IDC_EXT_TO, u"", 0, SettingGroup::kExtent},
    {kKeyFileOrder, SettingKind::kFileOrder, 0, nullptr, 0, SettingGroup::kListOrder},
    {kKeyShotsTogether, SettingKind::kShotsTogether, 0, nullptr, 0, SettingGroup::kListOrder},
};

// What the keys are read into and written from: the dialog's controls, the
// list's order and the switch of shots.
struct SettingsPlace {
  HWND dialog;
  FileOrder* order;
  bool* shotsTogether = nullptr;
  // The first text key of the load whose value was too long to take (its
  // control keeps its default); nullptr while there is none.
  const char* refused = nullptr;
};

// Reads the keys of one group from section "Settings" into their place:
// texts whole with SetDlgItemTextW, check boxes with CheckDlgButton, numbers
// with SetDlgItemInt as signed decimal, the order as its word, the switch of
// shots as on for any value but 0.  A text
// longer than CSettingsFile::kMaxTextUnits is never cut: its control gets
// the default, and the key goes into place.refused.  The caller runs the
// group's control rule afterwards.
void LoadSettingsGroup(const CSettingsFile& settings, SettingsPlace& place, SettingGroup group);

// Writes every key from its place, in table order; every key is attempted
// whatever became of the writes before it.  A control's text is written
// whole, or not at all (CSettingsFile::WriteText).  Returns the number of
// writes that failed.
int SaveSettings(CSettingsFile& settings, HWND dialog, FileOrder order, bool shotsTogether);

// The list's order alone, as the table's kFileOrder key holds it.
FileOrder LoadFileOrder(const CSettingsFile& settings);
// Nonzero when the write FAILED.
BOOL SaveFileOrder(CSettingsFile& settings, FileOrder order);
