/*
 * Moves the settings between the settings file and the dialog, with kSettingKeys driving both
 * directions. Loading takes one group per call, so the caller can run that group's control rule
 * before the next; saving walks the whole table once. The list's order is stored as a word,
 * translated both ways through kStoredOrders. The compile-time checks reject a key table that the
 * loops could not work with.
 */
#include "ui/settings_keys.h"

#include <algorithm>
#include <string>

#include "ui/win32_text.h"

namespace {

constexpr bool TextsHaveDefaults() {
  for (const SettingKey& key : kSettingKeys)
    if (key.kind == SettingKind::kText && !key.defaultText) return false;
  return true;
}
static_assert(TextsHaveDefaults(), "a text key needs its default text");

// Groups come one after the other, each key of a group beside the others, so
// that loading them in order loads the keys in the order they are written.
constexpr bool GroupsInOrder() {
  // Each key may stay in the current group or move on by one: 2, 2, 3 passes, while 2, 4 or 3, 2
  // stops the build. The last key must be in the last group.
  int group = 0;
  for (const SettingKey& key : kSettingKeys) {
    const int next = static_cast<int>(key.group);
    if (next != group && next != group + 1) return false;
    group = next;
  }
  return group == kSettingGroupCount - 1;
}
static_assert(GroupsInOrder(), "the keys' groups must follow each other in the table");

struct StoredOrder {
  FileOrder order;
  const char16_t* word;
};

// These words are what settings files hold, so changing one makes files already written with it
// load as byte order.
constexpr StoredOrder kStoredOrders[] = {
    {FileOrder::kBytes, u"Bytes"},
    {FileOrder::kNameAscending, u"Name"},
    {FileOrder::kNameDescending, u"-Name"},
    {FileOrder::kTimeAscending, u"Time"},
    {FileOrder::kTimeDescending, u"-Time"},
    {FileOrder::kShootingTimeAscending, u"Shot"},
    {FileOrder::kShootingTimeDescending, u"-Shot"},
};

// Computed from the table, so a longer word added there raises the limit LoadFileOrder reads with;
// at present it is 5, as for "-Name".
constexpr std::size_t LongestOrderWord() {
  std::size_t longest = 0;
  for (const StoredOrder& stored : kStoredOrders)
    longest = std::max(longest, std::char_traits<char16_t>::length(stored.word));
  return longest;
}
constexpr std::size_t kLongestOrderWord = LongestOrderWord();

}  // namespace

void LoadSettingsGroup(const CSettingsFile& settings, SettingsPlace& place, SettingGroup group) {
  std::u16string text;
  HWND dialog = place.dialog;
  for (const SettingKey& key : kSettingKeys) {
    if (key.group != group) continue;
    switch (key.kind) {
      case SettingKind::kFileOrder:
        // A null order or shotsTogether means the caller does not want that value, and the key is
        // passed over.
        if (place.order) *place.order = LoadFileOrder(settings);
        break;
      case SettingKind::kShotsTogether:
        if (place.shotsTogether)
          *place.shotsTogether = settings.GetInt(kSettingsSection, key.name, key.defaultValue) != 0;
        break;
      case SettingKind::kText:
        // Only the first refused key is kept, also across groups when the caller passes the same
        // place again.
        if (!settings.GetText(kSettingsSection, key.name, key.defaultText, text) && !place.refused)
          place.refused = key.name;
        SetDlgItemTextW(dialog, key.controlId, WideChars(text));
        break;
      case SettingKind::kCheck:
        CheckDlgButton(dialog, key.controlId,
                       static_cast<UINT>(settings.GetInt(kSettingsSection, key.name, key.defaultValue)));
        break;
      case SettingKind::kSignedInt:
        // The cast keeps the bits and TRUE has them read as signed, so -1 passes as 4294967295 and
        // shows as "-1".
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
    // The write calls return nonzero on failure, so this counts failures, not successes.
    if (failed) ++failures;
  }
  return failures;
}

// A word longer than any order's is no order's word.
FileOrder LoadFileOrder(const CSettingsFile& settings) {
  std::u16string word;
  // The comparison is exact, case included: "-Time" gives kTimeDescending, but "-time" matches
  // nothing and ends as byte order.
  if (settings.GetText(kSettingsSection, kKeyFileOrder, u"", word, kLongestOrderWord))
    for (const StoredOrder& stored : kStoredOrders)
      if (word == stored.word) return stored.order;
  return FileOrder::kBytes;
}

BOOL SaveFileOrder(CSettingsFile& settings, FileOrder order) {
  for (const StoredOrder& stored : kStoredOrders)
    if (stored.order == order) return settings.WriteText(kSettingsSection, kKeyFileOrder, stored.word);
  return settings.WriteText(kSettingsSection, kKeyFileOrder, u"Bytes");
}
