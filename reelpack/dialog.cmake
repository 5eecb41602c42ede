# The dialog front end of reelpack (included when Qt 6 is found): the program
# reelpack-dialog, which reelpack starts when it is given no arguments.
add_dialog_program(reelpack SOURCES reelpack_dialog.cpp LIBS reelpack_core)

add_dialog_test(reelpack_dialog_test
  SOURCES reelpack_dialog_test.cpp reelpack_dialog.cpp
  LIBS reelpack_core samplegen_lib)
