// Helpers for the dialog tests of both frames: a user that records every
// message and never waits for a click, a clock the test drives, the chain of
// controls that Tab walks through, and a check that every text fits its
// control.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/dialog/dialog_driver.h"
#include "shell/message_language.h"
#include "shell/test_folder.h"
#include "shell/test_language.h"

namespace shell {

struct CapturedMessage {
  std::string caption;
  std::string text;
  MessageIcon icon;
};

// Stands in for the user: message boxes are recorded, the clock moves by
// step_ms at each reading, on_pump runs at every pump, the browse button
// gets next_choice and a folder button next_folder (nothing: the user
// cancels); folder_starts records where each folder chooser opened.
struct FakeUser {
  std::vector<CapturedMessage> messages;
  int64_t now_ms = 0;
  int64_t step_ms = 0;
  int pumps = 0;
  std::function<void()> on_pump;
  std::optional<std::string> next_choice;
  std::vector<std::string> filters_seen;
  std::optional<std::string> next_folder;
  std::vector<std::string> folder_starts;

  FrontEndHooks Hooks() {
    FrontEndHooks hooks;
    hooks.port.show_message = [this](std::string_view caption, std::string_view text, MessageIcon icon) {
      messages.push_back({std::string(caption), std::string(text), icon});
    };
    hooks.port.now_ms = [this] { return now_ms += step_ms; };
    hooks.port.on_pump = [this] {
      ++pumps;
      if (on_pump) on_pump();
    };
    hooks.choose_file = [this](const BrowseFilter& filter) {
      filters_seen.emplace_back(filter.description);
      return next_choice;
    };
    hooks.choose_folder = [this](std::string_view start) {
      folder_starts.emplace_back(start);
      return next_folder;
    };
    return hooks;
  }
  std::string LastText() const { return messages.empty() ? std::string() : messages.back().text; }
  std::unique_ptr<DialogDriver> Open(const DialogProgram& program) { return DialogDriver::Open(program, Hooks()); }
};

// The ids the focus visits when Tab is pressed `presses` times, starting at the file field.
inline std::vector<int> TabWalk(DialogDriver& dialog, int presses) {
  dialog.Focus(kFileFieldId);
  std::vector<int> ids = {dialog.FocusedId()};
  for (int i = 0; i < presses; ++i) {
    dialog.Press(Key::kTab);
    ids.push_back(dialog.FocusedId());
  }
  return ids;
}

// Every place where a text does not fit its control or two controls overlap
// (a group box and the controls inside it excepted); empty when the layout is clean.
inline std::vector<std::string> LayoutProblems(const std::vector<ControlView>& controls, PixelSize client) {
  std::vector<std::string> problems;
  auto name = [](const ControlView& control) {
    return control.text.empty() ? "control " + std::to_string(control.id) : "\"" + control.text + "\"";
  };
  const PixelRect dialog_rect{0, 0, client.width, client.height};
  for (const ControlView& control : controls) {
    const PixelRect& rect = control.rect;
    if (!control.text.empty() && (control.needed_width > rect.width || control.needed_height > rect.height)) {
      problems.push_back(name(control) + " needs " + std::to_string(control.needed_width) + " x " +
                         std::to_string(control.needed_height) + " pixels, has " + std::to_string(rect.width) + " x " +
                         std::to_string(rect.height));
    }
    if (!dialog_rect.Contains(rect)) problems.push_back(name(control) + " leaves the window");
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const PixelRect& a = controls[i].rect;
      const PixelRect& b = controls[j].rect;
      if (!a.Intersects(b)) continue;
      const bool nested = (controls[i].kind == ControlKind::kGroupBox && a.Contains(b)) ||
                          (controls[j].kind == ControlKind::kGroupBox && b.Contains(a));
      if (!nested) problems.push_back(name(controls[i]) + " overlaps " + name(controls[j]));
    }
  }
  return problems;
}

inline std::string RectText(const PixelRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + " x " +
         std::to_string(rect.height);
}

// How far a label's text may sit above or below its field's text.
inline constexpr int kLevelTolerancePixels = 1;

// Every control that stands on a group box's edge or caption band instead
// of inside it, and every label whose text is not level with the text of the
// field beside it; empty when both are right.
inline std::vector<std::string> GroupAndLabelProblems(const std::vector<ControlView>& controls) {
  std::vector<std::string> problems;
  auto name = [](const ControlView& control) {
    return control.text.empty() ? "control " + std::to_string(control.id) : "\"" + control.text + "\"";
  };
  for (const ControlView& group : controls) {
    if (group.kind != ControlKind::kGroupBox) continue;
    for (const ControlView& control : controls) {
      if (&control == &group || control.kind == ControlKind::kGroupBox || !control.rect.Intersects(group.rect)) continue;
      if (!group.inside.Contains(control.rect)) {
        problems.push_back(name(control) + " stands on the edge or caption of " + name(group) + " (" +
                           RectText(control.rect) + " outside " + RectText(group.inside) + ")");
      }
    }
  }
  std::vector<ControlKind> kinds;
  std::vector<PixelRect> rects;
  for (const ControlView& control : controls) {
    kinds.push_back(control.kind);
    rects.push_back(control.rect);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const std::optional<size_t> field = FieldBesideLabel(kinds, rects, i);
    if (!field) continue;
    const int offset = controls[i].text_centre_y - controls[*field].text_centre_y;
    if (offset > kLevelTolerancePixels || offset < -kLevelTolerancePixels) {
      problems.push_back(name(controls[i]) + " is " + std::to_string(offset < 0 ? -offset : offset) + " pixels " +
                         (offset < 0 ? "above" : "below") + " the text of its field");
    }
  }
  return problems;
}

