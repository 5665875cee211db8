// exiftool as the oracle: every sample file, read by exiftool and by the
// reader, gives the same time (or none).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "photo/read_shooting_time.h"
#include "tests/photo/sample_files.h"

namespace {

// exiftool's EXIF tags of each file of the folder, and a movie's local time
// of the shot, by file name: "-" where a tag is missing.
std::map<std::string, std::vector<std::string>> ExiftoolTags(const std::string& folder) {
  const std::string command =
      "exiftool -q -m -T -FileName -EXIF:DateTimeOriginal -EXIF:SubSecTimeOriginal "
      "-EXIF:ModifyDate -EXIF:SubSecTime -Keys:CreationDate '" +
      folder + "'";
  std::map<std::string, std::vector<std::string>> tags;
  FILE* output = popen(command.c_str(), "r");
  if (!output) return tags;
  char line[1024];
  while (std::fgets(line, sizeof line, output)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
    if (fields.size() == 6) tags[fields[0]] = {fields.begin() + 1, fields.end()};
  }
  pclose(output);
  return tags;
}

ShootingTime FromTags(const std::vector<std::string>& tags) {
  const auto tag = [&tags](std::size_t i) { return tags[i] == "-" ? std::string() : tags[i]; };
  if (tags[0] != "-") return ShootingTimeOf(tag(0), tag(1));
  if (tags[2] != "-") return ShootingTimeOf(tag(2), tag(3));
  if (tags[4] != "-") return ShootingTimeOf(tag(4), "");
  return {};
}

TEST(ExiftoolOracle, EverySampleReadsAsExiftoolReadsIt) {
  const std::map<std::string, std::vector<std::string>> files = ExiftoolTags(VOREL_PHOTO_SAMPLES);
  // The sample set holds over thirty files; fewer means exiftool did not run.
  ASSERT_GE(files.size(), 30u) << "exiftool must be installed (libimage-exiftool-perl)";
  int taken = 0;
  for (const auto& [name, tags] : files) {
    photo_test::BytesFile file(photo_test::SampleBytes(name));
    const ShootingTime ours = ReadShootingTime(file.Reader());
    const ShootingTime theirs = FromTags(tags);
    EXPECT_EQ(ours.kind, theirs.kind) << name;
    EXPECT_EQ(ShootingTimeText(ours), ShootingTimeText(theirs)) << name;
    EXPECT_EQ(ours.subSecond, theirs.subSecond) << name;
    taken += theirs.IsTaken();
  }
  EXPECT_GE(taken, 20);
}

}  // namespace
