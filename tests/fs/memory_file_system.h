#pragma once

// A volume in memory with the rules of the Windows file system that the folder
// operations depend on: names are found without regard to letter case (the
// letters of tests/support/letter_case.h here) and keep theirs, a move never
// replaces anything and keeps the file's number, size and time, a folder goes
// only when empty, paths are absolute ("C:\..."), taken as they are.  Names
// are shown in a code page that holds ASCII only: every other character shows
// as '?'.
//
// As under Wine on Linux, the volume can hold names that differ only in
// letter case, where set up so (AddFile): a name finds the entry of exactly
// that name first, else one that differs from it in letter case; a new name
// that any entry has in some letter case is taken.
//
// It runs where the real one cannot: natively, under the sanitizers, and for
// crashes at every call of runs over a thousand files.  Folders never move,
// so each is found by its folded path in one lookup.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fs/file_system.h"
#include "tests/support/letter_case.h"

namespace fs_test {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem() = default;

  // As FAT and exFAT: no file number that lasts, so files are known by size
  // and time alone.
  void KeepFileIds(bool keep) { keepFileIds_ = keep; }

  // Setting up: a file with its content (its folders made as needed), a folder.
  // A file or folder of a name that another entry has in another letter case
  // is made beside it.
  void AddFile(const WideString& path, const std::string& content, std::uint32_t attributes = 0) {
    Folder& folder = MakeFolders(Parent(path));
    Entry file = NewEntry(Leaf(path), false);
    file.content = content;
    file.attributes = attributes;
    folder.Put(std::move(file));
  }
  void AddFolder(const WideString& path) { MakeFolders(path, true); }
  // A file written over in place: the same file, with new content and time.
  void ChangeFile(const WideString& path, const std::string& content) {
    Entry* entry = FileAt(path);
    if (!entry) return;
    entry->content = content;
    entry->time = ++clock_;
  }
  // How many times a file was opened to be read, and the reads made.
  std::size_t FilesOpenedToRead() const { return opened_; }
  std::size_t Reads() const { return reads_; }
  // The file at path deleted and another made under its name, which gets the
  // number the deleted one had (as Linux hands it out again at once).
  void ReplaceReusingItsNumber(const WideString& path, const std::string& content) {
    const std::uint64_t number = FileAt(path)->number;
    AddFile(path, content);
    FileAt(path)->number = number;
  }
  // Every file under folder by its path relative to it, to its content;
  // folders end in a backslash and map to "<folder>".
  std::map<WideString, std::string> Tree(const WideString& folder) const {
    std::map<WideString, std::string> tree;
    Collect(folder, u"", tree);
    return tree;
  }

