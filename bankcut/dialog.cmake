# The dialog front end of bankcut (included when Qt 6 is found): the program
# bankcut-dialog, which bankcut starts when it is given no arguments.
add_dialog_program(bankcut SOURCES bankcut_dialog.cpp LIBS bankcut_core)

add_dialog_test(bankcut_dialog_test
  SOURCES bankcut_dialog_test.cpp bankcut_dialog.cpp
  LIBS bankcut_core)
