# Makes a transcript test fail on purpose and checks how it says so: a
# unified diff whose lines keep their padding, one line each.
#   cmake -DRUN=... -DPROGRAM=... -DDLL=... -DSCENARIO=... -DEXPECTED=file
#         -DTRANSCRIPT=RunTranscript.cmake -DWORK=folder -P CheckTranscriptDiff.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${EXPECTED} expected)
if(NOT expected MATCHES "\n(check +-> )true  (\\[[^\n]*)")
  message(FATAL_ERROR "${EXPECTED} has no check line answering true")
endif()
set(right "${CMAKE_MATCH_1}true  ${CMAKE_MATCH_2}")
set(wrong "${CMAKE_MATCH_1}false ${CMAKE_MATCH_2}")
string(REPLACE "${right}" "${wrong}" changed "${expected}")
file(WRITE ${WORK}/wrong.expected "${changed}")

execute_process(COMMAND ${CMAKE_COMMAND} -DRUN=${RUN} -DPROGRAM=${PROGRAM} -DDLL=${DLL} -DSCENARIO=${SCENARIO}
                        -DEXPECTED=${WORK}/wrong.expected -P ${TRANSCRIPT}
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
set(shown "--- its output\n${out}--- its errors\n${err}---")
if(status EQUAL 0)
  message(FATAL_ERROR "the transcript test passed against a wrong transcript\n${shown}")
endif()
foreach(line "@@ " "\n-${wrong}\n" "\n+${right}\n")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected in the diff: ${line}\n${shown}")
  endif()
endforeach()
