# The dialog front end of bankcut (included when Qt 6 is found).
target_sources(bankcut PRIVATE bankcut_dialog.cpp)
target_link_libraries(bankcut PRIVATE shell_dialog Qt6::Widgets)
target_compile_definitions(bankcut PRIVATE HAVE_DIALOGS)

add_dialog_test(bankcut_dialog_test
  SOURCES bankcut_dialog_test.cpp bankcut_dialog.cpp
  LIBS bankcut_core)
