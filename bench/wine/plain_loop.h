#pragma once

// What the rename is timed against: the same two passes of MoveFileA through
// a work folder, with nothing around them.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// Moves each (from, to) of folder into "$_Temp0_$" under `to`, then
// everything in it back; the number of files that moved in.
inline int PlainTwoPasses(const std::string& folder,
                          const std::vector<std::pair<std::string, std::string>>& moves) {
  const char* const work = "$_Temp0_$";
  SetCurrentDirectoryA(folder.c_str());
  CreateDirectoryA(work, nullptr);
  int moved = 0;
  for (const auto& [from, to] : moves)
    moved += MoveFileA(from.c_str(), (std::string(work) + "\\" + to).c_str()) != 0;
  SetCurrentDirectoryA(work);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("*.*", &data);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (data.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY)
        MoveFileA(data.cFileName, (std::string("..\\") + data.cFileName).c_str());
    } while (FindNextFileA(search, &data));
    FindClose(search);
  }
  SetCurrentDirectoryA("..");
  RemoveDirectoryA(work);
  SetCurrentDirectoryA("\\");
  return moved;
}
