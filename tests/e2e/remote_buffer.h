// A block of memory inside another process, for the list-view messages whose
// parameters are pointers: the message is sent with At(), and what the other
// process wrote there is read back with Read().
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

class RemoteBuffer {
 public:
  // The process handle needs PROCESS_VM_OPERATION, _READ and _WRITE and must
  // outlive the buffer.
  RemoteBuffer(HANDLE process, SIZE_T size)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool Ready() const { return address_ != nullptr; }
  char* At(SIZE_T offset) const { return static_cast<char*>(address_) + offset; }
  void Write(SIZE_T offset, const void* data, SIZE_T size) const {
    WriteProcessMemory(process_, At(offset), data, size, nullptr);
  }
  void Read(SIZE_T offset, void* data, SIZE_T size) const {
    ReadProcessMemory(process_, At(offset), data, size, nullptr);
  }

 private:
  HANDLE process_;
  void* address_;
};

// Room for the item and the text of one cell of a list view.
constexpr SIZE_T kCellTextRoom = 1024;
constexpr SIZE_T kCellBufferSize = sizeof(LVITEMA) + kCellTextRoom;

// The text of a cell of another process's list view, as the list holds it,
// through a buffer of at least kCellBufferSize bytes.
inline std::string RemoteCellText(HWND list, const RemoteBuffer& remote, int row, int column) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = remote.At(sizeof(LVITEMA));
  item.cchTextMax = kCellTextRoom;
  remote.Write(0, &item, sizeof item);
  char text[kCellTextRoom] = "";
  remote.Write(sizeof(LVITEMA), text, 1);
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(remote.At(0)));
  remote.Read(sizeof(LVITEMA), text, kCellTextRoom - 1);
  return text;
}
