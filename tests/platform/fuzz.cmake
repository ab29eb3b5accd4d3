# libFuzzer needs clang; elsewhere the seeded random test in input_decoder_test.cpp shakes the
# decoder. The decoder's sources are compiled in so that the fuzzer sees their coverage.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(platform_fuzz_input_decoder
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_input_decoder.cpp
    ${CMAKE_SOURCE_DIR}/platform/src/input_decoder.cpp
    ${CMAKE_SOURCE_DIR}/platform/src/keys.cpp
    ${CMAKE_SOURCE_DIR}/platform/src/cp437.cpp
    ${CMAKE_SOURCE_DIR}/platform/src/utf8.cpp)
  target_include_directories(platform_fuzz_input_decoder PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
  target_compile_options(platform_fuzz_input_decoder PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(platform_fuzz_input_decoder PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
