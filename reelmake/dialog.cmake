# The dialog front end of reelmake (included when the dialogs are built): the
# program reelmake-dialog, which reelmake starts when given no arguments.
add_dialog_program(reelmake SOURCES reelmake_dialog.cpp LIBS reelmake_core)

add_dialog_test(reelmake_dialog_test
  SOURCES reelmake_dialog_test.cpp reelmake_dialog.cpp
  LIBS reelmake_core samplegen_video)
