#pragma once

// How the preview tells whether two new names are one name to the file
// system: each name is turned into a key, and names with equal keys are one.
// naming/ knows neither the code page nor the file system's letter case, so
// the caller supplies both here.

#include <string>
#include <string_view>

class NameFolding {
 public:
  // The key of a name in the program's code page, into `key` (whose room is
  // reused).
  virtual void FoldInto(std::string_view name, std::u16string& key) = 0;
  // The key of a name as the file system holds it.
  virtual void FoldInto(std::u16string_view name, std::u16string& key) = 0;

  // A folding goes character by character, gives a character the same key
  // in either form, and folds alike only characters of one length in their
  // form (as the file system's upper case does).  Then two names that fold
  // alike get their marks in brackets in step, which the preview relies on.

 protected:
  ~NameFolding() = default;
};