  bool ListFolder(const WideString& folder, std::vector<FindEntry>& entries) override {
    entries.clear();
    const Folder* found = FolderAt(folder);
    if (!found) return Fail(3);
    for (const auto& [key, entry] : found->entries)
      entries.push_back({entry.name, entry.folder ? kAttributeFolder : entry.attributes, IdentityOf(entry)});
    return true;
  }
  bool HasEntry(const WideString& pattern) override {
    // Every folder but a drive's root yields "." at least.
    const Folder* folder = FolderAt(Parent(pattern));
    return folder && (Parent(pattern).size() > 2 || !folder->entries.empty());
  }
  bool FolderExists(const WideString& path) override { return FolderAt(path) || Fail(3); }
  // The folder the program started in; nothing changes it.
  WideString CurrentDirectory() override { return u"C:\\"; }
  bool MakeFolder(const WideString& path) override {
    Folder* parent = FolderAt(Parent(path));
    if (!parent) return Fail(3);
    if (parent->Holds(Leaf(path))) return Fail(183);
    parent->Put(NewEntry(Leaf(path), true));
    folders_[Key(path)];
    return true;
  }
  bool RemoveFolder(const WideString& path) override {
    Folder* parent = FolderAt(Parent(path));
    const auto folder = folders_.find(Key(path));
    const auto entry = parent ? parent->Find(Leaf(path)) : Entries::iterator{};
    if (!parent || folder == folders_.end() || entry == parent->entries.end() || !entry->second.folder)
      return Fail(3);
    if (!folder->second.entries.empty()) return Fail(145);
    parent->Erase(entry);
    folders_.erase(folder);
    return true;
  }
  MoveResult Move(const WideString& from, const WideString& to, const FileIdentity* expected) override {
    Folder* sourceFolder = FolderAt(Parent(from));
    Folder* targetFolder = FolderAt(Parent(to));
    const auto source = sourceFolder ? sourceFolder->Find(Leaf(from)) : Entries::iterator{};
    if (!sourceFolder || source == sourceFolder->entries.end()) return Failed(2, MoveResult::kSourceMissing);
    if (source->second.folder) return Failed(267, MoveResult::kSourceIsFolder);
    if (expected && !IsSameFile(*expected, IdentityOf(source->second)))
      return Failed(1006, MoveResult::kSourceChanged);
    if (!targetFolder) return Failed(3, MoveResult::kFailed);
    const WideString name = Leaf(to);
    if (name.empty() || name.find_first_of(u"\\/:*?\"<>|") != WideString::npos)
      return Failed(123, MoveResult::kInvalidName);
    if (targetFolder->Holds(name)) return Failed(183, MoveResult::kTargetExists);
    Entry entry = std::move(source->second);
    sourceFolder->Erase(source);
    entry.name = name;
    targetFolder->Put(std::move(entry));
    return MoveResult::kMoved;
  }
  bool Identify(const WideString& path, FileIdentity& identity) override {
    const Entry* entry = FileAt(path);
    if (!entry) return Fail(2);
    identity = IdentityOf(*entry);
    return true;
  }
  // A folder's number on its drive; a drive itself has none.
  bool IdentifyFolder(const WideString& path, FolderIdentity& identity) override {
    identity = {};
    Folder* parent = FolderAt(Parent(path));
    const auto entry = parent ? parent->Find(Leaf(path)) : Entries::iterator{};
    if (!parent || entry == parent->entries.end() || !entry->second.folder) return Fail(3);
    identity.volume = Key(path.substr(0, 1))[0];
    identity.number = entry->second.number;
    return true;
  }
  std::unique_ptr<FileReader> OpenToRead(const WideString& path) override {
    const Entry* entry = FileAt(path);
    if (!entry) {
      Fail(2);
      return nullptr;
    }
    ++opened_;
    return std::make_unique<Reader>(entry->content, reads_);
  }
  bool WriteRecord(const WideString& path, std::string_view bytes) override {
    Folder* folder = FolderAt(Parent(path));
    if (!folder) return Fail(3);
    auto found = folder->Find(Leaf(path));
    if (found == folder->entries.end()) found = folder->Put(NewEntry(Leaf(path), false));
    Entry& entry = found->second;
    if (entry.folder) return Fail(5);
    entry.content = bytes;
    entry.attributes = kAttributeHidden | kAttributeSystem;
    entry.time = ++clock_;
    return true;
  }
  bool AppendRecord(const WideString& path, std::string_view bytes) override {
    Entry* entry = FileAt(path);
    if (!entry) return Fail(2);
    entry->content += bytes;
    entry->time = ++clock_;
    return true;
  }
  bool ReadRecord(const WideString& path, std::string& bytes) override {
    const Entry* entry = FileAt(path);
    if (!entry) return Fail(2);
    bytes = entry->content;
    return true;
  }
  bool DeleteRecord(const WideString& path) override {
    Folder* folder = FolderAt(Parent(path));
    if (!folder || !FileAt(path)) return Fail(2);
    folder->Erase(folder->Find(Leaf(path)));
    return true;
  }
  // One process: its own calls pass through its holds, and a hold within a
  // hold shares it.
  std::unique_ptr<RecordHold> HoldRecord(const WideString& path) override {
    const WideString key = Key(path);
    if (const auto held = held_.find(key); held != held_.end()) {
      ++held->second;
      return std::make_unique<Hold>(*this, path, false);
    }
    Folder* folder = FolderAt(Parent(path));
    if (!folder) {
      Fail(3);
      return nullptr;
    }
    bool made = false;
    const auto found = folder->Find(Leaf(path));
    if (found == folder->entries.end()) {
      WriteRecord(path, "");
      made = true;
    } else if (found->second.folder) {
      Fail(5);
      return nullptr;
    }
    held_[key] = 1;
    return std::make_unique<Hold>(*this, path, made);
  }
  // No other process holds anything here.
  std::unique_ptr<RecordHold> HoldRecordWaiting(const WideString& path, std::uint32_t) override {
    return HoldRecord(path);
  }
  // Folders never move here.
  std::unique_ptr<FolderHold> HoldFolder(const WideString& path) override {
    if (!FolderAt(path)) {
      Fail(3);
      return nullptr;
    }
    return std::make_unique<StillFolder>();
  }
  bool IsHeld(const WideString& path) const { return held_.count(Key(path)) != 0; }
  std::uint32_t LastError() override { return lastError_; }

