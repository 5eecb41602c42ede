// For tests that compare a run's printed message with the program's own
// Japanese text: while an object of this class lives, LC_ALL is "C", which
// asks for no language (the messages stay Japanese whatever the tester's
// locale); the variable's earlier value comes back afterwards.
// EnglishMessagesForTest asks for English as a user would (LANG=en_US.UTF-8,
// the variables before it unset) and also puts everything back afterwards.
// DialogLanguageForTest sets the dialogs' language; IsAscii tells a text
// with no Japanese left in it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shell/message_language.h"

namespace shell {

// One environment variable set or removed for a test's time.
class VariableForTest {
 public:
  VariableForTest(const char* name, const char* value) : name_(name) {
    if (const char* earlier = std::getenv(name)) earlier_ = earlier;
    if (value != nullptr) {
      Set(name_, value);
    } else {
      Unset(name_);
    }
  }
  ~VariableForTest() {
    if (earlier_) {
      Set(name_, earlier_->c_str());
    } else {
      Unset(name_);
    }
  }
  VariableForTest(const VariableForTest&) = delete;
  VariableForTest& operator=(const VariableForTest&) = delete;

 private:
#ifdef _WIN32
  static void Set(const char* name, const char* value) { _putenv_s(name, value); }
  static void Unset(const char* name) { _putenv_s(name, ""); }  // an empty value removes the variable
#else
  static void Set(const char* name, const char* value) { setenv(name, value, 1); }
  static void Unset(const char* name) { unsetenv(name); }
#endif
  const char* name_;
  std::optional<std::string> earlier_;
};

class JapaneseMessagesForTest {
 public:
  JapaneseMessagesForTest() = default;
  JapaneseMessagesForTest(const JapaneseMessagesForTest&) = delete;
  JapaneseMessagesForTest& operator=(const JapaneseMessagesForTest&) = delete;

 private:
  VariableForTest all_{"LC_ALL", "C"};
};

class EnglishMessagesForTest {
 public:
  EnglishMessagesForTest() = default;
  EnglishMessagesForTest(const EnglishMessagesForTest&) = delete;
  EnglishMessagesForTest& operator=(const EnglishMessagesForTest&) = delete;

 private:
  VariableForTest all_{"LC_ALL", nullptr};
  VariableForTest messages_{"LC_MESSAGES", nullptr};
  VariableForTest language_{"LANGUAGE", nullptr};
  VariableForTest lang_{"LANG", "en_US.UTF-8"};
};

// The dialogs' language for the time of a test, Japanese again afterwards.
class DialogLanguageForTest {
 public:
  explicit DialogLanguageForTest(MessageLanguage language) { SetDialogLanguage(language); }
  ~DialogLanguageForTest() { SetDialogLanguage(MessageLanguage::kJapanese); }
  DialogLanguageForTest(const DialogLanguageForTest&) = delete;
  DialogLanguageForTest& operator=(const DialogLanguageForTest&) = delete;
};

// Whether every byte of text is ASCII (an English text with nothing left in
// Japanese).
inline bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace shell
