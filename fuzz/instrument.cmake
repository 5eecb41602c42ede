# Included by the top-level CMakeLists.txt when BUILD_FUZZERS is on, before any
# library is added: every object of the tree then carries libFuzzer's coverage
# hooks and the address and undefined-behaviour checks, so the fuzz targets
# see into the conversion cores. clang only.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BUILD_FUZZERS needs clang: configure with CXX=clang++ (see scripts/fuzz.sh)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
