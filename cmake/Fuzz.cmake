# The libFuzzer targets of tests/fuzz, built by clang as a project of their own and run for a
# bounded count as tests of the sanitizer build. Without a clang that links -fsanitize=fuzzer
# they are left out, and the build says so.
find_program(DB_CLANGXX clang++)
find_program(DB_CLANG clang)
set(DB_FUZZ_OK OFF)
if(DB_CLANGXX AND DB_CLANG)
  set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
  file(WRITE ${probe}.cpp "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(COMMAND ${DB_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}.cpp -o ${probe}
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(DB_FUZZ_OK ON)
  endif()
endif()
if(NOT DB_FUZZ_OK)
  message(STATUS "fuzz targets left out: no clang++ that links -fsanitize=fuzzer (clang, libclang-rt-dev)")
  return()
endif()

include(ExternalProject)
set(DB_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(fuzzers
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/fuzz
  BINARY_DIR ${DB_FUZZ_BUILD}
  CMAKE_ARGS -DCMAKE_C_COMPILER=${DB_CLANG} -DCMAKE_CXX_COMPILER=${DB_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
add_dependencies(dashbrawlers fuzzers)

foreach(pair SaveFuzz:save SettingsFuzz:settings ScriptedInputFuzz:input AtlasIndexFuzz:atlas)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 target)
  list(GET pair 1 seeds)
  add_test(NAME fuzz.${target}
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/fuzz/run-target.sh ${DB_FUZZ_BUILD}/${target}
                   ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${seeds})
  set_tests_properties(fuzz.${target} PROPERTIES
    ENVIRONMENT "FUZZ_RUNS=20000;FUZZ_FINDINGS=${CMAKE_BINARY_DIR}/fuzz-findings" TIMEOUT 600)
endforeach()
