# Plays SCENARIO with the simulator under Wine and checks what it printed.
#   cmake -DRUN=wine-run -DPROGRAM=hostsim.exe -DDLL=... -DSCENARIO=... [-DEXPECTED=file] -P RunTranscript.cmake
# With EXPECTED: exit status 0 and standard output exactly that file.
# Without: the scenario is invalid; its first line is "# error: MESSAGE", and
# the simulator must exit with status 2 and print MESSAGE on standard error.
execute_process(COMMAND ${RUN} ${PROGRAM} --dll ${DLL} ${SCENARIO}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")

if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}, expected 0\n${err}")
  endif()
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "the transcript differs from ${EXPECTED}\n--- expected\n${expected}--- got\n${out}")
  endif()
  message(STATUS "transcript matches ${EXPECTED}")
else()
  file(STRINGS ${SCENARIO} first LIMIT_COUNT 1)
  string(REGEX REPLACE "^# error: " "" message "${first}")
  if(message STREQUAL first)
    message(FATAL_ERROR "${SCENARIO} does not start with \"# error: MESSAGE\"")
  endif()
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "exit status ${status}, expected 2\n${out}${err}")
  endif()
  string(FIND "${err}" "${message}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected on standard error: ${message}\ngot: ${err}")
  endif()
  message(STATUS "rejected as expected: ${message}")
endif()
