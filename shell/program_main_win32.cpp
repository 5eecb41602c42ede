#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/command_line_text.h"
#include "shell/console_choice.h"
#include "shell/console_code_page.h"
#include "shell/program_main.h"
#include "shell/utf16.h"

namespace shell {

namespace {

// What the start found, for the end to undo.
ConsoleChoice console_choice = ConsoleChoice::kNone;

// A standard handle the starter handed over: a file, a pipe or a console.
bool HandleGiven(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points a standard handle, its C runtime descriptor and its stream at the console.
void OpenOnConsole(DWORD which, const wchar_t* device, int descriptor, std::FILE* stream) {
  HANDLE handle = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  const int opened =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | (descriptor == 0 ? _O_RDONLY : _O_WRONLY));
  if (opened < 0) {
    CloseHandle(handle);
    return;
  }
  if (opened != descriptor) {
    const bool moved = _dup2(opened, descriptor) == 0;
    _close(opened);
    if (!moved) return;
  }
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
  // The C runtime leaves the stream of a handle missing at start-up without
  // a descriptor (-2), and freopen refuses such a stream: it takes the place
  // of a stream opened on the descriptor, as the runtime's makers advise
  // for window-system programs.
  if (_fileno(stream) != descriptor) {
    std::FILE* opened_stream = _fdopen(descriptor, descriptor == 0 ? "rb" : "wb");
    if (opened_stream == nullptr) return;
    *stream = *opened_stream;
  }
}

void OpenMissingHandlesOnConsole(bool input_given, bool output_given, bool error_given) {
  if (!input_given) OpenOnConsole(STD_INPUT_HANDLE, L"CONIN$", 0, stdin);
  if (!output_given) OpenOnConsole(STD_OUTPUT_HANDLE, L"CONOUT$", 1, stdout);
  if (!error_given) OpenOnConsole(STD_ERROR_HANDLE, L"CONOUT$", 2, stderr);
}

// A stream on a console gets the bytes as they are, buffered: the runtime's
// text mode may re-encode them on the way to a console (Wine's does; the
// console starts a new line at a line feed by itself), and its formatted
// output writes an unbuffered stream a byte at a time, which a console may
// show as a stray sign for each byte of a character. The lines are flushed
// where they are written whole (the progress bar, the summary) and at the end.
void PrepareConsoleStream(DWORD which, std::FILE* stream) {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(which), &mode)) return;
  _setmode(_fileno(stream), _O_BINARY);
  std::setvbuf(stream, nullptr, _IOFBF, BUFSIZ);
}

// The program's own console stays until the user has read it.
void WaitForKey() {
  const std::wstring prompt =
      WideFromUtf8("\n" + TextIn(CommandLineLanguage(), "何かキーを押すとこのウィンドウを閉じます", {}));
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteConsoleW(output, prompt.data(), static_cast<DWORD>(prompt.size()), &written, nullptr);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  CloseHandle(input);
  CloseHandle(output);
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

// The console first (the program has none of its own; started from the
// desktop, the folder of the files dropped on it), then UTF-8 for the
// messages and escape codes for the progress bar's redrawn line.
void PrepareTerminal(const std::vector<std::string>& arguments) {
  const bool input_given = HandleGiven(STD_INPUT_HANDLE);
  const bool output_given = HandleGiven(STD_OUTPUT_HANDLE);
  const bool error_given = HandleGiven(STD_ERROR_HANDLE);
  // (Denied: the program has a console already, as a console-subsystem build does.)
  const bool parent_console = AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED;
  console_choice = ChooseConsole({true, parent_console, output_given, error_given});
  if (console_choice == ConsoleChoice::kOwnUntilKey) {
    const std::string folder = DroppedFilesFolder(arguments);
    if (!folder.empty()) SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
    if (!AllocConsole()) console_choice = ConsoleChoice::kHandlesAsGiven;
  }
  if (console_choice == ConsoleChoice::kParent || console_choice == ConsoleChoice::kOwnUntilKey) {
    OpenMissingHandlesOnConsole(input_given, output_given, error_given);
  }
  // Given back at the end, also where the program ends by exit() before its
  // main returns (the immediate end of a second Ctrl-C gives it back itself).
  if (SwitchConsoleOutputToUtf8()) std::atexit(RestoreConsoleCodePage);
  PrepareConsoleStream(STD_OUTPUT_HANDLE, stdout);
  PrepareConsoleStream(STD_ERROR_HANDLE, stderr);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode)) {
    SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

void EndTerminal() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (console_choice == ConsoleChoice::kOwnUntilKey) WaitForKey();
  RestoreConsoleCodePage();
}

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace shell
