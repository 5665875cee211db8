#include "ui/folder_watch.h"

#include "ui/win32_text.h"

namespace {

// What changes a listing shows: the entries, and each file's size and time.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE;

}  // namespace

void CFolderWatch::Start(HWND window, UINT message, const WideString& folder) {
  Stop();
  const std::uint64_t watch = ++watch_;
  if (folder.empty()) return;
  HANDLE change = FindFirstChangeNotificationW(WideChars(folder), FALSE, kChanges);
  if (change == INVALID_HANDLE_VALUE) return;
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stop_) {
    FindCloseChangeNotification(change);
    return;
  }
  posted_ = false;
  thread_ = std::thread(&CFolderWatch::Wait, this, change, stop_, window, message, watch);
}

void CFolderWatch::Stop() {
  if (!thread_.joinable()) return;
  SetEvent(stop_);
  thread_.join();
  CloseHandle(stop_);
  stop_ = nullptr;
}

bool CFolderWatch::Take(WPARAM watch) {
  if (watch != static_cast<WPARAM>(watch_)) return false;
  posted_ = false;
  return true;
}

// Every change re-arms the notification at once; while the window has not
// taken the last message, the changes are in what it will list anyway.
void CFolderWatch::Wait(HANDLE change, HANDLE stop, HWND window, UINT message, std::uint64_t watch) {
  const HANDLE handles[] = {stop, change};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    if (!posted_.exchange(true)) PostMessageW(window, message, static_cast<WPARAM>(watch), 0);
    // A folder that went away tells once, and is let go at once: a folder
    // removed while a handle is open on it stays until the handle closes.
    if (!FindNextChangeNotification(change)) {
      FindCloseChangeNotification(change);
      WaitForSingleObject(stop, INFINITE);
      return;
    }
  }
  FindCloseChangeNotification(change);
}
