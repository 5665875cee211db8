#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "folder/file_system.h"

namespace folder_test {

// The real services with failures put in: a call that `fails` picks (by its
// number from 0, counting every call but CurrentDirectory, and its text) fails
// as the system would, with the given error code and without touching the
// disk.  Every call is recorded.
class FailingFileSystem final : public FileSystem {
 public:
  using Picker = std::function<bool(std::size_t index, const std::string& call)>;

  FailingFileSystem(FileSystem& real, Picker fails, std::uint32_t error)
      : real_(real), fails_(std::move(fails)), error_(error) {}
  // Records only.
  explicit FailingFileSystem(FileSystem& real) : FailingFileSystem(real, nullptr, 0) {}

  static Picker Call(std::size_t k) {
    return [k](std::size_t index, const std::string&) { return index == k; };
  }
  static Picker FromCall(std::size_t k) {
    return [k](std::size_t index, const std::string&) { return index >= k; };
  }
  static Picker Named(std::string call) {
    return [call](std::size_t, const std::string& text) { return text == call; };
  }

  bool FindAll(const std::string& pattern, std::vector<FindEntry>& entries) override {
    if (Fails("FindAll " + pattern)) {
      entries.clear();
      return false;
    }
    return real_.FindAll(pattern, entries);
  }
  bool HasEntry(const std::string& pattern) override {
    return !Fails("HasEntry " + pattern) && real_.HasEntry(pattern);
  }
  bool ChangeDirectory(const std::string& path) override {
    return !Fails("ChangeDirectory " + path) && real_.ChangeDirectory(path);
  }
  std::string CurrentDirectory() override { return real_.CurrentDirectory(); }
  bool MakeFolder(const std::string& path) override {
    return !Fails("MakeFolder " + path) && real_.MakeFolder(path);
  }
  bool RemoveFolder(const std::string& path) override {
    return !Fails("RemoveFolder " + path) && real_.RemoveFolder(path);
  }
  bool Move(const std::string& from, const std::string& to) override {
    return !Fails("Move " + from + " > " + to) && real_.Move(from, to);
  }
  std::uint32_t LastError() override { return lastWasInjected_ ? error_ : real_.LastError(); }

  const std::vector<std::string>& calls() const { return calls_; }
  // How many calls failed by injection.
  int injected() const { return injected_; }

 private:
  bool Fails(std::string call) {
    const std::size_t index = calls_.size();
    calls_.push_back(std::move(call));
    lastWasInjected_ = fails_ && fails_(index, calls_.back());
    if (!lastWasInjected_) return false;
    ++injected_;
    SetLastError(error_);
    return true;
  }

  FileSystem& real_;
  Picker fails_;
  std::uint32_t error_;
  std::vector<std::string> calls_;
  int injected_ = 0;
  bool lastWasInjected_ = false;
};

}  // namespace folder_test
