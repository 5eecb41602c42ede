# The dialog front end of bankcut (included when the dialogs are built): the
# library bankcut_dialog (its control table and action), linked by the program
# bankcut-dialog, which bankcut starts when given no arguments (with Qt), or by
# bankcut.exe itself (on Windows), and by the screenshot tool in tools/.
add_library(bankcut_dialog STATIC bankcut_dialog.cpp)
target_link_libraries(bankcut_dialog PUBLIC bankcut_core shell_dialog)

add_dialog_program(bankcut LIBS bankcut_dialog)

add_dialog_test(bankcut_dialog_test
  SOURCES bankcut_dialog_test.cpp
  LIBS bankcut_dialog)
