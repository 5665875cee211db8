#pragma once

// A volume in memory with the rules of the Windows file system that the folder
// operations depend on: names are found without regard to letter case (ASCII
// letters here) and keep theirs, a move never replaces anything and keeps the
// file's number, size and time, a folder goes only when empty, paths are
// absolute ("C:\..."), taken as they are.  Names are shown in a code page
// that holds ASCII only: every other character shows as '?'.
//
// It runs where the real one cannot: natively, under the sanitizers, and for
// crashes at every call of runs over a thousand files.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "folder/file_system.h"

namespace folder_test {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem() { root_.folder = true; }

  // Setting up: a file with its content (its folders made as needed), a folder.
  void AddFile(const WideString& path, const std::string& content, std::uint32_t attributes = 0) {
    Node& node = Create(path, false);
    node.content = content;
    node.attributes = attributes;
  }
  void AddFolder(const WideString& path) { Create(path, true); }
  // Every file under folder by its path relative to it, to its content;
  // folders end in a backslash and map to "<folder>".
  std::map<WideString, std::string> Tree(const WideString& folder) const {
    std::map<WideString, std::string> tree;
    if (const Node* node = Find(folder)) Collect(*node, u"", tree);
    return tree;
  }
  void SetAttributes(const WideString& path, std::uint32_t attributes) {
    if (Node* node = Find(path)) node->attributes = attributes;
  }
  // Gives the file new content: same number, new size and time.
  void Rewrite(const WideString& path, const std::string& content) {
    if (Node* node = Find(path)) {
      node->content = content;
      node->time = ++clock_;
    }
  }

  bool ListFolder(const WideString& folder, std::vector<FindEntry>& entries) override {
    entries.clear();
    const Node* node = Find(folder);
    if (!node || !node->folder) return Fail(3);
    for (const auto& [key, child] : node->children)
      entries.push_back(
          {child->name, child->folder ? kAttributeFolder : child->attributes, IdentityOf(*child)});
    return true;
  }
  bool HasEntry(const WideString& pattern) override {
    const std::size_t cut = pattern.rfind(u'\\');
    const Node* node = Find(pattern.substr(0, cut == WideString::npos ? 0 : cut));
    // Every folder but a drive's root yields "." at least.
    return node && node->folder && (node != &root_ || !node->children.empty());
  }
  bool ChangeDirectory(const WideString& path) override {
    const Node* node = Find(path);
    if (!node || !node->folder) return Fail(3);
    current_ = path;
    while (current_.size() > 3 && current_.back() == u'\\') current_.pop_back();
    return true;
  }
  WideString CurrentDirectory() override { return current_; }
  bool MakeFolder(const WideString& path) override {
    Node* parent = ParentOf(path);
    if (!parent) return Fail(3);
    if (parent->children.count(Key(Leaf(path)))) return Fail(183);
    Create(path, true);
    return true;
  }
  bool RemoveFolder(const WideString& path) override {
    Node* parent = ParentOf(path);
    const auto found =
        parent ? parent->children.find(Key(Leaf(path))) : decltype(parent->children)::iterator{};
    if (!parent || found == parent->children.end() || !found->second->folder) return Fail(3);
    if (!found->second->children.empty()) return Fail(145);
    parent->children.erase(found);
    return true;
  }
  MoveResult Move(const WideString& from, const WideString& to, const FileIdentity* expected) override {
    Node* sourceParent = ParentOf(from);
    Node* targetParent = ParentOf(to);
    const auto source = sourceParent ? sourceParent->children.find(Key(Leaf(from)))
                                     : decltype(sourceParent->children)::iterator{};
    if (!sourceParent || source == sourceParent->children.end()) return Failed(2, MoveResult::kSourceMissing);
    if (source->second->folder) return Failed(267, MoveResult::kSourceIsFolder);
    if (expected && !IsSameFile(*expected, IdentityOf(*source->second)))
      return Failed(1006, MoveResult::kSourceChanged);
    if (!targetParent || !targetParent->folder) return Failed(3, MoveResult::kFailed);
    if (Leaf(to).empty() || Leaf(to).find_first_of(u"\\/:*?\"<>|") != WideString::npos)
      return Failed(123, MoveResult::kInvalidName);
    if (targetParent->children.count(Key(Leaf(to)))) return Failed(183, MoveResult::kTargetExists);
    std::unique_ptr<Node> node = std::move(source->second);
    sourceParent->children.erase(source);
    node->name = Leaf(to);
    targetParent->children.emplace(Key(node->name), std::move(node));
    return MoveResult::kMoved;
  }
  bool Identify(const WideString& path, FileIdentity& identity) override {
    const Node* node = Find(path);
    if (!node || node->folder) return Fail(2);
    identity = IdentityOf(*node);
    return true;
  }
  bool WriteRecord(const WideString& path, std::string_view bytes) override {
    Node* parent = ParentOf(path);
    if (!parent) return Fail(3);
    const auto found = parent->children.find(Key(Leaf(path)));
    if (found != parent->children.end() && found->second->folder) return Fail(5);
    Node& node = found != parent->children.end() ? *found->second : Create(path, false);
    node.content = bytes;
    node.attributes = kAttributeHidden | kAttributeSystem;
    node.time = ++clock_;
    return true;
  }
  bool AppendRecord(const WideString& path, std::string_view bytes) override {
    Node* node = Find(path);
    if (!node || node->folder) return Fail(2);
    node->content += bytes;
    node->time = ++clock_;
    return true;
  }
  bool ReadRecord(const WideString& path, std::string& bytes) override {
    const Node* node = Find(path);
    if (!node || node->folder) return Fail(2);
    bytes = node->content;
    return true;
  }
  bool DeleteRecord(const WideString& path) override {
    Node* parent = ParentOf(path);
    const auto found =
        parent ? parent->children.find(Key(Leaf(path))) : decltype(parent->children)::iterator{};
    if (!parent || found == parent->children.end() || found->second->folder) return Fail(2);
    parent->children.erase(found);
    return true;
  }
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
  WideString FromAnsi(std::string_view name) override {
    WideString text;
    for (char c : name) text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return text;
  }
  WideString FoldCase(WideView name) override { return Key(name); }
  bool NameFits(WideView name) override { return name.size() <= 255; }

