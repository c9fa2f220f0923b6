# The tests that run the built program from the outside, as a user would.
# They always run on the build machine; a program built for another system
# is started through `emulator` (empty for a program of this system).
# `windows` is ON when the program is a Windows program: the Windows table
# runs then, and the fault table, the fault injection and the kill runs,
# which are about POSIX alone (users, mounts, signals, /dev/full, links,
# a preloaded library that fails the Nth system call), do not.
function(palbrex_add_program_tests program emulator windows)
  set(tests_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  cmake_path(GET tests_dir PARENT_PATH source_dir)
  set(defines PALBREX_BINARY="${program}" PALBREX_EMULATOR="${emulator}")
  if(windows)
    list(APPEND defines PALBREX_WINDOWS_PROGRAM=1)
  endif()
  set(cases PALBREX_E2E_CASES="${tests_dir}/e2e/cases")

  palbrex_program_test(palbrex_e2e_tests e2e/e2e_test.cpp DEFINES ${cases})
  palbrex_program_test(palbrex_docs_tests docs/readme_test.cpp DEFINES PALBREX_SOURCE_DIR="${source_dir}")
  palbrex_program_test(palbrex_change_log_tests e2e/change_log_test.cpp DEFINES PALBREX_SOURCE_DIR="${source_dir}")
  if(windows)
    # Its rows watch the drive root for scratch files: one at a time.
    palbrex_program_test(palbrex_windows_tests e2e/windows_test.cpp DEFINES ${cases} LOCK drive_root)
  else()
    palbrex_program_test(palbrex_fault_tests e2e/fault_test.cpp)
    # These two run the program from Python scripts, so only a program of
    # this system.
    palbrex_program_test(palbrex_many_series_tests e2e/many_series_test.cpp DEFINES PALBREX_SOURCE_DIR="${source_dir}")
    palbrex_program_test(palbrex_report_periods_tests e2e/report_periods_test.cpp
      DEFINES PALBREX_SOURCE_DIR="${source_dir}")
    # Some six hundred runs of the program: too slow under an emulator, and
    # the report's cases run there among the end-to-end cases.
    palbrex_program_test(palbrex_report_fill_tests e2e/report_fill_test.cpp)

    # Fault injection: a library preloaded into the program that fails its
    # Nth file call. Built without sanitizers, which would intercept the
    # same calls.
    add_library(palbrex_io_fault_shim MODULE ${tests_dir}/e2e/io_fault_shim.cpp)
    target_compile_options(palbrex_io_fault_shim PRIVATE -fno-sanitize=all)
    target_link_options(palbrex_io_fault_shim PRIVATE -fno-sanitize=all)
    target_link_libraries(palbrex_io_fault_shim PRIVATE ${CMAKE_DL_LIBS})
    palbrex_program_test(palbrex_io_fault_tests e2e/io_fault_test.cpp
      DEFINES PALBREX_IO_FAULT_SHIM="$<TARGET_FILE:palbrex_io_fault_shim>")
    add_dependencies(palbrex_io_fault_tests palbrex_io_fault_shim)
    palbrex_program_test(palbrex_kill_tests e2e/kill_test.cpp)
    # "-" for standard input and output, through a POSIX shell's pipes.
    palbrex_program_test(palbrex_pipes_tests e2e/pipes_test.cpp DEFINES PALBREX_SOURCE_DIR="${source_dir}")

    # A value a fill works out to be 9999.0 is never written as the
    # missing marker under a change log that says it was filled.
    add_test(NAME palbrex_filled_values_not_marker
      COMMAND python3 ${tests_dir}/e2e/filled_values/marker_check.py ${program} ${CMAKE_CURRENT_BINARY_DIR}/filled_values)

    # The differential tool run over the program against itself: the tool
    # keeps working, and no run depends on anything but its input.
    add_test(NAME palbrex_differential_self_check
      COMMAND python3 ${tests_dir}/differential/compare_builds.py --old ${program} --new ${program} --cases 150 --jobs 4)
  endif()
endfunction()

# One test program of the function above (whose tests_dir and defines it
# uses): its own definitions, and a lock that keeps its tests from running
# at the same time as each other.
function(palbrex_program_test name source)
  cmake_parse_arguments(PARSE_ARGV 2 test "" "LOCK" "DEFINES")
  add_executable(${name} ${tests_dir}/${source})
  target_link_libraries(${name} PRIVATE palbrex_build_options GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${tests_dir})
  target_compile_definitions(${name} PRIVATE ${defines} ${test_DEFINES})
  if(TARGET palbrex)
    add_dependencies(${name} palbrex)
  endif()
  if(test_LOCK)
    gtest_discover_tests(${name} PROPERTIES RESOURCE_LOCK ${test_LOCK})
  else()
    gtest_discover_tests(${name})
  endif()
endfunction()
