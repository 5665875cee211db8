#include "ui/settings_keys.h"

#include <string>

#include "ui/win32_text.h"

void LoadSettingsGroup(const CSettingsFile& settings, SettingsPlace& place, SettingGroup group) {
  std::u16string text;
  HWND dialog = place.dialog;
  for (const SettingKey& key : kSettingKeys) {
    if (key.group != group) continue;
    switch (key.kind) {
      case SettingKind::kFileOrder:
        if (place.order) *place.order = LoadFileOrder(settings);
        break;
      case SettingKind::kShotsTogether:
        if (place.shotsTogether)
          *place.shotsTogether = settings.GetInt(kSettingsSection, key.name, key.defaultValue) != 0;
        break;
      case SettingKind::kText:
        if (!settings.GetText(kSettingsSection, key.name, key.defaultText, text) && !place.refused)
          place.refused = key.name;
        SetDlgItemTextW(dialog, key.controlId, WideChars(text));
        break;
      case SettingKind::kCheck:
        CheckDlgButton(dialog, key.controlId,
                       static_cast<UINT>(settings.GetInt(kSettingsSection, key.name, key.defaultValue)));
        break;
      case SettingKind::kSignedInt:
        SetDlgItemInt(dialog, key.controlId,
                      static_cast<UINT>(settings.GetInt(kSettingsSection, key.name, key.defaultValue)), TRUE);
        break;
    }
  }
}

int SaveSettings(CSettingsFile& settings, HWND dialog, FileOrder order, bool shotsTogether) {
  int failures = 0;
  for (const SettingKey& key : kSettingKeys) {
    BOOL failed = FALSE;
    switch (key.kind) {
      case SettingKind::kFileOrder:
        failed = SaveFileOrder(settings, order);
        break;
      case SettingKind::kShotsTogether:
        failed = settings.WriteInt(kSettingsSection, key.name, shotsTogether ? 1 : 0);
        break;
      case SettingKind::kText:
        failed =
            settings.WriteText(kSettingsSection, key.name, WideWindowText(GetDlgItem(dialog, key.controlId)));
        break;
      case SettingKind::kCheck:
        failed = settings.WriteInt(kSettingsSection, key.name,
                                   static_cast<int>(IsDlgButtonChecked(dialog, key.controlId)));
        break;
      case SettingKind::kSignedInt:
        failed = settings.WriteInt(kSettingsSection, key.name,
                                   static_cast<int>(GetDlgItemInt(dialog, key.controlId, nullptr, TRUE)));
        break;
    }
    if (failed) ++failures;
  }
  return failures;
}

// A word longer than any order's is no order's word.
FileOrder LoadFileOrder(const CSettingsFile& settings) {
  std::u16string word;
  if (!settings.GetText(kSettingsSection, kKeyFileOrder, u"", word, kLongestFileOrderWord))
    return FileOrder::kBytes;
  return FileOrderFromWord(word);
}

BOOL SaveFileOrder(CSettingsFile& settings, FileOrder order) {
  return settings.WriteText(kSettingsSection, kKeyFileOrder, FileOrderWord(order));
}
