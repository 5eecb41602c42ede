/*
 * Asks for the length first, reads with one extra place for the terminating null, then drops it.
 */
#include "shell/dialog/win32/win32_window_text.h"

namespace shell {

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace shell
