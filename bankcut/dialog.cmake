# The dialog front end of bankcut (included when the dialogs are built): with Qt
# the program bankcut-dialog, which bankcut starts when given no arguments; on Windows part of bankcut.exe.
add_dialog_program(bankcut SOURCES bankcut_dialog.cpp LIBS bankcut_core)

add_dialog_test(bankcut_dialog_test
  SOURCES bankcut_dialog_test.cpp bankcut_dialog.cpp
  LIBS bankcut_core)
