/*
 * Carries the settings between the settings file and the dialog by walking kSettingKeys, where
 * each key's kind picks the Win32 call. Loading takes one group per call so the caller can act
 * between groups, while saving goes through the whole table at once. The list's order has no
 * control and is stored as a word. Compile-time checks hold the table to the buffer size and group
 * order the loops rely on.
 */
#include "ui/settings_keys.h"

#include <cstring>

namespace {

constexpr bool TextsFitTheBuffer() {
  for (const SettingKey& key : kSettingKeys)
    if (key.kind == SettingKind::kText && (key.readSize == 0 || key.readSize > kSettingTextSize))
      return false;
  return true;
}
static_assert(TextsFitTheBuffer(), "a text key's read size exceeds the load buffer");

// Groups come one after the other, each key of a group beside the others, so
// that loading them in order loads the keys in the order they are written.
constexpr bool GroupsInOrder() {
  int group = 0;
  for (const SettingKey& key : kSettingKeys) {
    const int next = static_cast<int>(key.group);
    // A key may stay in its group or go to the next: 0, 1, 1, 2 passes, while 0, 1, 3 or a return
    // from 2 to 1 stops the build.
    if (next != group && next != group + 1) return false;
    group = next;
  }
  return group == kSettingGroupCount - 1;
}
static_assert(GroupsInOrder(), "the keys' groups must follow each other in the table");

struct StoredOrder {
  FileOrder order;
  const char* word;
};

// These words stand in users' settings files. Changing one makes stored values unknown, and they
// then load as kBytes.
constexpr StoredOrder kStoredOrders[] = {
    {FileOrder::kBytes, "Bytes"},          {FileOrder::kNameAscending, "Name"},
    {FileOrder::kNameDescending, "-Name"}, {FileOrder::kTimeAscending, "Time"},
    {FileOrder::kTimeDescending, "-Time"},
};

}  // namespace

void LoadSettingsGroup(const CSettingsFile& settings, const SettingsPlace& place, SettingGroup group) {
  char text[kSettingTextSize];
  HWND dialog = place.dialog;
  for (const SettingKey& key : kSettingKeys) {
    if (key.group != group) continue;
    switch (key.kind) {
      case SettingKind::kFileOrder:
        // A caller without a list order may pass null.
        if (place.order) *place.order = LoadFileOrder(settings);
        break;
      case SettingKind::kText:
        // The key's own size is passed, not the buffer's, because ExtFrom is read with 256.
        settings.GetString(kSettingsSection, key.name, key.defaultText, text, key.readSize);
        SetDlgItemTextA(dialog, key.controlId, text);
        break;
      case SettingKind::kCheck:
        CheckDlgButton(dialog, key.controlId,
                       static_cast<UINT>(settings.GetInt(kSettingsSection, key.name, key.defaultValue)));
        break;
      case SettingKind::kSignedInt:
        // TRUE shows the value as signed, so -3 survives the cast to UINT.
        SetDlgItemInt(dialog, key.controlId,
                      static_cast<UINT>(settings.GetInt(kSettingsSection, key.name, key.defaultValue)), TRUE);
        break;
    }
  }
}

int SaveSettings(CSettingsFile& settings, HWND dialog, FileOrder order) {
  char text[kSettingTextSize];
  int failures = 0;
  for (const SettingKey& key : kSettingKeys) {
    BOOL failed = FALSE;
    switch (key.kind) {
      case SettingKind::kFileOrder:
        failed = SaveFileOrder(settings, order);
        break;
      case SettingKind::kText:
        // The buffer is shared by all text keys. Emptying it keeps a failed read from storing the
        // previous key's text under this name.
        text[0] = '\0';
        GetDlgItemTextA(dialog, key.controlId, text, sizeof text);
        failed = settings.WriteString(kSettingsSection, key.name, text);
        break;
      case SettingKind::kCheck:
        failed = settings.WriteInt(kSettingsSection, key.name,
                                   static_cast<int>(IsDlgButtonChecked(dialog, key.controlId)));
        break;
      case SettingKind::kSignedInt:
        // Text that is not a number reads as 0 and is stored so.
        failed = settings.WriteInt(kSettingsSection, key.name,
                                   static_cast<int>(GetDlgItemInt(dialog, key.controlId, nullptr, TRUE)));
        break;
    }
    if (failed) ++failures;
  }
  return failures;
}

FileOrder LoadFileOrder(const CSettingsFile& settings) {
  // A new order word must fit in 15 characters. The comparison below is case-sensitive.
  char word[16] = "";
  settings.GetString(kSettingsSection, kKeyFileOrder, "", word, sizeof word);
  for (const StoredOrder& stored : kStoredOrders)
    if (std::strcmp(word, stored.word) == 0) return stored.order;
  return FileOrder::kBytes;
}

BOOL SaveFileOrder(CSettingsFile& settings, FileOrder order) {
  for (const StoredOrder& stored : kStoredOrders)
    if (stored.order == order) return settings.WriteString(kSettingsSection, kKeyFileOrder, stored.word);
  // An order without a table entry is stored as the word that LoadFileOrder also falls back to.
  return settings.WriteString(kSettingsSection, kKeyFileOrder, "Bytes");
}
