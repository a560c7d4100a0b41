# Runs PROGRAM with ARG and checks its end: with LEAK=200 the leak
# sanitizer's exit code 66 and a report of exactly one direct leak of 200
# bytes; with LEAK=0 a clean end and no leak report.
execute_process(COMMAND ${PROGRAM} ${ARG} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(LEAK EQUAL 0)
  if(NOT code EQUAL 0 OR text MATCHES "LeakSanitizer")
    message(FATAL_ERROR "expected a clean end, got exit code ${code}:\n${text}")
  endif()
else()
  if(NOT code EQUAL 66)
    message(FATAL_ERROR "expected the leak sanitizer's exit code 66, got ${code}:\n${text}")
  endif()
  if(NOT text MATCHES "Direct leak of ${LEAK} byte\\(s\\) in 1 object\\(s\\) allocated from"
     OR NOT text MATCHES "SUMMARY: AddressSanitizer: ${LEAK} byte\\(s\\) leaked in 1 allocation\\(s\\)")
    message(FATAL_ERROR "expected a report of one leak of ${LEAK} bytes and no other:\n${text}")
  endif()
  if(NOT text MATCHES "plant")
    message(FATAL_ERROR "the report does not show where the leak was made:\n${text}")
  endif()
endif()
message(STATUS "as expected (exit code ${code})")
