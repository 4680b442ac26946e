# Fails when the product's code carries the tests' sync points: every sync
# point reads the one hook g_pSyncPointHook, so code built with any of them
# names that symbol. Each of FILES (separated by |) is a link map (.map), read
# as text, or a program or library, read through NM. Each must name
# g_pVolChange, the plug-in's own global, so that a file that shows no
# symbols at all cannot pass.
#   cmake -DNM=nm -DFILES="Fadewatch.map|bench_native" -P NoTestHooks.cmake
string(REPLACE "|" ";" files "${FILES}")
foreach(file ${files})
  if(file MATCHES "[.]map$")
    file(READ "${file}" symbols)
  else()
    execute_process(COMMAND ${NM} -C "${file}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${NM} ${file} failed")
    endif()
  endif()
  if(NOT symbols MATCHES "g_pVolChange")
    message(FATAL_ERROR "${file} shows no symbol of the plug-in's")
  endif()
  if(symbols MATCHES "g_pSyncPointHook")
    message(FATAL_ERROR "${file} refers to g_pSyncPointHook: sync points are compiled into it")
  endif()
  message(STATUS "${file}: no sync points")
endforeach()
