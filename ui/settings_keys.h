#pragma once

#include <windows.h>

#include "folder/file_order.h"
#include "res/resource.h"
#include "settings/settings_file.h"

// The sixteen keys of section "Settings", each tied to the control it is read
// into and written from.  Loading and saving both walk kSettingKeys, so a key
// cannot be loaded and forgotten on save.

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

enum class SettingKind {
  kText,       // the control's text
  kCheck,      // a check box's state, stored as an integer
  kSignedInt,  // the control's text read as a signed integer
};

struct SettingKey {
  const char* name;
  SettingKind kind;
  int controlId;
  const char* defaultText;  // kText
  int defaultValue;         // kCheck, kSignedInt
  DWORD readSize;           // kText: the buffer size the value is read with
  int group;                // load group, 0 .. kSettingGroupCount - 1
};

// Texts are written from a buffer of this size (at most 259 bytes).
inline constexpr DWORD kSettingTextSize = 260;
// ExtFrom alone is read back with a smaller buffer (at most 255 bytes).
inline constexpr DWORD kExtFromReadSize = 256;

inline constexpr int kSettingGroupCount = 8;

// In the order the keys are written, which is also the order they are loaded.
// Groups: 0 folder, 1 numbering, 2 number extraction, 3 number formatting,
// 4 replacement, 5 prefix, 6 suffix, 7 extension change.
inline constexpr SettingKey kSettingKeys[] = {
    {kKeyDir, SettingKind::kText, IDC_DIR, "", 0, kSettingTextSize, 0},
    {kKeyNumbering, SettingKind::kCheck, IDC_NUMBERING, nullptr, 0, 0, 1},
    {kKeyNumStart, SettingKind::kSignedInt, IDC_NUM_START, nullptr, 1, 0, 1},
    {kKeyNumOnly, SettingKind::kCheck, IDC_NUM_ONLY, nullptr, 0, 0, 2},
    {kKeyNumFix, SettingKind::kCheck, IDC_NUM_FIX, nullptr, 1, 0, 3},
    {kKeyFixDigits, SettingKind::kSignedInt, IDC_DIGITS, nullptr, 2, 0, 3},
    {kKeySubStr, SettingKind::kCheck, IDC_SUB_STR, nullptr, 0, 0, 4},
    {kKeySubFrom, SettingKind::kText, IDC_SUB_FROM, "", 0, kSettingTextSize, 4},
    {kKeySubTo, SettingKind::kText, IDC_SUB_TO, "", 0, kSettingTextSize, 4},
    {kKeyPrefix, SettingKind::kCheck, IDC_PREFIX, nullptr, 0, 0, 5},
    {kKeyPreStr, SettingKind::kText, IDC_PRE_STR, "", 0, kSettingTextSize, 5},
    {kKeySuffix, SettingKind::kCheck, IDC_SUFFIX, nullptr, 0, 0, 6},
    {kKeySufStr, SettingKind::kText, IDC_SUF_STR, "", 0, kSettingTextSize, 6},
    {kKeyExtent, SettingKind::kCheck, IDC_EXTENT, nullptr, 0, 0, 7},
    {kKeyExtFrom, SettingKind::kText, IDC_EXT_FROM, "", 0, kExtFromReadSize, 7},
    {kKeyExtTo, SettingKind::kText, IDC_EXT_TO, "", 0, kSettingTextSize, 7},
};

// Reads the keys of one group from section "Settings" into the controls of
// dialog: texts with SetDlgItemTextA, check boxes with CheckDlgButton, numbers
// with SetDlgItemInt as signed decimal.  The caller runs the group's control
// rule afterwards.
void LoadSettingsGroup(const CSettingsFile& settings, HWND dialog, int group);

// Writes all sixteen keys from the controls of dialog, in table order; every
// key is attempted whatever became of the writes before it.  Returns the number
// of writes that failed.
int SaveSettings(CSettingsFile& settings, HWND dialog);

// The order of the file list, in section "Settings" beside the keys of the
// controls: it belongs to no control.  Stored as a word; a missing key or a
// word of no order means byte order.
inline constexpr char kKeyFileOrder[] = "FileOrder";

FileOrder LoadFileOrder(const CSettingsFile& settings);
// Nonzero when the write FAILED.
BOOL SaveFileOrder(CSettingsFile& settings, FileOrder order);