  std::string ToAnsi(WideView name, bool& exact) override {
    exact = true;
    std::string text;
    for (char16_t c : name) {
      if (c < 0x80) {
        text += static_cast<char>(c);
      } else {
        text += '?';
        exact = false;
      }
    }
    return text;
  }
  void FromAnsiInto(std::string_view name, WideString& out) override {
    out.clear();
    for (char c : name) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  void FoldCaseInto(WideView name, WideString& out) override { out = Key(name); }
  bool NameFits(WideView name) override { return name.size() <= 255; }
  // The shell's order as far as ASCII goes: other characters, then runs of
  // digits by their value, then letters (case aside) and the rest.
  void OrderKeyInto(WideView name, std::string& out) override {
    out.clear();
    for (std::size_t i = 0; i < name.size();) {
      const char16_t c = name[i];
      if (c >= u'0' && c <= u'9') {
        std::size_t end = i;
        while (end < name.size() && name[end] >= u'0' && name[end] <= u'9') ++end;
        while (i + 1 < end && name[i] == u'0') ++i;
        out += '\x02';
        out += static_cast<char>((end - i) >> 8);
        out += static_cast<char>((end - i) & 0xFF);
        for (; i < end; ++i) out += static_cast<char>(name[i]);
        continue;
      }
      const char16_t folded = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
      const bool alphanumeric = (folded >= u'a' && folded <= u'z') || folded >= 0x80;
      out += alphanumeric ? '\x03' : '\x01';
      out += static_cast<char>(folded >> 8);
      out += static_cast<char>(folded & 0xFF);
      ++i;
    }
  }

 private:
  struct Entry {
    WideString name;
    bool folder = false;
    std::uint32_t attributes = 0;
    std::string content;
    std::uint64_t number = 0;
    std::uint64_t time = 0;
    std::uint64_t created = 0;
  };
  using Entries = std::unordered_map<WideString, Entry>;  // by name
  struct Folder {
    Entries entries;
    std::unordered_map<WideString, int> folded;  // how many entries have each folded name

    // The entry a name finds: the one of exactly that name, else one whose
    // name differs from it only in letter case.
    Entries::iterator Find(WideView name) {
      const auto exact = entries.find(WideString(name));
      if (exact != entries.end() || !Holds(name)) return exact;
      for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (Key(entry->first) == Key(name)) return entry;
      }
      return entries.end();
    }
    bool Holds(WideView name) const {
      const auto count = folded.find(Key(name));
      return count != folded.end() && count->second > 0;
    }
    Entries::iterator Put(Entry entry) {
      WideString name = entry.name;
      const auto [at, made] = entries.insert_or_assign(std::move(name), std::move(entry));
      if (made) ++folded[Key(at->first)];
      return at;
    }
    void Erase(Entries::iterator entry) {
      --folded[Key(entry->first)];
      entries.erase(entry);
    }
  };

  static WideString Key(WideView name) {
    WideString key(name);
    for (char16_t& c : key) c = test_letter_case::UpperCaseOf(c);
    while (key.size() > 2 && key.back() == u'\\') key.pop_back();
    return key;
  }
  static WideString Parent(WideView path) {
    const std::size_t cut = path.rfind(u'\\');
    return WideString(cut == WideView::npos ? WideView() : path.substr(0, cut));
  }
  static WideString Leaf(WideView path) {
    const std::size_t cut = path.rfind(u'\\');
    return WideString(cut == WideView::npos ? path : path.substr(cut + 1));
  }
  FileIdentity IdentityOf(const Entry& entry) const {
    return {keepFileIds_ ? entry.number : 0, static_cast<std::uint64_t>(entry.content.size()), entry.time,
            entry.created};
  }

