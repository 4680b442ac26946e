# Plays a long generated scenario and checks that hostsim's memory does not
# grow with it: its peak resident set must stay under LIMIT KiB, a bound far
# below what a copy of the scenario, or a log of the run, would take.
#   cmake -DPREFIX=wineprefix -DPROGRAM=hostsim.exe -DDLL=... -DTOOL=peak-memory -DWORK=folder
#         -DLINES=n -DLIMIT=kib -P CheckMemory.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Ten lines a round: every command, on four channels.
set(round "level 0 55\ncheck\nmute 3 on\nsubmute 0 on\ncheck\nlevel 1 35\nmute 3 off\ncheck\nrelease\naddref\n")
math(EXPR rounds "${LINES} / 10")
string(REPEAT "${round}" ${rounds} body)
file(WRITE ${WORK}/long.txt "channels 40 20m 0s 75\ninit\n${body}")

execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${PREFIX} ${TOOL} ${WORK}/out ${PROGRAM} --dll ${DLL} ${WORK}/long.txt
                OUTPUT_VARIABLE result ERROR_VARIABLE err)
if(NOT result MATCHES "^status ([0-9]+) peak ([0-9]+)")
  message(FATAL_ERROR "no figures from ${TOOL}: ${result}${err}")
endif()
set(status ${CMAKE_MATCH_1})
set(peak ${CMAKE_MATCH_2})
message(STATUS "${LINES} lines: status ${status}, peak ${peak} KiB (limit ${LIMIT} KiB)")
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "exit status ${status}, expected 0\n--- standard error\n${err}---")
endif()
if(peak GREATER LIMIT)
  message(FATAL_ERROR "peak ${peak} KiB over the limit of ${LIMIT} KiB")
endif()
file(SIZE ${WORK}/out size)
# Each round prints ten lines; the last check of the last round:
if(size LESS rounds)
  message(FATAL_ERROR "only ${size} bytes of output")
endif()
