# The movie decoder: plays "mov.bin" and "IDX00.DAT" back into a simulated
# screen memory. Included by reelpack/CMakeLists.txt after reelpack_core.
add_library(reelpack_decoder ${CMAKE_CURRENT_LIST_DIR}/stream_decoder.cpp)
target_include_directories(reelpack_decoder PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(reelpack_decoder PUBLIC shell)

add_unit_test(reelpack_decoder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream_decoder_test.cpp
  LIBS reelpack_decoder)

# Every kept frame of real and random series decodes back to its source.
add_unit_test(reelpack_roundtrip_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/roundtrip_test.cpp
  LIBS reelpack_core reelpack_decoder picbake_core samplegen_lib shell)
