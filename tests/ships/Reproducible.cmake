# Builds the DLL twice from these sources, in two fresh build folders under
# WORK, and fails unless the two files are the same bytes. With EPOCH set the
# builds run with SOURCE_DATE_EPOCH=EPOCH, and the PE time stamp must be it.
#   cmake -DSOURCE=... -DWORK=... -DTOOLCHAIN=... [-DEPOCH=...] -P Reproducible.cmake
if(DEFINED EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
file(REMOVE_RECURSE ${WORK})
foreach(n 1 2)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build-${n} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
            -DCMAKE_BUILD_TYPE=Release -DFADEWATCH_TESTS=OFF -DFADEWATCH_DIST=OFF
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build-${n} --target Fadewatch
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(first ${WORK}/build-1/bin/Fadewatch.dll)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${WORK}/build-2/bin/Fadewatch.dll
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "two builds of the same sources differ")
endif()

# The COFF header's TimeDateStamp: 4 bytes at 8 past the "PE\0\0" signature.
file(READ ${first} header LIMIT 1024 HEX)
string(SUBSTRING "${header}" 120 8 lfanew)  # e_lfanew at offset 0x3C
string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" lfanew "${lfanew}")
math(EXPR at "(0x${lfanew} + 8) * 2")
string(SUBSTRING "${header}" ${at} 8 stamp)
string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" stamp "${stamp}")
math(EXPR stamp "0x${stamp}")
if(DEFINED EPOCH)
  set(expected ${EPOCH})
else()
  set(expected 0)
endif()
if(NOT stamp EQUAL expected)
  message(FATAL_ERROR "PE time stamp is ${stamp}, expected ${expected}")
endif()
file(SHA256 ${first} hash)
message(STATUS "reproducible: ${hash}, time stamp ${stamp}")
file(REMOVE_RECURSE ${WORK})
