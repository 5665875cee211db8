#pragma once

// A folder and the rules a run renames it under, for the tests that cut or
// stop runs over a volume in memory.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/rules.h"

namespace rename_test {

struct Scene {
  const char* what;
  std::vector<std::string> files;    // each with content of its own
  std::vector<std::string> folders;  // subfolders
  test_rules::Rules rules;
};

// IMG_0001.JPG to IMG_<count>.JPG.
inline std::vector<std::string> Numbered(int count) {
  std::vector<std::string> names;
  char name[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
    names.push_back(name);
  }
  return names;
}

}  // namespace rename_test
