# The player window of reelplay (included when the dialogs are built with
# Qt): the program reelplay-dialog, which reelplay starts when given no
# arguments or "--play [MOVIE]"; the sound goes through Qt Multimedia.
find_package(Qt6 COMPONENTS Multimedia QUIET)
if(NOT Qt6Multimedia_FOUND)
  message(STATUS "reelplay: Qt 6 Multimedia not found, so no player window (scripts/install_deps.sh dialogs)")
  return()
endif()

add_library(reelplay_window STATIC player_window.cpp player_sound.cpp reelplay_dialog.cpp)
target_link_libraries(reelplay_window PUBLIC reelplay_core shell_dialog Qt6::Widgets Qt6::Multimedia)

add_dialog_program(reelplay LIBS reelplay_window)

add_dialog_test(reelplay_dialog_test
  SOURCES player_window_test.cpp
  LIBS reelplay_window samplegen_lib)
