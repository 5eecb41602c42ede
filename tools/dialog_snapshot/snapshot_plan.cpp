/*
 * Turns the screenshot tool's arguments into a plan, or into the reason there is none, and finds
 * the dialog that goes with a program name. The checks run in order and the first failure is the
 * one reported. The name lookup serves as the validity check too, so a program is accepted only if
 * its dialog is built in.
 */
#include "tools/dialog_snapshot/snapshot_plan.h"

#include <charconv>

#include "bankcut/bankcut_dialog.h"
#include "picbake/picbake_dialog.h"
#include "reelpack/reelpack_dialog.h"
#include "tonecast/tonecast_dialog.h"
#ifdef SNAPSHOT_REELMAKE
#include "reelmake/reelmake_dialog.h"
#endif

namespace dialog_snapshot {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

constexpr size_t kFixedArguments = 2;  // PROGRAM FOLDER
constexpr std::string_view kFinishOption = "--finish";

}  // namespace

std::optional<std::pair<int, std::string>> ParseFieldAssignment(std::string_view text) {
  const size_t equals = text.find('=');
  // Refuses an empty id as well as a missing sign. Later signs belong to the text, so a path may
  // contain them.
  if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
  int id = 0;
  const char* end = text.data() + equals;
  const auto [stop, error] = std::from_chars(text.data(), end, id);
  // The number must fill everything before the sign: "10x=1" parses 10 but stops early and is
  // refused, as is an id too large for int.
  if (error != std::errc() || stop != end) return std::nullopt;
  return std::make_pair(id, std::string(text.substr(equals + 1)));
}

PlanOrError PlanFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() < kFixedArguments) return {std::nullopt, "a program and a folder are needed"};
  SnapshotPlan plan{arguments[0], arguments[1], {}};
  if (!DialogProgramNamed(plan.program)) return {std::nullopt, plan.program + ": not a program with a dialog"};
  // With an empty folder the picture's path would begin with the separator and point at the root.
  if (plan.folder.empty()) return {std::nullopt, "the folder is empty"};
  for (size_t i = kFixedArguments; i < arguments.size(); ++i) {
    // Tested before the ID=TEXT form, which would refuse it; this also lets the option stand
    // anywhere after the folder.
    if (arguments[i] == kFinishOption) {
      plan.finish = true;
      continue;
    }
    const auto field = ParseFieldAssignment(arguments[i]);
    if (!field) return {std::nullopt, arguments[i] + ": not ID=TEXT"};
    // Kept in the order given, and an id given twice stays twice.
    plan.fields.push_back(*field);
  }
  return {plan, {}};
}

std::optional<shell::DialogProgram> DialogProgramNamed(std::string_view name) {
  if (name == "picbake") return picbake::DialogProgram();
  if (name == "reelpack") return reelpack::DialogProgram();
  if (name == "tonecast") return tonecast::DialogProgram();
  if (name == "bankcut") return bankcut::DialogProgram();
#ifdef SNAPSHOT_REELMAKE
  if (name == "reelmake") return reelmake::DialogProgram();
#endif
  return std::nullopt;
}

std::string PicturePath(const SnapshotPlan& plan, std::string_view suffix) {
  return plan.folder + kSeparator + plan.program + std::string(suffix) + ".png";
}

}  // namespace dialog_snapshot
