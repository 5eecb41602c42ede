# The dialog front end of tonecast (included when Qt 6 is found): the program
# tonecast-dialog, which tonecast starts when it is given no arguments.
add_dialog_program(tonecast SOURCES tonecast_dialog.cpp LIBS tonecast_core)

add_dialog_test(tonecast_dialog_test
  SOURCES tonecast_dialog_test.cpp tonecast_dialog.cpp
  LIBS tonecast_core samplegen_lib)
