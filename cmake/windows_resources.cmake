# The resources of each Windows program: its icon (drawn by the dialogs'
# own icon code, written as an .ico file at build time), a manifest (common
# controls 6, per-monitor DPI awareness, UTF-8 as the active code page, the
# Windows versions it knows) and version information from project(). The
# program is a window-system program (no console of its own; shell/
# program_main_win32.cpp attaches to the console it is started from), linked
# without symbols in a release build.
enable_language(RC)

# The tool that writes the icon files runs on the build machine: a cross
# build compiles its own copy with the build machine's compiler.
set(icon_tool_sources ${PROJECT_SOURCE_DIR}/tools/program_icon/make_icon_file.cpp
                      ${PROJECT_SOURCE_DIR}/tools/program_icon/icon_file.cpp
                      ${PROJECT_SOURCE_DIR}/shell/dialog/icon_pixels.cpp)
set(icon_tool_headers ${PROJECT_SOURCE_DIR}/tools/program_icon/icon_file.h
                      ${PROJECT_SOURCE_DIR}/shell/dialog/icon_pixels.h
                      ${PROJECT_SOURCE_DIR}/shell/dialog/control_table.h)
if(CMAKE_CROSSCOMPILING)
  find_program(BUILD_MACHINE_CXX NAMES c++ g++ clang++ REQUIRED)
  set(icon_tool ${CMAKE_BINARY_DIR}/resources/make_icon_file)
  add_custom_command(OUTPUT ${icon_tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${BUILD_MACHINE_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR} ${icon_tool_sources} -o ${icon_tool}
    DEPENDS ${icon_tool_sources} ${icon_tool_headers}
    COMMENT "The icon file tool, for the build machine")
  set(icon_tool_depends ${icon_tool})
else()
  set(icon_tool $<TARGET_FILE:make_icon_file>)
  set(icon_tool_depends make_icon_file)
endif()

# add_windows_resources(TARGETS program... ): each program's resources, from
# WINDOWS_ICON (picture, film, sound, scissors, player) and WINDOWS_DESCRIPTION,
# properties set on the target beforehand.
function(add_windows_resources)
  cmake_parse_arguments(R "" "" "TARGETS" ${ARGN})
  set(icon_files)
  foreach(program ${R_TARGETS})
    get_target_property(icon ${program} WINDOWS_ICON)
    get_target_property(DESCRIPTION ${program} WINDOWS_DESCRIPTION)
    set(folder ${CMAKE_BINARY_DIR}/resources/${program})
    set(ICON_FILE ${folder}/${program}.ico)
    set(MANIFEST_FILE ${folder}/${program}.manifest)
    set(PROGRAM ${program})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${MANIFEST_FILE} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/program_resources.rc.in ${folder}/${program}.rc @ONLY)
    add_custom_command(OUTPUT ${ICON_FILE}
      COMMAND ${icon_tool} ${icon} ${ICON_FILE}
      DEPENDS ${icon_tool_depends}
      COMMENT "The icon of ${program}")
    list(APPEND icon_files ${ICON_FILE})
    target_sources(${program} PRIVATE ${folder}/${program}.rc)
    set_source_files_properties(${folder}/${program}.rc TARGET_DIRECTORY ${program}
                                PROPERTIES OBJECT_DEPENDS "${ICON_FILE};${MANIFEST_FILE}")
    set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
    target_link_options(${program} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  endforeach()
  add_custom_target(program_icons DEPENDS ${icon_files})
  foreach(program ${R_TARGETS})
    add_dependencies(${program} program_icons)
  endforeach()
endfunction()
