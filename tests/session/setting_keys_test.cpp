// The settings keys' table and the words the list's order is stored as.

#include "session/setting_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every order is stored as a word of its own that reads back as that order,
// and no word is longer than the length the loader reads.  (The words
// themselves, as settings files hold them, are read and written through the
// real profile functions in the window's tests.)
TEST(SettingKeys, EveryOrderReadsBackFromItsWord) {
  std::set<std::u16string> words;
  for (int n = 0; n <= static_cast<int>(FileOrder::kShootingTimeDescending); ++n) {
    const auto order = static_cast<FileOrder>(n);
    const std::u16string word = FileOrderWord(order);
    SCOPED_TRACE(n);
    EXPECT_EQ(FileOrderFromWord(word), order);
    EXPECT_LE(word.size(), kLongestFileOrderWord);
    EXPECT_TRUE(words.insert(word).second);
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
