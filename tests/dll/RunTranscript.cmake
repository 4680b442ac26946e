# Plays SCENARIO with the simulator under Wine and checks its transcript.
#   cmake -DRUN=wine-run -DPROGRAM=hostsim.exe -DDLL=... -DSCENARIO=... -DEXPECTED=file -P RunTranscript.cmake
# Passes on exit status 0, nothing on standard error and standard output
# exactly EXPECTED. When the transcript differs, prints a unified diff of the
# two (expected, then got) and keeps what it got beside the test.
execute_process(COMMAND ${RUN} ${PROGRAM} --dll ${DLL} ${SCENARIO}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "exit status ${status}, expected 0 and nothing on standard error\n${err}")
endif()
if(NOT out STREQUAL expected)
  get_filename_component(name ${EXPECTED} NAME_WE)
  set(got ${CMAKE_CURRENT_BINARY_DIR}/${name}.got)
  file(WRITE ${got} "${out}")
  # The diff goes straight to the test's output, lines and padding as they are.
  execute_process(COMMAND diff -u --label ${EXPECTED} --label ${got} ${EXPECTED} ${got})
  message(FATAL_ERROR "the transcript differs from ${EXPECTED}: the diff above; what it printed is in ${got}")
endif()
message(STATUS "transcript matches ${EXPECTED}")
