# The dialog front end of tonecast (included when Qt 6 is found).
target_sources(tonecast PRIVATE tonecast_dialog.cpp)
target_link_libraries(tonecast PRIVATE shell_dialog Qt6::Widgets)
target_compile_definitions(tonecast PRIVATE HAVE_DIALOGS)

add_dialog_test(tonecast_dialog_test
  SOURCES tonecast_dialog_test.cpp tonecast_dialog.cpp
  LIBS tonecast_core samplegen_lib)
