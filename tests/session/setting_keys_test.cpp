// The settings keys' table and the words the list's order is stored as.

#include "session/setting_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// Every order is stored as its word, which settings files already hold and
// read back as that order; no word is longer than the length the loader
// reads.
TEST(SettingKeys, EveryOrderReadsBackFromItsWord) {
  const std::pair<FileOrder, std::u16string> stored[] = {
      {FileOrder::kBytes, u"Bytes"},
      {FileOrder::kNameAscending, u"Name"},
      {FileOrder::kNameDescending, u"-Name"},
      {FileOrder::kTimeAscending, u"Time"},
      {FileOrder::kTimeDescending, u"-Time"},
      {FileOrder::kShootingTimeAscending, u"Shot"},
      {FileOrder::kShootingTimeDescending, u"-Shot"},
  };
  for (const auto& [order, word] : stored) {
    SCOPED_TRACE(static_cast<int>(order));
    EXPECT_EQ(FileOrderWord(order), word);
    EXPECT_EQ(FileOrderFromWord(word), order);
    EXPECT_LE(word.size(), kLongestFileOrderWord);
  }
}

// A word of no order, also one that differs only in letter case or by a
// space, is byte order, as a missing key is.
TEST(SettingKeys, AWordOfNoOrderIsByteOrder) {
  for (const char16_t* word : {u"", u"name", u"TIME", u"Shot ", u" -Name", u"-Bytes", u"Shot-", u"-"})
    EXPECT_EQ(FileOrderFromWord(word), FileOrder::kBytes) << std::u16string(word).size();
}

// Each key is read into and written from a control of its own: two keys on
// one control would save one of them as the other.
TEST(SettingKeys, EveryControlHasOneKeyAndEveryKeyItsName) {
  std::set<int> controls;
  std::set<std::string> names;
  for (const SettingKey& key : kSettingKeys) {
    names.insert(key.name);
    if (key.kind == SettingKind::kFileOrder || key.kind == SettingKind::kShotsTogether) {
      EXPECT_EQ(key.controlId, 0) << key.name;
      continue;
    }
    EXPECT_TRUE(controls.insert(key.controlId).second) << key.name;
  }
  EXPECT_EQ(names.size(), std::size(kSettingKeys));
  EXPECT_EQ(controls.size(), 16u);
}

}  // namespace
