# The dialog front end of tonecast (included when the dialogs are built): the
# library tonecast_dialog (its control table and action), linked by the program
# tonecast-dialog, which tonecast starts when given no arguments (with Qt), or by
# tonecast.exe itself (on Windows), and by the screenshot tool in tools/.
add_library(tonecast_dialog STATIC tonecast_dialog.cpp)
target_link_libraries(tonecast_dialog PUBLIC tonecast_core shell_dialog)

add_dialog_program(tonecast LIBS tonecast_dialog)

add_dialog_test(tonecast_dialog_test
  SOURCES tonecast_dialog_test.cpp
  LIBS tonecast_dialog samplegen_lib)
