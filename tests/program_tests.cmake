# The tests that run the built program from the outside, as a user would.
# They always run on the build machine; a program built for another system
# is started through `emulator` (empty for a program of this system).
# `windows` is ON when the program is a Windows program: the runners then
# skip the cases that are about POSIX alone and run the Windows ones.
function(palbrex_add_program_tests program emulator windows)
  set(tests_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  cmake_path(GET tests_dir PARENT_PATH source_dir)
  set(defines PALBREX_BINARY="${program}" PALBREX_EMULATOR="${emulator}")
  if(windows)
    list(APPEND defines PALBREX_WINDOWS_PROGRAM=1)
  endif()

  palbrex_program_test(palbrex_e2e_tests e2e/e2e_test.cpp PALBREX_E2E_CASES="${tests_dir}/e2e/cases")
  palbrex_program_test(palbrex_docs_tests docs/readme_test.cpp PALBREX_SOURCE_DIR="${source_dir}")
  if(windows)
    palbrex_program_test(palbrex_windows_tests e2e/windows_test.cpp)
  else()
    palbrex_program_test(palbrex_fault_tests e2e/fault_test.cpp)
  endif()
endfunction()

# One test program of the function above (whose tests_dir and defines it
# uses): name, source, then its own definitions.
function(palbrex_program_test name source)
  add_executable(${name} ${tests_dir}/${source})
  target_link_libraries(${name} PRIVATE palbrex_build_options GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${tests_dir})
  target_compile_definitions(${name} PRIVATE ${defines} ${ARGN})
  if(TARGET palbrex)
    add_dependencies(${name} palbrex)
  endif()
  gtest_discover_tests(${name})
endfunction()
