# Every test of this build that runs a program under Wine (its command runs
# wine-run, or a Windows program through it) requires the fixture
# wine_prefix, so CTest starts none of them before the fixture's server is
# up; only the fixture's own two tests run Wine without it.
#   cmake -DBUILD=build-folder -DCTEST=ctest -P CasesNeedTheServer.cmake
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} --show-only=json-v1
                OUTPUT_VARIABLE json RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${status}): ${err}")
endif()
string(JSON count LENGTH "${json}" tests)
set(under_wine 0)
set(without)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON command GET "${json}" tests ${i} command)
  # A Windows program as the command itself (CTest puts wine-run before it),
  # or wine-run anywhere in it; a .exe that is only an argument (a file
  # read by nm, say) runs nothing.
  string(JSON program ERROR_VARIABLE no_command GET "${json}" tests ${i} command 0)
  if(NOT (command MATCHES "wine-run" OR program MATCHES "\\.exe$") OR name MATCHES "^wine\\.server_(start|stop)$")
    continue()
  endif()
  math(EXPR under_wine "${under_wine} + 1")
  set(required "")
  string(JSON properties LENGTH "${json}" tests ${i} properties)
  if(properties GREATER 0)
    math(EXPR last_property "${properties} - 1")
    foreach(p RANGE ${last_property})
      string(JSON property GET "${json}" tests ${i} properties ${p} name)
      if(property STREQUAL "FIXTURES_REQUIRED")
        string(JSON required GET "${json}" tests ${i} properties ${p} value)
      endif()
    endforeach()
  endif()
  if(NOT required MATCHES "\"wine_prefix\"")
    list(APPEND without ${name})
  endif()
endforeach()
if(under_wine EQUAL 0)
  message(FATAL_ERROR "no test of ${BUILD} runs under Wine: the check sees none")
endif()
if(without)
  list(JOIN without "\n  " lines)
  message(FATAL_ERROR "tests under Wine without the fixture wine_prefix:\n  ${lines}")
endif()
message(STATUS "all ${under_wine} of ${count} tests that run under Wine require the fixture wine_prefix")
