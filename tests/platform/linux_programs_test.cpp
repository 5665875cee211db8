#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using test_support::RunNatively;
using test_support::ShellWord;

std::string UnixPathOf(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path.substr(2);
}

// The tests reach Linux (links, folder modes, a small volume, many files at
// once) through scripts that Wine starts with no process to wait on: the
// helper waits for a script's end and brings its status back, whatever way
// the script ends.
TEST(LinuxPrograms, RunToTheirEndAndBringTheirStatusBack) {
  const test_support::TempFolder folder;
  const std::string made = UnixPathOf(folder / "it's made");
  EXPECT_EQ(RunNatively("exit 3"), 3);
  EXPECT_EQ(RunNatively("/bin/sleep 1; /usr/bin/touch " + ShellWord(made)), 0);
  EXPECT_TRUE(test_support::Exists(folder / "it's made")) << "the script had ended";
  EXPECT_EQ(RunNatively("/usr/bin/test -e " + ShellWord(made) + " && exit 7"), 7);
  EXPECT_EQ(RunNatively("/bin/false"), 1);
}

}  // namespace
