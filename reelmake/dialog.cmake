# The dialog front end of reelmake (included when the dialogs are built): the
# library reelmake_dialog (its control table and action), linked by the
# program reelmake-dialog, which reelmake starts when given no arguments, and
# by the screenshot tool in tools/.
add_library(reelmake_dialog STATIC reelmake_dialog.cpp)
target_link_libraries(reelmake_dialog PUBLIC reelmake_core shell_dialog)

add_dialog_program(reelmake LIBS reelmake_dialog)

add_dialog_test(reelmake_dialog_test
  SOURCES reelmake_dialog_test.cpp
  LIBS reelmake_dialog samplegen_video)
