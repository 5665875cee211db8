#include "folder/dropped_path.h"

#include "fs/paths.h"

WideString FolderOfDroppedPath(FileSystem& fileSystem, WideString path) {
  const std::size_t root = RootLength(path);
  if (root == 0) return {};
  for (;;) {
    while (path.size() > root && path.back() == u'\\') path.pop_back();
    if (path.size() <= root) break;
    if (fileSystem.FolderExists(path)) return path;
    const std::size_t cut = path.rfind(u'\\');
    path.resize(cut == WideString::npos || cut < root ? root : cut);
  }
  // A drive's root keeps its backslash ("C:\", not "C:", which names the
  // drive's current folder); a share's root goes without.
  path.resize(root);
  if (path.ends_with(u'\\') && !path.ends_with(u":\\")) path.pop_back();
  return fileSystem.FolderExists(path) ? path : WideString();
}
