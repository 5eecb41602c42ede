# The player window of reelplay (included when the dialogs are built). What
# it does is player_core.cpp's on both forms:
# - Qt: the program reelplay-dialog, which reelplay starts when given no
#   arguments or "--play [MOVIE]", so the command line never loads Qt; the
#   sound goes through Qt Multimedia.
# - Win32: the window is in reelplay itself (the system's libraries alone),
#   drawn with GDI; the sound goes through the system's wave output.
# The behaviour tests (player_window_test.cpp) run on either form through
# its player_driver_FRAME.cpp.
if(DIALOG_FRAME STREQUAL "win32")
  add_library(reelplay_window STATIC player_core.cpp player_sound.cpp player_sound_win32.cpp player_window_win32.cpp
              reelplay_dialog.cpp reelplay_dialog_win32.cpp)
  target_link_libraries(reelplay_window PUBLIC reelplay_core shell_dialog winmm comctl32 gdi32 user32)
else()
  find_package(Qt6 COMPONENTS Multimedia QUIET)
  if(NOT Qt6Multimedia_FOUND)
    message(STATUS "reelplay: Qt 6 Multimedia not found, so no player window (scripts/install_deps.sh dialogs)")
    return()
  endif()
  add_library(reelplay_window STATIC player_core.cpp player_sound.cpp player_sound_qt.cpp player_window_qt.cpp
              reelplay_dialog.cpp reelplay_dialog_qt.cpp)
  target_link_libraries(reelplay_window PUBLIC reelplay_core shell_dialog Qt6::Widgets Qt6::Multimedia)
endif()

add_dialog_program(reelplay LIBS reelplay_window)

set(player_window_tests player_window_test.cpp player_driver_${DIALOG_FRAME}.cpp)
if(DIALOG_FRAME STREQUAL "win32")
  list(APPEND player_window_tests player_window_win32_test.cpp)  # what only the Win32 window has
endif()
add_dialog_test(reelplay_dialog_test
  SOURCES ${player_window_tests}
  LIBS reelplay_window reelpack_core samplegen_lib)
