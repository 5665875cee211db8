// The journal's format: what a reader makes of it whole, cut short at any
// byte, or damaged.  Built natively too.

#include "rename/journal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

Plan SomePlan() {
  Plan plan;
  plan.kind = PlanKind::kRename;
  plan.folder = u"C:\\photos";
  plan.workFolder = u"$_Temp1_$";
  plan.earlierWorkFolders = {u"$_Temp0_$"};
  plan.entries = {{0, u"1.txt", u"2.txt", {11, 3, 100}}, {1, u"\u00e9.txt", u"3.txt", {0, 5, 200}}};
  return plan;
}

// The plan block of SomePlan, with its header and without its CRC.
std::string PlanBlock() {
  const std::string bytes = EncodePlan(SomePlan());
  return bytes.substr(8, bytes.size() - 12);
}

// A journal of one plan block, changed by hand, behind a CRC that matches.
std::string Forged(const std::string& block) {
  std::string bytes = std::string(kRecordMagic) + block;
  const std::uint32_t crc = Crc32(block);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(crc >> (8 * i));
  return bytes;
}

std::string Encoded(const Plan& plan, bool secondPass, bool ended) {
  std::string bytes = EncodePlan(plan);
  if (secondPass) bytes += EncodeSecondPass({1});
  if (ended) bytes += EncodeEnd({0});
  return bytes;
}

TEST(Journal, ReadsBackWhatWasWritten) {
  Plan plan = SomePlan();
  plan.keptRecord = std::string("VorelJ1\n\x01\x02", 10);
  Journal journal;
  ASSERT_EQ(DecodeJournal(Encoded(plan, true, true), journal), JournalState::kSound);
  EXPECT_EQ(journal.plan.kind, PlanKind::kRename);
  EXPECT_EQ(journal.plan.folder, plan.folder);
  EXPECT_EQ(journal.plan.workFolder, plan.workFolder);
  EXPECT_EQ(journal.plan.earlierWorkFolders, plan.earlierWorkFolders);
  ASSERT_EQ(journal.plan.entries.size(), 2u);
  EXPECT_EQ(journal.plan.entries[1].place, 1u);
  EXPECT_EQ(journal.plan.entries[1].from, u"\u00e9.txt");
  EXPECT_EQ(journal.plan.entries[1].identity, (FileIdentity{0, 5, 200}));
  EXPECT_EQ(journal.plan.keptRecord, plan.keptRecord);
  EXPECT_TRUE(journal.secondPass);
  EXPECT_EQ(journal.stayedInFirstPass, std::vector<std::uint32_t>{1});
  EXPECT_TRUE(journal.ended);
  EXPECT_EQ(journal.renamed, std::vector<std::uint32_t>{0});
  EXPECT_TRUE(journal.createdAfterTheRun.empty()) << "none given";
  EXPECT_TRUE(LooksLikeAJournal(EncodePlan(plan)));
  // The end mark with the renamed files' creation times after the run.
  ASSERT_EQ(DecodeJournal(EncodePlan(plan) + EncodeEnd({1, 0}, {0, 1234}), journal), JournalState::kSound);
  EXPECT_EQ(journal.renamed, (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(journal.createdAfterTheRun, (std::vector<std::uint64_t>{0, 1234}));
  EXPECT_FALSE(LooksLikeAJournal("user data"));
}

// Cut short anywhere, the journal is damaged until the whole plan is there,
// and after that keeps exactly the marks that are whole.
TEST(Journal, CutShortAtEveryByte) {
  const std::string plan = EncodePlan(SomePlan());
  const std::string whole = Encoded(SomePlan(), true, true);
  const std::size_t secondPassEnd = plan.size() + EncodeSecondPass({1}).size();
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Journal journal;
    const JournalState state = DecodeJournal(std::string_view(whole).substr(0, cut), journal);
    if (cut == 0) {
      EXPECT_EQ(state, JournalState::kNone);
    } else if (cut < plan.size()) {
      EXPECT_EQ(state, JournalState::kDamaged);
      EXPECT_TRUE(journal.plan.entries.empty());
    } else {
      EXPECT_EQ(state, JournalState::kSound);
      EXPECT_EQ(journal.secondPass, cut >= secondPassEnd);
      EXPECT_EQ(journal.ended, cut == whole.size());
    }
  }
}

// A byte changed anywhere is caught: the plan is damaged, or a mark after it
// is left out; a changed journal never reads as another sound plan.
TEST(Journal, ADamagedByteIsCaught) {
  const std::string whole = Encoded(SomePlan(), true, true);
  const std::size_t planEnd = EncodePlan(SomePlan()).size();
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string bytes = whole;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
    Journal journal;
    const JournalState state = DecodeJournal(bytes, journal);
    if (at < planEnd) {
      EXPECT_EQ(state, JournalState::kDamaged) << at;
    } else {
      EXPECT_EQ(state, JournalState::kSound) << at;
      EXPECT_FALSE(journal.ended) << at;
    }
  }
}

