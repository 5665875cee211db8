#pragma once

#include <windows.h>

#include "session/setting_keys.h"
#include "settings/settings_file.h"

// The settings keys read into and written from the dialog's controls.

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
