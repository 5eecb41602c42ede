# The dialog front end of reelpack (included when the dialogs are built): with Qt
# the program reelpack-dialog, which reelpack starts when given no arguments; on Windows part of reelpack.exe.
add_dialog_program(reelpack SOURCES reelpack_dialog.cpp LIBS reelpack_core)

add_dialog_test(reelpack_dialog_test
  SOURCES reelpack_dialog_test.cpp reelpack_dialog.cpp
  LIBS reelpack_core samplegen_lib)
