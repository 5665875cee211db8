#include "framework/error_report.h"

#include <new>

void ReportCurrentException(HWND owner) noexcept {
  const char* text = "内部エラーが発生しました。";
  try {
    throw;
  } catch (const std::bad_alloc&) {
    text = "メモリが不足しています。";
  } catch (...) {
  }
  MessageBoxA(owner, text, "Error", MB_OK | MB_ICONERROR);
}
