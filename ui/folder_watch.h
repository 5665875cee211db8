#pragma once

// Tells a window when a folder changes: a file made, removed or renamed in
// it, or one whose size or last write changed.  The system's change
// notification is waited for by a thread of its own, so that the window
// never waits; it posts the window a message, at most one at a time (the
// window takes it, with Take, before the next comes), and none after a new
// watch began.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "fs/file_system.h"

class CFolderWatch {
 public:
  CFolderWatch() = default;
  ~CFolderWatch() { Stop(); }
  CFolderWatch(const CFolderWatch&) = delete;
  CFolderWatch& operator=(const CFolderWatch&) = delete;

  // Watches `folder` (absolute) from now on in place of what was watched;
  // `message` goes to `window` with the watch's number as its wParam.  An
  // empty folder, or one that cannot be watched, watches nothing.
  void Start(HWND window, UINT message, const WideString& folder);
  void Stop();

  // The message came: true when it is of the watch under way, which may
  // then post the next.
  bool Take(WPARAM watch);

 private:
  void Wait(HANDLE change, HANDLE stop, HWND window, UINT message, std::uint64_t watch);

  std::thread thread_;
  HANDLE stop_ = nullptr;
  std::uint64_t watch_ = 0;
  std::atomic<bool> posted_{false};
};
