// The records of a run (the journal, the undo record) over real files: made,
// written and removed only as themselves, never through a Unix link that has
// their name or their draft's, which Wine follows without saying so; a draft
// left behind leaves nothing of itself.  Under Wine.

#include <gtest/gtest.h>

#include <string>

#include "fs/win32_file_system.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::Content;
using test_support::kFolderMark;
using test_support::LinkLeadingNowhere;

TEST(RecordLinks, NoRecordIsMadeOrWrittenThroughALink) {
  test_support::TempFolder temp;
  temp.Make({{"f\\", kFolderMark}, {"other\\", kFolderMark}, {"other\\user.txt", "the user's"}});
  const LinkLeadingNowhere nowhere(temp / "other\\made.txt", "../other/made.txt", temp / "f\\nowhere.rec");
  const LinkLeadingNowhere draft(temp / "other\\draft.txt", "../other/draft.txt", temp / "f\\draft.rec.new");
  ASSERT_TRUE(nowhere.Made() && draft.Made());
  ASSERT_TRUE(test_support::MakeSymbolicLinkNatively("../other/user.txt", temp / "f\\user.rec"));
  const Content before = temp.Read();
  ASSERT_EQ(before, (Content{{"f\\", kFolderMark},
                             {"f\\user.rec", "the user's"},
                             {"other\\", kFolderMark},
                             {"other\\user.txt", "the user's"}}));

  Win32FileSystem fs;
  const auto path = [&](const char* name) { return fs.FromAnsi(temp / "f\\" + name); };
  for (const char* name : {"nowhere.rec", "user.rec"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs.HoldRecord(path(name)), nullptr);
    EXPECT_FALSE(IsHeldError(fs.LastError())) << "not taken for another window's run";
    EXPECT_FALSE(fs.WriteRecord(path(name), "VorelJ1\n"));
    EXPECT_FALSE(fs.AppendRecord(path(name), "VorelJ1\n"));
    EXPECT_FALSE(fs.DeleteRecord(path(name)));
  }
  EXPECT_FALSE(fs.WriteRecord(path("draft.rec"), "VorelJ1\n")) << "its draft's name leads elsewhere";
  EXPECT_EQ(temp.Read(), before);

  // The same calls on a name of their own.
  {
    const auto hold = fs.HoldRecord(path("plain.rec"));
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(fs.WriteRecord(path("plain.rec"), "VorelJ1\n"));
    EXPECT_TRUE(fs.AppendRecord(path("plain.rec"), "more"));
  }
  std::string bytes;
  EXPECT_TRUE(fs.ReadRecord(path("plain.rec"), bytes));
  EXPECT_EQ(bytes, "VorelJ1\nmore");
  // A draft left by a write that was cut off, longer than the next one: it
  // is emptied before it is written, so that no tail of it stays.
  test_support::WriteFile(temp / "f\\plain.rec.new", "VorelJ1\nthe draft of a write cut off");
  EXPECT_TRUE(fs.WriteRecord(path("plain.rec"), "VorelJ1\nagain"));
  EXPECT_TRUE(fs.AppendRecord(path("plain.rec"), "!"));
  EXPECT_TRUE(fs.ReadRecord(path("plain.rec"), bytes));
  EXPECT_EQ(bytes, "VorelJ1\nagain!");
  EXPECT_TRUE(fs.DeleteRecord(path("plain.rec")));
  EXPECT_EQ(temp.Read(), before);
  ASSERT_TRUE(test_support::RemoveSymbolicLinkNatively(temp / "f\\user.rec"));
}

}  // namespace