inline std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : separator) + part;
  return joined;
}

// The texts of the statics, buttons, group boxes and radio buttons in template order.
inline std::string ControlTexts(const DialogDriver& dialog) {
  std::vector<std::string> texts;
  for (const ControlView& control : dialog.Controls()) {
    if (control.kind != ControlKind::kEdit && control.kind != ControlKind::kComboBox) texts.push_back(control.text);
  }
  return Joined(texts, "|");
}

inline std::optional<ControlView> FindControl(const std::vector<ControlView>& controls, int id) {
  for (const ControlView& control : controls) {
    if (control.id == id) return control;
  }
  return std::nullopt;
}

// Moves the process into a folder for the time of a test and back.
class CurrentFolderGuard {
 public:
  CurrentFolderGuard() : saved_(std::filesystem::current_path()) {}
  ~CurrentFolderGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolderGuard(const CurrentFolderGuard&) = delete;
  CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

 private:
  std::filesystem::path saved_;
};

// A path as the frames show it: absolute, with the system's separators.
inline std::string NativePath(const std::filesystem::path& path) {
  std::filesystem::path native = path;
  native.make_preferred();
  return Utf8Text(native);
}

// Tab from the file field of a shown `program` visits expected (which ends
// back at the file field), in order.
inline void CheckTabWalk(const DialogProgram& program, const std::vector<int>& expected) {
  FakeUser user;
  auto dialog = user.Open(program);
  ASSERT_TRUE(dialog->Show());
  EXPECT_EQ(TabWalk(*dialog, static_cast<int>(expected.size()) - 1), expected);
}

// Every text of `program`'s dialog fits its control, no two controls
// overlap, no button stands on a group box's edge or caption, and every
// label is level with its field.
inline void CheckLayoutIsClean(const DialogProgram& program) {
  FakeUser user;
  auto dialog = user.Open(program);
  const std::vector<ControlView> controls = dialog->Controls();
  std::vector<std::string> problems = LayoutProblems(controls, dialog->ClientSize());
  for (const std::string& problem : GroupAndLabelProblems(controls)) problems.push_back(problem);
  EXPECT_TRUE(problems.empty()) << Joined(problems, "; ");
}

// Every control of `program` listed in `explained` has a tooltip, in Japanese
// and in English when the dialogs' language is English.
inline void CheckTooltipsExplain(const DialogProgram& program, const std::vector<int>& explained) {
  for (const MessageLanguage asked : {MessageLanguage::kJapanese, MessageLanguage::kEnglish}) {
    DialogLanguageForTest language(asked);
    const bool english = asked == MessageLanguage::kEnglish;
    const char* locale = english ? "English" : "Japanese";
    FakeUser user;
    auto dialog = user.Open(program);
    const std::vector<ControlView> controls = dialog->Controls();
    for (int id : explained) {
      const std::optional<ControlView> control = FindControl(controls, id);
      ASSERT_TRUE(control) << id;
      const std::string& tip = control->tooltip;
      EXPECT_FALSE(tip.empty()) << "control " << id << " in " << locale;
      EXPECT_EQ(IsAscii(tip), english) << "control " << id << " in " << locale << ": " << tip;
    }
  }
}

// The browse button of `program`: it offers `filter`; confirming file_name in
// a fresh folder replaces the whole field with the full path and moves the
// current folder there; cancelling afterwards changes neither.
inline void CheckBrowseConfirmAndCancel(const DialogProgram& program, const std::string& file_name,
                                        const std::string& filter) {
  CurrentFolderGuard keep_folder;
  TestFolder folder;
  FakeUser user;
  auto dialog = user.Open(program);
  dialog->SetText(kFileFieldId, "typed before");
  const std::string chosen = NativePath(folder.path() / Utf8Path(file_name));
  user.next_choice = chosen;
  dialog->Click(kBrowseButtonId);
  EXPECT_EQ(user.filters_seen, std::vector<std::string>{filter});
  EXPECT_EQ(dialog->Core().FieldText(kFileFieldId), chosen);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path()));
  user.next_choice.reset();
  const std::filesystem::path root = std::filesystem::current_path().root_path();
  std::filesystem::current_path(root);
  dialog->Click(kBrowseButtonId);
  EXPECT_EQ(user.filters_seen.size(), 2u);
  EXPECT_EQ(dialog->Core().FieldText(kFileFieldId), chosen);
  EXPECT_EQ(std::filesystem::current_path(), root);
}

}  // namespace shell
