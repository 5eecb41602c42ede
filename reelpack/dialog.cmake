# The dialog front end of reelpack (included when the dialogs are built): the
# library reelpack_dialog (its control table and action), linked by the program
# reelpack-dialog, which reelpack starts when given no arguments (with Qt), or by
# reelpack.exe itself (on Windows), and by the screenshot tool in tools/.
add_library(reelpack_dialog STATIC reelpack_dialog.cpp)
target_link_libraries(reelpack_dialog PUBLIC reelpack_core shell_dialog)

add_dialog_program(reelpack LIBS reelpack_dialog)

add_dialog_test(reelpack_dialog_test
  SOURCES reelpack_dialog_test.cpp
  LIBS reelpack_dialog samplegen_lib)
