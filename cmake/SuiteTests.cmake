# Registers the cases of a GoogleTest program with ctest, one ctest test
# per test suite ("ZoomLevelSelector", "Writers/FailedWrite"): each test
# runs the program once with --gtest_filter=<suite>.*, so that the program
# starts once per suite instead of once per case. Starting a program (the
# dynamic loader, Qt's platform and fonts) costs more than most cases.
#
#   vamo_add_suites(<target> [DISCOVERY_TIMEOUT <seconds>]
#                   [PROPERTIES <name> <value> ...])
#
# The suites are listed after each link of the program (--gtest_list_tests)
# into a file that ctest reads. PROPERTIES are given to every suite; a
# TIMEOUT among them is a time per case and is multiplied by the number of
# cases of the suite. A suite whose cases are all disabled is registered as
# disabled.
#
# Run as a script (cmake -P) this file writes that list.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  WORKING_DIRECTORY "${work_dir}"
                  TIMEOUT ${discovery_timeout}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${program} failed (${status}):\n${listing}")
  endif()
  # The per-case time-out, if any, and the other properties as given.
  set(case_timeout "")
  set(other_properties "")
  set(expect_value FALSE)
  foreach(item IN LISTS properties)
    if(expect_value)
      set(case_timeout ${item})
      set(expect_value FALSE)
    elseif(item STREQUAL "TIMEOUT")
      set(expect_value TRUE)
    else()
      string(APPEND other_properties " [==[${item}]==]")
    endif()
  endforeach()

  # Brackets would keep a list from splitting at the semicolons inside them.
  string(REPLACE "[" "<" listing "${listing}")
  string(REPLACE "]" ">" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite ${CMAKE_MATCH_1})
      list(APPEND suites ${suite})
      set(cases_${suite} 0)
      set(enabled_${suite} 0)
    elseif(line MATCHES "^  ([^ #]+)" AND DEFINED suite)
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
        math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
      endif()
    endif()
  endforeach()

  set(text "# The suites of ${program}, listed after its link.\n")
  foreach(suite IN LISTS suites)
    string(APPEND text
      "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${work_dir}]==]${other_properties}")
    if(case_timeout)
      math(EXPR suite_timeout "${case_timeout} * ${cases_${suite}}")
      string(APPEND text " TIMEOUT ${suite_timeout}")
    endif()
    if(enabled_${suite} EQUAL 0)
      string(APPEND text " DISABLED TRUE")
    endif()
    string(APPEND text ")\n")
  endforeach()
  file(WRITE "${out}" "${text}")
  return()
endif()

set(VAMO_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vamo_add_suites target)
  cmake_parse_arguments(arg "" "DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 120)
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${list_file}
    COMMAND ${CMAKE_COMMAND}
            -D "program=$<TARGET_FILE:${target}>"
            -D "work_dir=${CMAKE_CURRENT_BINARY_DIR}"
            -D "discovery_timeout=${arg_DISCOVERY_TIMEOUT}"
            -D "properties=${arg_PROPERTIES}"
            -D "out=${list_file}"
            -P ${VAMO_SUITE_TESTS_SCRIPT}
    VERBATIM)
  # A program not built yet shows as one failing test instead of none.
  file(WRITE ${include_file}
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