  Entry NewEntry(const WideString& name, bool folder) {
    Entry entry;
    entry.name = name;
    entry.folder = folder;
    entry.number = ++numbers_;
    entry.created = ++clock_;
    entry.time = ++clock_;
    return entry;
  }
  Folder* FolderAt(const WideString& path) {
    const auto found = folders_.find(Key(path));
    return found == folders_.end() ? nullptr : &found->second;
  }
  const Folder* FolderAt(const WideString& path) const {
    const auto found = folders_.find(Key(path));
    return found == folders_.end() ? nullptr : &found->second;
  }
  Entry* FileAt(const WideString& path) {
    Folder* folder = FolderAt(Parent(path));
    if (!folder) return nullptr;
    const auto found = folder->Find(Leaf(path));
    return found == folder->entries.end() || found->second.folder ? nullptr : &found->second;
  }
  // The folder at path, with every folder above it; `beside`, beside an entry
  // whose name differs from its own only in letter case.  A drive ("C:") is a
  // folder with no entry of its own.
  Folder& MakeFolders(const WideString& path, bool beside = false) {
    const WideString parent = Parent(path);
    if (!parent.empty()) {
      Folder& above = MakeFolders(parent);
      const WideString leaf = Leaf(path);
      const bool there = beside ? above.entries.count(leaf) != 0 : above.Find(leaf) != above.entries.end();
      if (!there) above.Put(NewEntry(leaf, true));
    }
    return folders_[Key(path)];
  }
  void Collect(const WideString& folder, const WideString& prefix,
               std::map<WideString, std::string>& tree) const {
    const Folder* found = FolderAt(folder);
    if (!found) return;
    for (const auto& [key, entry] : found->entries) {
      if (entry.folder) {
        tree[prefix + entry.name + u"\\"] = "<folder>";
        Collect(folder + u"\\" + entry.name, prefix + entry.name + u"\\", tree);
      } else {
        tree[prefix + entry.name] = entry.content;
      }
    }
  }
  bool Fail(std::uint32_t error) {
    lastError_ = error;
    return false;
  }
  MoveResult Failed(std::uint32_t error, MoveResult result) {
    lastError_ = error;
    return result;
  }

  class StillFolder final : public FolderHold {
   public:
    WideString PathNow() override { return {}; }
  };

  // The content as it was when the file was opened.
  class Reader final : public FileReader {
   public:
    Reader(std::string content, std::size_t& reads) : content_(std::move(content)), reads_(reads) {}
    std::size_t ReadAt(std::uint64_t offset, unsigned char* into, std::size_t count) override {
      ++reads_;
      if (offset >= content_.size()) return 0;
      const std::size_t read = std::min<std::size_t>(count, content_.size() - offset);
      std::copy_n(content_.data() + offset, read, into);
      return read;
    }

   private:
    const std::string content_;
    std::size_t& reads_;
  };

  class Hold final : public RecordHold {
   public:
    Hold(MemoryFileSystem& fs, WideString path, bool made) : fs_(fs), path_(std::move(path)), made_(made) {}
    ~Hold() override {
      if (--fs_.held_[Key(path_)] > 0) return;
      fs_.held_.erase(Key(path_));
      const Entry* entry = fs_.FileAt(path_);
      if (made_ && entry && entry->content.empty()) fs_.DeleteRecord(path_);
    }

   private:
    MemoryFileSystem& fs_;
    const WideString path_;
    const bool made_;
  };

  std::unordered_map<WideString, Folder> folders_;  // by folded path
  std::map<WideString, int> held_;                  // by folded path, how many holds
  std::uint64_t numbers_ = 0;
  std::uint64_t clock_ = 0;
  std::size_t opened_ = 0;
  std::size_t reads_ = 0;
  std::uint32_t lastError_ = 0;
  bool keepFileIds_ = true;
};

}  // namespace fs_test
