#include "fs/file_system.h"

bool IsSameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.fileId != 0 && b.fileId != 0) return a.fileId == b.fileId;
  return a.size == b.size && a.lastWriteTime == b.lastWriteTime;
}
