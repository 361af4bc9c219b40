# Registers kidcards_tests with CTest one suite a test: each suite's cases run in
# one process, so a suite's shared set-up (a played game, a made deck) runs once,
# and the cost of starting the executable (large under AddressSanitizer) is paid
# per suite rather than per case. Run after each build of the executable with
#   -DTEST_EXECUTABLE=... -DCTEST_FILE=... -P test_suites.cmake
# and included by CTest through the directory's TEST_INCLUDE_FILES.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${listed}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line is "Suite." (a typed suite adds "  # TypeParam = ..."); its cases are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
