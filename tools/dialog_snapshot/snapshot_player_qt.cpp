// player_snapshot: a picture of reelplay's player window for docs/, taken by
// the screenshot script beside dialog_snapshot. It links the window's own
// library, so reelplay itself carries no picture-taking code:
//   player_snapshot MOVIE FOLDER
// reads MOVIE (a movie folder or any file in it, shown in the field as
// given), moves the slider to the middle kept frame and saves the window's
// contents as FOLDER/reelplay.png.
#include <cstdio>
#include <string>
#include <string_view>

#include <QApplication>
#include <QSlider>
#include <QTimer>

#include "reelplay/player_window_qt.h"
#include "tools/dialog_snapshot/snapshot_player_hooks.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kArguments = 3;  // the tool's name, MOVIE, FOLDER
// Time for the window to be shown and painted before it is pictured.
constexpr int kSettleMs = 400;
constexpr std::string_view kPictureName = "reelplay.png";

constexpr std::string_view kUsage =
    "usage: player_snapshot MOVIE FOLDER\n"
    "Saves a picture of reelplay's player window, MOVIE read and its middle kept\n"
    "frame shown, as FOLDER/reelplay.png.\n";

int Run(int argc, char** argv) {
  if (argc != kArguments || argv[1][0] == '\0' || argv[2][0] == '\0') {
    std::fprintf(stderr, "%.*s", static_cast<int>(kUsage.size()), kUsage.data());
    return kExitUsage;
  }
  const std::string movie = argv[1];
  const std::string path = std::string(argv[2]) + "/" + std::string(kPictureName);
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);

  bool refused = false;
  reelplay::PlayerWindow window(snapshot::RefusingPlayerHooks(refused));
  window.show();
  if (!window.LoadMovie(QString::fromStdString(movie)) || refused) return kExitFailure;
  window.FrameSlider()->setValue(window.FrameSlider()->maximum() / 2);

  bool saved = false;
  QTimer::singleShot(kSettleMs, &window, [&] {
    saved = window.grab().save(QString::fromStdString(path));
    window.reject();
  });
  window.exec();
  if (!saved) {
    std::fprintf(stderr, "player_snapshot: %s: could not save the picture\n", path.c_str());
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
