/*
 * Lays out a dialog template in memory, word by word, and creates a modeless dialog from it, so no
 * dialog resource is needed.
 */
#include "shell/dialog/win32/win32_dialog_template.h"

#include <cstring>

namespace shell {

std::vector<WORD> EmptyDialogTemplate(const std::wstring& caption) {
  DLGTEMPLATE header{};
  header.style = kFixedDialogStyle;
  header.dwExtendedStyle = kFixedDialogExStyle;
  // The header is 18 bytes, so it fills 9 words and the fields after it follow without a gap. Its
  // control count stays 0.
  std::vector<WORD> words(sizeof header / sizeof(WORD));
  std::memcpy(words.data(), &header, sizeof header);
  words.push_back(0);  // no menu
  words.push_back(0);  // the predefined dialog class
  for (wchar_t c : caption) words.push_back(static_cast<WORD>(c));
  words.push_back(0);
  return words;
}

HWND CreateEmptyDialog(const std::wstring& caption, HWND owner, DLGPROC procedure, void* self) {
  const std::vector<WORD> words = EmptyDialogTemplate(caption);
  const auto* header = reinterpret_cast<const DLGTEMPLATE*>(words.data());
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), header, owner, procedure, reinterpret_cast<LPARAM>(self));
}

}  // namespace shell
