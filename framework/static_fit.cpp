#include "framework/static_fit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A label of one line of text: not an image, not one that shortens its text
// with an ellipsis, not one with room for more lines or with line breaks.
bool IsOneLineLabel(HWND control, const std::string& text) {
  char name[16] = "";
  GetClassNameA(control, name, sizeof name);
  if (std::strcmp(name, "Static") != 0 || text.empty()) return false;
  const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
  const LONG_PTR type = style & SS_TYPEMASK;
  if (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP) return false;
  if (style & SS_ELLIPSISMASK) return false;
  if (text.find_first_of("\r\n") != std::string::npos) return false;
  return true;
}

std::string TextOf(HWND control) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The width of the label's text on one line, in the font it draws with: its
// own, or its dialog's where it has none (a label that paints itself).
SIZE TextSize(HWND control, const std::string& text) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  if (!font) font = reinterpret_cast<HFONT>(SendMessageA(GetParent(control), WM_GETFONT, 0, 0));
  HDC dc = GetDC(control);
  HGDIOBJ before = SelectObject(dc, font);
  RECT line{};
  UINT format = DT_CALCRECT | DT_SINGLELINE;
  if (GetWindowLongPtrA(control, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &line, format);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return {line.right - line.left, line.bottom - line.top};
}

RECT RectInDialog(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

void FitStaticTexts(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  RECT client{};
  GetClientRect(dialog, &client);

  for (HWND label : controls) {
    const std::string text = TextOf(label);
    if (!IsOneLineLabel(label, text)) continue;
    RECT inner{};
    GetClientRect(label, &inner);
    const SIZE size = TextSize(label, text);
    // A label with room for a second line wraps its text there.
    if (2 * size.cy <= inner.bottom - inner.top) continue;
    const int missing = size.cx - (inner.right - inner.left);
    if (missing <= 0) continue;
    const RECT rect = RectInDialog(dialog, label);

    // The free room on either side along the label's height: up to the
    // nearest control beside it, the frame of a group box around it, or the
    // dialog's edge.
    const int frame = 2 * GetSystemMetrics(SM_CXEDGE);
    LONG leftmost = client.left, rightmost = client.right;
    for (HWND other : controls) {
      if (other == label) continue;
      const RECT beside = RectInDialog(dialog, other);
      if (beside.bottom <= rect.top || beside.top >= rect.bottom) continue;
      RECT both{};
      if (IntersectRect(&both, &beside, &rect) && EqualRect(&both, &rect)) {
        leftmost = std::max(leftmost, beside.left + frame);
        rightmost = std::min(rightmost, beside.right - frame);
        continue;
      }
      // A neighbour that already touches the label bounds it on its side.
      if (beside.left + beside.right <= rect.left + rect.right) {
        leftmost = std::max(leftmost, beside.right);
      } else {
        rightmost = std::min(rightmost, beside.left);
      }
    }
    leftmost = std::min(leftmost, rect.left);
    rightmost = std::max(rightmost, rect.right);
    const LONG_PTR type = GetWindowLongPtrA(label, GWL_STYLE) & SS_TYPEMASK;
    RECT grown = rect;
    if (type == SS_RIGHT) {
      grown.left = std::max(leftmost, rect.left - missing);
    } else if (type == SS_CENTER) {
      // Half on each side, and what one side lacks from the other.
      const LONG toLeft = std::min<LONG>(rect.left - leftmost, (missing + 1) / 2);
      const LONG toRight = std::min<LONG>(rightmost - rect.right, missing - toLeft);
      grown.left =
          std::max<LONG>(leftmost, rect.left - toLeft - std::max<LONG>(0, missing - toLeft - toRight));
      grown.right = rect.right + toRight;
    } else {
      grown.right = std::min(rightmost, rect.right + missing);
    }
    SetWindowPos(label, nullptr, grown.left, grown.top, grown.right - grown.left, grown.bottom - grown.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";

int LineWidth(HDC dc, const std::wstring& text) {
  RECT line{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return line.right - line.left;
}

// A cut never falls between the two halves of a surrogate pair.
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::size_t CutBefore(const std::wstring& text, std::size_t at) {
  while (at > 0 && at < text.size() && IsLowSurrogate(text[at])) --at;
  return at;
}

// The largest n in [0, most] for which fits(n) holds, fits(0) assumed; the
// widths grow with n.
template <class Fits>
std::size_t Largest(std::size_t most, Fits fits) {
  std::size_t low = 0, high = most;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

}  // namespace

std::wstring FitOneLine(HDC dc, const std::wstring& text, std::size_t shortenFrom, int width) {
  if (LineWidth(dc, text) <= width) return text;
  if (shortenFrom < text.size()) {
    const std::wstring head = text.substr(0, shortenFrom);
    const std::wstring name = text.substr(shortenFrom);
    // Half of what is kept from the name's start, the rest from its end.
    const auto shortened = [&](std::size_t kept) {
      const std::size_t front = CutBefore(name, kept / 2);
      std::size_t back = name.size() - (kept - kept / 2);
      while (back < name.size() && IsLowSurrogate(name[back])) ++back;
      return head + name.substr(0, front) + kEllipsis + name.substr(back);
    };
    if (LineWidth(dc, shortened(0)) <= width) {
      const std::size_t kept =
          Largest(name.size() - 1, [&](std::size_t n) { return LineWidth(dc, shortened(n)) <= width; });
      return shortened(kept);
    }
  }
  const std::size_t kept = Largest(text.size() - 1, [&](std::size_t n) {
    return LineWidth(dc, text.substr(0, CutBefore(text, n)) + kEllipsis) <= width;
  });
  return text.substr(0, CutBefore(text, kept)) + kEllipsis;
}
