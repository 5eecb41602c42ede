# The dialog front end of picbake (included when Qt 6 is found): the program
# picbake-dialog, which picbake starts when it is given no arguments.
add_dialog_program(picbake SOURCES picbake_dialog.cpp LIBS picbake_core)

add_dialog_test(picbake_dialog_test
  SOURCES picbake_dialog_test.cpp picbake_dialog.cpp
  LIBS picbake_core samplegen_lib)
