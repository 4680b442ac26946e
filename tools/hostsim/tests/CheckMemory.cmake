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
# The whole transcript, by its length and its end: the first round, then every
# later one alike, since after the first round's release the table has no
# levels and its reports are ignored (the plug-in's own choice), so each check
# answers false and the array keeps the first round's last copy.
string(CONCAT first
  "channels 40 20m 0s 75\ninit               -> [40 20 0 75]\n"
  "level 0 55\ncheck              -> true  [55 -20 0 75]\nmute 3 on\nsubmute 0 on\n"
  "check              -> true  [-55 -20 0 -75]\nlevel 1 35\nmute 3 off\n"
  "check              -> true  [-55 -35 0 75]\nrelease            -> 0\naddref             -> 1\n")
string(CONCAT later
  "level 0 55\ncheck              -> false [-55 -35 0 75]\nmute 3 on\nsubmute 0 on\n"
  "check              -> false [-55 -35 0 75]\nlevel 1 35\nmute 3 off\n"
  "check              -> false [-55 -35 0 75]\nrelease            -> 0\naddref             -> 1\n")
string(LENGTH "${first}" first_length)
string(LENGTH "${later}" later_length)
math(EXPR expected "${first_length} + (${rounds} - 1) * ${later_length}")
file(SIZE ${WORK}/out size)
math(EXPR tail "${size} - ${later_length}")
file(READ ${WORK}/out end OFFSET ${tail})
if(NOT size EQUAL expected OR NOT end STREQUAL later)
  file(READ ${WORK}/out start LIMIT ${first_length})
  message(FATAL_ERROR "the transcript is ${size} bytes, expected ${expected}\n--- it starts\n${start}--- it ends\n${end}---")
endif()
