#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fs/file_system.h"
#include "tests/fs/wide_text.h"

namespace fs_test {

// The real services with failures put in.  Every call but the name services
// and CurrentDirectory is numbered from 0 and recorded as a text; a call that
// `fails` picks fails as the system would, with the given error code and
// without touching the disk.
//
// As a crash, the picked call is where the process dies: that call and every
// later one do nothing and fail, except that a record being added to when the
// crash comes gets the first half of the bytes, as a write cut short would (a
// record written whole stays as it was: that write is all or nothing).
class FailingFileSystem final : public FileSystem {
 public:
  using Picker = std::function<bool(std::size_t index, const std::string& call)>;
  enum class Mode { kFail, kCrash };

  FailingFileSystem(FileSystem& real, Picker fails, std::uint32_t error, Mode mode = Mode::kFail)
      : real_(real), fails_(std::move(fails)), error_(error), mode_(mode) {}
  // Records only.
  explicit FailingFileSystem(FileSystem& real) : FailingFileSystem(real, nullptr, 0) {}

  // From the next call on, these fail (nothing: none fails).
  void SetPicker(Picker fails, std::uint32_t error) {
    fails_ = std::move(fails);
    error_ = error;
  }

  // Moves store the file under the name this makes of the one asked for, as
  // a file system that cuts or changes names does (none: as asked).
  void StoreNamesAs(std::function<WideString(const WideString& to)> stored) { stored_ = std::move(stored); }

  static Picker Call(std::size_t k) {
    return [k](std::size_t index, const std::string&) { return index == k; };
  }
  static Picker FromCall(std::size_t k) {
    return [k](std::size_t index, const std::string&) { return index >= k; };
  }
  static Picker Named(std::string prefix) {
    return [prefix](std::size_t, const std::string& text) { return text.rfind(prefix, 0) == 0; };
  }

  bool ListFolder(const WideString& folder, std::vector<FindEntry>& entries) override {
    if (Fails([&] { return "ListFolder " + Utf8(folder); })) {
      entries.clear();
      return false;
    }
    return real_.ListFolder(folder, entries);
  }
  bool HasEntry(const WideString& pattern) override {
    return !Fails([&] { return "HasEntry " + Utf8(pattern); }) && real_.HasEntry(pattern);
  }
  bool FolderExists(const WideString& path) override {
    return !Fails([&] { return "FolderExists " + Utf8(path); }) && real_.FolderExists(path);
  }
  WideString CurrentDirectory() override { return real_.CurrentDirectory(); }
  bool MakeFolder(const WideString& path) override {
    return !Fails([&] { return "MakeFolder " + Utf8(path); }) && real_.MakeFolder(path);
  }
  bool RemoveFolder(const WideString& path) override {
    return !Fails([&] { return "RemoveFolder " + Utf8(path); }) && real_.RemoveFolder(path);
  }
  MoveResult Move(const WideString& from, const WideString& to, const FileIdentity* expected) override {
    if (Fails([&] { return "Move " + Utf8(from) + " > " + Utf8(to); })) return MoveResult::kFailed;
    return real_.Move(from, stored_ ? stored_(to) : to, expected);
  }
  bool Identify(const WideString& path, FileIdentity& identity) override {
    return !Fails([&] { return "Identify " + Utf8(path); }) && real_.Identify(path, identity);
  }
  bool IdentifyFolder(const WideString& path, FolderIdentity& identity) override {
    return !Fails([&] { return "IdentifyFolder " + Utf8(path); }) && real_.IdentifyFolder(path, identity);
  }
  std::unique_ptr<FileReader> OpenToRead(const WideString& path) override {
    if (Fails([&] { return "OpenToRead " + Utf8(path); })) return nullptr;
    return real_.OpenToRead(path);
  }
  bool WriteRecord(const WideString& path, std::string_view bytes) override {
    return !Fails([&] { return "WriteRecord " + Utf8(path); }) && real_.WriteRecord(path, bytes);
  }
  bool AppendRecord(const WideString& path, std::string_view bytes) override {
    if (Fails([&] { return "AppendRecord " + Utf8(path); })) {
      if (crashingNow_) real_.AppendRecord(path, bytes.substr(0, bytes.size() / 2));
      return false;
    }
    return real_.AppendRecord(path, bytes);
  }
  bool ReadRecord(const WideString& path, std::string& bytes) override {
    return !Fails([&] { return "ReadRecord " + Utf8(path); }) && real_.ReadRecord(path, bytes);
  }
  bool DeleteRecord(const WideString& path) override {
    return !Fails([&] { return "DeleteRecord " + Utf8(path); }) && real_.DeleteRecord(path);
  }
  // The hold itself is the real one's: a process that dies lets go.
  std::unique_ptr<RecordHold> HoldRecord(const WideString& path) override {
    if (Fails([&] { return "HoldRecord " + Utf8(path); })) return nullptr;
    return real_.HoldRecord(path);
  }
  std::unique_ptr<RecordHold> HoldRecordWaiting(const WideString& path, std::uint32_t waitMs) override {
    if (Fails([&] { return "HoldRecordWaiting " + Utf8(path); })) return nullptr;
    return real_.HoldRecordWaiting(path, waitMs);
  }
  std::unique_ptr<FolderHold> HoldFolder(const WideString& path) override {
    if (Fails([&] { return "HoldFolder " + Utf8(path); })) return nullptr;
    return real_.HoldFolder(path);
  }
  std::uint32_t LastError() override { return lastWasInjected_ ? error_ : real_.LastError(); }

  std::string ToAnsi(WideView name, bool& exact) override { return real_.ToAnsi(name, exact); }
  void FromAnsiInto(std::string_view name, WideString& out) override { real_.FromAnsiInto(name, out); }
  void FoldCaseInto(WideView name, WideString& out) override { real_.FoldCaseInto(name, out); }
  bool NameFits(WideView name) override { return real_.NameFits(name); }
  void OrderKeyInto(WideView name, std::string& out) override { real_.OrderKeyInto(name, out); }

  // The texts of the calls so far; only kept while KeepCallTexts says so.
  const std::vector<std::string>& calls() const { return calls_; }
  std::size_t callCount() const { return count_; }
  // Runs with many thousands of calls are faster without their texts.
  void KeepCallTexts(bool keep) { keepTexts_ = keep; }
  // How many calls failed by injection (a crash counts once).
  int injected() const { return injected_; }
  bool crashed() const { return crashed_; }

 private:
  template <class Text>
  bool Fails(const Text& text) {
    const std::size_t index = count_++;
    crashingNow_ = false;
    if (crashed_) {
      lastWasInjected_ = true;
      return true;
    }
    const std::string call = keepTexts_ || !fails_ ? text() : std::string();
    if (keepTexts_) calls_.push_back(call);
    lastWasInjected_ = fails_ && fails_(index, call);
    if (!lastWasInjected_) return false;
    ++injected_;
    if (mode_ == Mode::kCrash) crashed_ = crashingNow_ = true;
    return true;
  }

  FileSystem& real_;
  Picker fails_;
  std::function<WideString(const WideString& to)> stored_;
  std::uint32_t error_;
  Mode mode_;
  std::vector<std::string> calls_;
  std::size_t count_ = 0;
  bool keepTexts_ = true;
  int injected_ = 0;
  bool lastWasInjected_ = false;
  bool crashed_ = false;
  bool crashingNow_ = false;
};

}  // namespace fs_test
