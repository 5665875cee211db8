#include "fs/file_system.h"

bool IsSameFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.fileId != 0 && b.fileId != 0) return a.fileId == b.fileId;
  return a.size == b.size && a.lastWriteTime == b.lastWriteTime;
}

bool IsSameFileSinceTheRun(const FileIdentity& then, const FileIdentity& now) {
  const bool bothMade = then.creationTime != 0 && now.creationTime != 0;
  return IsSameFile(then, now) && (!bothMade || then.creationTime == now.creationTime);
}
