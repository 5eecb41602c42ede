# The dialog front end of picbake (included when the dialogs are built): the
# library picbake_dialog (its control table and action), linked by the program
# picbake-dialog, which picbake starts when given no arguments (with Qt), or by
# picbake.exe itself (on Windows), and by the screenshot tool in tools/.
add_library(picbake_dialog STATIC picbake_dialog.cpp)
target_link_libraries(picbake_dialog PUBLIC picbake_core shell_dialog)

add_dialog_program(picbake LIBS picbake_dialog)

add_dialog_test(picbake_dialog_test
  SOURCES picbake_dialog_test.cpp
  LIBS picbake_dialog samplegen_lib)
