#include "session/setting_keys.h"

#include <algorithm>
#include <string>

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

constexpr StoredOrder kStoredOrders[] = {
    {FileOrder::kBytes, u"Bytes"},
    {FileOrder::kNameAscending, u"Name"},
    {FileOrder::kNameDescending, u"-Name"},
    {FileOrder::kTimeAscending, u"Time"},
    {FileOrder::kTimeDescending, u"-Time"},
    {FileOrder::kShootingTimeAscending, u"Shot"},
    {FileOrder::kShootingTimeDescending, u"-Shot"},
};

constexpr std::size_t LongestOrderWord() {
  std::size_t longest = 0;
  for (const StoredOrder& stored : kStoredOrders)
    longest = std::max(longest, std::char_traits<char16_t>::length(stored.word));
  return longest;
}

}  // namespace

const std::size_t kLongestFileOrderWord = LongestOrderWord();

const char16_t* FileOrderWord(FileOrder order) {
  for (const StoredOrder& stored : kStoredOrders)
    if (stored.order == order) return stored.word;
  return u"Bytes";
}

FileOrder FileOrderFromWord(std::u16string_view word) {
  for (const StoredOrder& stored : kStoredOrders)
    if (word == stored.word) return stored.order;
  return FileOrder::kBytes;
}
