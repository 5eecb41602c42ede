# The dialog front end of picbake (included when Qt 6 is found).
target_sources(picbake PRIVATE picbake_dialog.cpp)
target_link_libraries(picbake PRIVATE shell_dialog Qt6::Widgets)
target_compile_definitions(picbake PRIVATE HAVE_DIALOGS)

add_dialog_test(picbake_dialog_test
  SOURCES picbake_dialog_test.cpp picbake_dialog.cpp
  LIBS picbake_core samplegen_lib)
