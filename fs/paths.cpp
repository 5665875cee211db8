#include "fs/paths.h"

#include <vector>

namespace {

constexpr bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

constexpr bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

constexpr char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool HasDriveRoot(WideView path) {
  return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == u':' && IsSeparator(path[2]);
}

// "\\?\" and "\\.\": paths that Win32 hands on without parsing them.
bool IsLiteral(WideView path) { return path.starts_with(u"\\\\?\\") || path.starts_with(u"\\\\.\\"); }

// After "\\" (or "\\?\UNC\"): the server and the share, and the separator
// after the share if there is one; 0 without a share.
std::size_t ShareRootLength(WideView path, std::size_t start) {
  std::size_t at = start;
  while (at < path.size() && !IsSeparator(path[at])) ++at;
  if (at == start || at == path.size()) return 0;
  const std::size_t share = ++at;
  while (at < path.size() && !IsSeparator(path[at])) ++at;
  if (at == share) return 0;
  return at < path.size() ? at + 1 : at;
}

bool EqualsIgnoringAsciiCase(WideView a, WideView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// A path being built: its root, with a backslash at its end, and its steps.
class Walk {
 public:
  // From an absolute path; false when it has no root.
  bool StartAt(WideView path) {
    const std::size_t root = RootLength(path);
    if (root == 0) return false;
    StartAtRoot(path.substr(0, root));
    Take(path.substr(root));
    return true;
  }
  void StartAtRoot(WideView root) {
    root_.clear();
    for (char16_t c : root) root_ += IsSeparator(c) ? u'\\' : c;
    if (!root_.ends_with(u'\\')) root_ += u'\\';
    steps_.clear();
  }
  const WideString& Root() const { return root_; }

  void Take(WideView rest) {
    std::size_t start = 0;
    while (start <= rest.size()) {
      std::size_t end = start;
      while (end < rest.size() && !IsSeparator(rest[end])) ++end;
      const WideView step = rest.substr(start, end - start);
      if (step == u"..") {
        if (!steps_.empty()) steps_.pop_back();
      } else if (!step.empty() && step != u".") {
        steps_.emplace_back(step);
      }
      start = end + 1;
    }
  }

  WideString Path() const {
    WideString path = root_;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
      if (i > 0) path += u'\\';
      path += steps_[i];
    }
    // Only a drive's root keeps the backslash at its end.
    if (steps_.empty() && !path.ends_with(u":\\")) path.pop_back();
    return path;
  }

 private:
  WideString root_;
  std::vector<WideString> steps_;
};

}  // namespace

std::size_t RootLength(WideView path) {
  if (IsLiteral(path)) {
    const WideView after = path.substr(4);
    if (HasDriveRoot(after)) return 7;
    if (after.size() >= 4 && EqualsIgnoringAsciiCase(after.substr(0, 3), u"UNC") && IsSeparator(after[3]))
      return ShareRootLength(path, 8);
    return 4;
  }
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return ShareRootLength(path, 2);
  return HasDriveRoot(path) ? 3 : 0;
}

WideString ResolvePath(WideView base, WideView text) {
  if (text.empty()) return {};
  Walk walk;
  if (IsLiteral(text)) {
    WideString path(text);
    const std::size_t root = RootLength(text);
    while (path.size() > root && path.back() == u'\\') path.pop_back();
    return path;
  }
  if (IsSeparator(text[0]) && text.size() > 1 && IsSeparator(text[1])) {
    if (!walk.StartAt(text)) return {};
  } else if (HasDriveRoot(text)) {
    walk.StartAt(text);
  } else if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':') {
    // Relative to the drive's current folder: base's, when base is on it.
    const bool onBaseDrive = HasDriveRoot(base) && AsciiUpper(base[0]) == AsciiUpper(text[0]);
    if (onBaseDrive) {
      walk.StartAt(base);
    } else {
      walk.StartAtRoot(WideString(text.substr(0, 2)) + u'\\');
    }
    walk.Take(text.substr(2));
  } else {
    if (!walk.StartAt(base)) return {};
    if (IsSeparator(text[0])) walk.StartAtRoot(WideString(walk.Root()));
    walk.Take(text);
  }
  return walk.Path();
}

bool IsDevicePath(WideView path) { return path.starts_with(u"\\\\.\\"); }
