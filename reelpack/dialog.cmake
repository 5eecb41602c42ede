# The dialog front end of reelpack (included when Qt 6 is found).
target_sources(reelpack PRIVATE reelpack_dialog.cpp)
target_link_libraries(reelpack PRIVATE shell_dialog Qt6::Widgets)
target_compile_definitions(reelpack PRIVATE HAVE_DIALOGS)

add_dialog_test(reelpack_dialog_test
  SOURCES reelpack_dialog_test.cpp reelpack_dialog.cpp
  LIBS reelpack_core samplegen_lib)
