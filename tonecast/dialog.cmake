# The dialog front end of tonecast (included when the dialogs are built): with Qt
# the program tonecast-dialog, which tonecast starts when given no arguments; on Windows part of tonecast.exe.
add_dialog_program(tonecast SOURCES tonecast_dialog.cpp LIBS tonecast_core)

add_dialog_test(tonecast_dialog_test
  SOURCES tonecast_dialog_test.cpp tonecast_dialog.cpp
  LIBS tonecast_core samplegen_lib)