// The blocks come in one order: plan, kept record, second-pass mark, end
// mark.  A block out of place ends what is sound, whatever its CRC says.
TEST(Journal, ABlockOutOfPlaceEndsWhatIsSound) {
  Plan keeping = SomePlan();
  keeping.keptRecord = "an earlier journal";
  const std::string plan = EncodePlan(SomePlan());
  const std::string kept = EncodePlan(keeping).substr(plan.size());
  const std::string second = EncodeSecondPass({1});
  const std::string end = EncodeEnd({0});
  struct Case {
    const char* what;
    std::string bytes;
    bool keptRecord, secondPass, ended;
  };
  const Case kCases[] = {
      {"in order", plan + kept + second + end, true, true, true},
      {"a kept record after the second-pass mark", plan + second + kept + end, false, true, false},
      {"a second-pass mark after the end mark", plan + end + second, false, false, true},
      {"a second plan", plan + plan + second, false, false, false},
      {"two second-pass marks", plan + second + second + end, false, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Journal journal;
    ASSERT_EQ(DecodeJournal(c.bytes, journal), JournalState::kSound);
    EXPECT_EQ(journal.plan.keptRecord.empty(), !c.keptRecord);
    EXPECT_EQ(journal.secondPass, c.secondPass);
    EXPECT_EQ(journal.ended, c.ended);
  }
  Journal journal;
  EXPECT_EQ(DecodeJournal(std::string(kRecordMagic) + kept + plan.substr(kRecordMagic.size()), journal),
            JournalState::kDamaged);
}

// The names of a journal are joined to the folder it lies in: a journal that
// names anything but plain names, or claims more entries than it holds,
// reads as damaged, however sound its CRCs.
TEST(Journal, ANameOutsideTheFolderOrAnAbsurdCountIsDamage) {
  const std::vector<Plan> plans = [] {
    std::vector<Plan> bad;
    Plan p = SomePlan();
    p.entries[0].target = u"..\\outside.txt";
    bad.push_back(p);
    p = SomePlan();
    p.entries[1].from = u"C:\\elsewhere\\x";
    bad.push_back(p);
    p = SomePlan();
    p.workFolder = u"..";
    bad.push_back(p);
    p = SomePlan();
    p.earlierWorkFolders = {u"Windows"};
    bad.push_back(p);
    p = SomePlan();
    p.entries[0].place = 2;  // only one earlier work folder
    bad.push_back(p);
    return bad;
  }();
  for (const Plan& plan : plans) {
    Journal journal;
    EXPECT_EQ(DecodeJournal(EncodePlan(plan), journal), JournalState::kDamaged);
  }

  // A plan block whose entry count claims millions: the count is the
  // eighteenth field.
  std::string block = PlanBlock();
  const std::size_t countAt = 8 + 4 + (4 + 2 * 9) + (4 + 2 * 9) + 4 + (4 + 2 * 9);
  block[countAt] = block[countAt + 1] = block[countAt + 2] = '\x7F';
  Journal journal;
  EXPECT_EQ(DecodeJournal(Forged(block), journal), JournalState::kDamaged);
}

// A name whose length reaches past the end of its block, behind a sound CRC,
// is damage.  The journal lies in a buffer of exactly its size, so that a read
// past the block is a read past the buffer, which the sanitizer reports.
TEST(Journal, ANameLongerThanItsBlockIsDamage) {
  std::string block = PlanBlock();
  // The last field but one: the length of the last entry's target ("3.txt"),
  // set to the bytes that follow it, which hold half as many characters.
  const std::size_t lengthAt = block.size() - 3 * 8 - 2 * 5 - 4;
  const std::uint32_t bytesAfter = 2 * 5 + 3 * 8;
  for (int i = 0; i < 4; ++i) block[lengthAt + i] = static_cast<char>(bytesAfter >> (8 * i));
  const std::string forged = Forged(block);
  const std::unique_ptr<char[]> exact(new char[forged.size()]);
  std::memcpy(exact.get(), forged.data(), forged.size());
  Journal journal;
  EXPECT_EQ(DecodeJournal(std::string_view(exact.get(), forged.size()), journal), JournalState::kDamaged);
}

// A mark that names an entry the plan does not have is left out, as any
// damaged mark is: its indices go straight into tables of the plan's entries.
TEST(Journal, AMarkThatNamesNoEntryIsLeftOut) {
  const std::string plan = EncodePlan(SomePlan());  // two entries
  Journal journal;
  ASSERT_EQ(DecodeJournal(plan + EncodeSecondPass({2}), journal), JournalState::kSound);
  EXPECT_FALSE(journal.secondPass);
  ASSERT_EQ(DecodeJournal(plan + EncodeSecondPass({1}) + EncodeEnd({0, 2}), journal), JournalState::kSound);
  EXPECT_TRUE(journal.secondPass);
  EXPECT_FALSE(journal.ended);
}

// The CRC is the standard CRC-32, whose check value this is: the journals of
// every build read alike.
TEST(Journal, TheCrcIsTheStandardOne) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("56789", Crc32("1234")), 0xCBF43926u);
}

}  // namespace
