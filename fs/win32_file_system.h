#pragma once

#include <map>
#include <set>

#include "fs/file_system.h"

// The file-system services over the wide Win32 functions.  Every file
// operation goes through a "\\?\" path, which Win32 does not parse: a name
// that ends in a dot or a blank reaches the file that has it, and no name is
// ever taken for a device.  A file is moved through a handle opened on it,
// after the handle says it is a file, the one expected, and the entry itself:
// its path is the folder's own path and the name asked for, which catches a
// link that the platform follows without saying so.
class Win32FileSystem final : public FileSystem {
 public:
  Win32FileSystem();

  bool ListFolder(const WideString& folder, std::vector<FindEntry>& entries) override;
  bool HasEntry(const WideString& pattern) override;
  bool FolderExists(const WideString& path) override;
  WideString CurrentDirectory() override;
  bool MakeFolder(const WideString& path) override;
  bool RemoveFolder(const WideString& path) override;
  MoveResult Move(const WideString& from, const WideString& to, const FileIdentity* expected) override;
  bool Identify(const WideString& path, FileIdentity& identity) override;
  bool IdentifyFolder(const WideString& path, FolderIdentity& identity) override;
  std::unique_ptr<FileReader> OpenToRead(const WideString& path) override;
  bool WriteRecord(const WideString& path, std::string_view bytes) override;
  bool AppendRecord(const WideString& path, std::string_view bytes) override;
  bool ReadRecord(const WideString& path, std::string& bytes) override;
  bool DeleteRecord(const WideString& path) override;
  std::unique_ptr<RecordHold> HoldRecord(const WideString& path) override;
  std::unique_ptr<RecordHold> HoldRecordWaiting(const WideString& path, std::uint32_t waitMs) override;
  std::unique_ptr<FolderHold> HoldFolder(const WideString& path) override;
  std::uint32_t LastError() override;

  std::string ToAnsi(WideView name, bool& exact) override;
  void FromAnsiInto(std::string_view name, WideString& out) override;
  void FoldCaseInto(WideView name, WideString& out) override;
  bool NameFits(WideView name) override;
  void OrderKeyInto(WideView name, std::string& out) override;

  // The "\\?\" form of an absolute path ("C:\x" -> "\\?\C:\x",
  // "\\server\share" -> "\\?\UNC\server\share"); other paths as they are.
  static WideString LongPath(WideView path);

 private:
  class Hold;
  class FolderHandles;
  struct HeldRecord {
    void* handle;
    bool made;     // the hold made the record
    bool deleted;  // deleted through the hold: it goes when the hold does
    int holds;     // holds within holds share the handle
  };

  void Failed();
  HeldRecord* HeldAt(const WideString& path);
  bool WriteHeldRecord(HeldRecord* held, std::string_view bytes);
  void Release(const WideString& key);
  bool IsEntryItself(void* file, const WideString& path);
  bool IsEntryItselfAndNoLink(void* file, const WideString& path);
  void* OpenRecordItself(const WideString& path, std::uint32_t access, std::uint32_t share, bool& made);
  MoveResult CheckOpened(void* file, const WideString& path, const FileIdentity& expected);
  bool FolderPathBelowVolume(const WideString& folder, bool fresh, WideString& path);
  void MarkLinksToOthers(const WideString& folder, std::vector<FindEntry>& entries);

  // By folded long path.
  std::map<WideString, HeldRecord> held_;
  // Folded paths of entries that a move found to lead elsewhere.
  std::set<WideString> foundElsewhere_;
  // The last folder a move left, and its path below its volume's root.
  WideString guardFolder_;
  WideString guardFolderPath_;

  std::uint32_t lastError_ = 0;
  // Under Wine the names are stored as UTF-8 on the host's file system,
  // which takes at most 255 bytes per name.
  bool hostNamesInUtf8_ = false;
};
