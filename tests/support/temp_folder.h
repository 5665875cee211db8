#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// Every entry under a folder, by its path relative to that folder: a file
// maps to its content, a folder (its path ending in a backslash) to "<folder>".
//
// Paths are exact: a name is written in the program's code page (CP932) as
// far as the code page holds it exactly, and every other character as
// "{U+XXXX}" (é is "{U+00E9}").  Files and folders are made and read through
// the wide functions with "\\?\" paths, so that a name that ends in a dot or
// a blank is kept as it is.
using Content = std::map<std::string, std::string>;
inline constexpr const char* kFolderMark = "<folder>";

// A path of that form as the file system holds it, and back.
std::wstring ExactName(const std::string& path);
std::string NameOf(const std::wstring& exact);
inline std::string NameOf(const std::u16string& exact) {
  return NameOf(std::wstring(exact.begin(), exact.end()));
}

// A fresh folder under the temporary directory, removed with everything in it
// when the object goes.  The current directory is moved out of it first.
class TempFolder {
 public:
  TempFolder();
  // The same in `base`.
  explicit TempFolder(const std::string& base);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "\" + relative.
  std::string operator/(const std::string& relative) const;

  // Makes the files and folders of content under Path() (folders first).
  void Make(const Content& content) const;
  // Makes empty files of these names, and one folder.
  void AddFiles(const std::vector<std::string>& names) const;
  void AddFolder(const std::string& name) const;
  Content Read() const { return ReadTree(path_); }

  static Content ReadTree(const std::string& folder);

 private:
  std::string path_;
};

// A folder beside this test program that only its own tests change, for a
// TempFolder that the shell's folder browser is to find: Wine's browser goes
// down its tree to a path by each folder's identity, write time included,
// and misses a folder on the way that changed since it read the path (the
// temporary directory, where other programs make files all the time).
std::string QuietFolder();

// Paths in the exact form above.
void WriteFile(const std::string& path, const std::string& content);
// More at the end of the file at path, written in place as an editor may: the
// file stays the same file.
void AppendToFile(const std::string& path, const std::string& more);
// Another file in place of the one at path, made before the old one goes, so
// that it cannot get the old one's file number: Linux, under Wine, hands a
// freed number out again at once, and the same number is the same file.
void ReplaceFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);
void MakeFolder(const std::string& path);
void RemoveTree(const std::string& path);
bool Exists(const std::string& path);
// Gives a file its last-write time (100 ns steps since 1601, UTC).
bool SetLastWriteTime(const std::string& path, std::uint64_t time);
std::string CurrentDirectory();

// The settings file of this program, as the program derives it from its own
// path (beside the exe, "ini" for the last three bytes).
std::string SettingsFileOfThisProgram();

// Gives a folder the attribute word 0x11 (folder, read-only).  Windows stores
// the read-only bit of a folder; Wine does not, but reads a Linux folder of
// mode 0555 as read-only, so under Wine the folder's mode is changed by
// /bin/chmod.  Returns false when the word did not become 0x11.
bool MakeReadOnlyFolder(const std::string& path);
void UndoReadOnlyFolder(const std::string& path);

// A program in the folder of this test program.
std::string ProgramBesideThisOne(const std::string& name);
// Starts a program with its arguments (each passed whole): its process's
// handle, or null.
void* StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Runs one to its end: its exit code, or -1 when it could not start or did not
// end (test_support::kEventDeadlineMs).
int RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// Runs a shell script (programs named with their full paths) through Linux's
// /bin/sh from the Wine process and waits for it to end, which Wine gives no
// process to wait on: its exit status, or -1 when it could not be run.
int RunNatively(const std::string& script);
// text as one word of such a script, whatever it holds.
std::string ShellWord(const std::string& text);

// Makes empty files with plain ASCII names through Linux, for names that
// differ only in letter case, which Win32 cannot make side by side.
bool MakeEmptyFilesNatively(const std::string& folder, const std::vector<std::string>& names);

// Makes `count` files named by the seq format (with %g, from 1: "IMG_%04g.JPG")
// through Linux, each holding its own name: many files at once, where Wine's
// own create costs grow with the folder.
bool MakeNumberedFilesNatively(const std::string& folder, int count, const std::string& format);

// Makes a Unix symbolic link at `link` to `target` (a Windows path on Z:, or a
// name beside the link), as a user's folder may hold; under Wine a link to a
// file looks like that file, and one to a folder is a folder with the
// reparse-point attribute.  False unless the link leads to a file or folder.
bool MakeSymbolicLinkNatively(const std::string& target, const std::string& link);
// Moves a file or folder through Linux, as a program that Wine's sharing
// rules do not bind; false unless it is at `to` then.
bool MoveNatively(const std::string& from, const std::string& to);
// Removes such a link while it still leads somewhere.  Wine's DeleteFile would
// delete the file it leads to, and cannot find a link that leads nowhere.
bool RemoveSymbolicLinkNatively(const std::string& link);

// A Unix link at `link` to `target`, a file that is removed once the link is
// made, so that the link leads nowhere (Wine lists no such link, yet its name
// is taken); `fromLink` is the target as the link names it ("../other/j.txt").
// Removed with the object.
class LinkLeadingNowhere {
 public:
  LinkLeadingNowhere(std::string target, const std::string& fromLink, std::string link);
  ~LinkLeadingNowhere();
  LinkLeadingNowhere(const LinkLeadingNowhere&) = delete;
  LinkLeadingNowhere& operator=(const LinkLeadingNowhere&) = delete;
  bool Made() const { return made_; }

 private:
  std::string target_, link_;
  bool made_ = false;
};

// A volume of `bytes` (a tmpfs, mounted through Linux as root) at a fresh
// folder under Z:\tmp, unmounted with all on it when the object goes.  Path()
// is empty where it cannot be mounted.
class SmallVolume {
 public:
  explicit SmallVolume(std::size_t bytes);
  ~SmallVolume();
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  const std::string& Path() const { return path_; }
  // Takes up every free byte with a file "filler".
  bool Fill() const;

 private:
  TempFolder mountPoint_;
  std::string path_;
};

}  // namespace test_support
