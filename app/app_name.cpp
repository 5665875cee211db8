#include "app/app_name.h"

#include <cstring>

char* CutToAppName(char* path) {
  if (char* dot = std::strrchr(path, '.')) *dot = '\0';
  char* backslash = std::strrchr(path, '\\');
  return backslash ? backslash + 1 : path;
}
