#include <windows.h>

#include <atomic>

#include "shell/console_code_page.h"

namespace shell {

namespace {

// The console's output code page before ours, 0 when not changed; taken by
// whichever end comes first.
std::atomic<UINT> code_page_found{0};

}  // namespace

bool SwitchConsoleOutputToUtf8() {
  const UINT found = GetConsoleOutputCP();  // 0 without a console
  if (found == 0 || found == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return false;
  code_page_found.store(found);
  return true;
}

void RestoreConsoleCodePage() {
  const UINT found = code_page_found.exchange(0);
  if (found != 0) SetConsoleOutputCP(found);
}

}  // namespace shell
