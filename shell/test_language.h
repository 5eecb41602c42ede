// For tests that compare a run's printed message with the program's own
// Japanese text: while an object of this class lives, LC_ALL is "C", which
// asks for no language (the messages stay Japanese whatever the tester's
// locale); the variable's earlier value comes back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace shell {

class JapaneseMessagesForTest {
 public:
  JapaneseMessagesForTest() {
    if (const char* value = std::getenv(kName)) earlier_ = value;
    Set("C");
  }
  ~JapaneseMessagesForTest() {
    if (earlier_) {
      Set(earlier_->c_str());
    } else {
      Unset();
    }
  }
  JapaneseMessagesForTest(const JapaneseMessagesForTest&) = delete;
  JapaneseMessagesForTest& operator=(const JapaneseMessagesForTest&) = delete;

 private:
  static constexpr const char* kName = "LC_ALL";
#ifdef _WIN32
  static void Set(const char* value) { _putenv_s(kName, value); }
  static void Unset() { _putenv_s(kName, ""); }  // an empty value removes the variable
#else
  static void Set(const char* value) { setenv(kName, value, 1); }
  static void Unset() { unsetenv(kName); }
#endif
  std::optional<std::string> earlier_;
};

}  // namespace shell
