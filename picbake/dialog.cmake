# The dialog front end of picbake (included when the dialogs are built): with Qt
# the program picbake-dialog, which picbake starts when given no arguments; on Windows part of picbake.exe.
add_dialog_program(picbake SOURCES picbake_dialog.cpp LIBS picbake_core)

add_dialog_test(picbake_dialog_test
  SOURCES picbake_dialog_test.cpp picbake_dialog.cpp
  LIBS picbake_core samplegen_lib)
