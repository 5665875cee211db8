#include "folder/dropped_path.h"

std::string FolderOfDroppedPath(FileSystem& fileSystem, std::string path) {
  while (!fileSystem.ChangeDirectory(fileSystem.FromAnsi(path))) {
    const std::size_t backslash = path.rfind('\\');
    if (backslash == std::string::npos) break;
    path.resize(backslash);
  }
  return path;
}