 private:
  struct Node {
    WideString name;
    bool folder = false;
    std::uint32_t attributes = 0;
    std::string content;
    std::uint64_t number = 0;
    std::uint64_t time = 0;
    std::map<WideString, std::unique_ptr<Node>> children;  // by folded name
  };

  static WideString Key(WideView name) {
    WideString key(name);
    for (char16_t& c : key) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    }
    return key;
  }
  static WideString Leaf(const WideString& path) {
    const std::size_t cut = path.rfind(u'\\');
    return cut == WideString::npos ? path : path.substr(cut + 1);
  }
  static std::vector<WideString> Parts(const WideString& path) {
    std::vector<WideString> parts;
    WideString part;
    for (char16_t c : path) {
      if (c == u'\\') {
        if (!part.empty()) parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
  }
  static FileIdentity IdentityOf(const Node& node) {
    return {node.number, static_cast<std::uint64_t>(node.content.size()), node.time};
  }

  Node* Find(const WideString& path) {
    Node* node = &root_;
    for (const WideString& part : Parts(path)) {
      const auto next = node->children.find(Key(part));
      if (!node->folder || next == node->children.end()) return nullptr;
      node = next->second.get();
    }
    return node;
  }
  const Node* Find(const WideString& path) const { return const_cast<MemoryFileSystem*>(this)->Find(path); }
  Node* ParentOf(const WideString& path) {
    const std::size_t cut = path.rfind(u'\\');
    if (cut == WideString::npos) return nullptr;
    Node* parent = Find(path.substr(0, cut));
    return parent && parent->folder ? parent : nullptr;
  }
  Node& Create(const WideString& path, bool folder) {
    Node* node = &root_;
    const std::vector<WideString> parts = Parts(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::unique_ptr<Node>& child = node->children[Key(parts[i])];
      if (!child) {
        child = std::make_unique<Node>();
        child->name = parts[i];
        child->folder = folder || i + 1 < parts.size();
        child->number = ++numbers_;
        child->time = ++clock_;
      }
      node = child.get();
    }
    return *node;
  }
  static void Collect(const Node& node, const WideString& prefix, std::map<WideString, std::string>& tree) {
    for (const auto& [key, child] : node.children) {
      if (child->folder) {
        tree[prefix + child->name + u"\\"] = "<folder>";
        Collect(*child, prefix + child->name + u"\\", tree);
      } else {
        tree[prefix + child->name] = child->content;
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

  Node root_;
  WideString current_ = u"C:\\";
  std::uint64_t numbers_ = 0;
  std::uint64_t clock_ = 0;
  std::uint32_t lastError_ = 0;
};

}  // namespace folder_test
