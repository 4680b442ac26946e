# The DLL as the host's loader sees it: a PE32 for i386 that exports exactly
# Init and Check by name (and nothing by ordinal alone) and imports from
# KERNEL32.dll and msvcrt.dll only, and stays under 32 KiB (a C++ runtime
# dragged in by accident, such as exception support, shows here first).
#   cmake -DOBJDUMP=i686-w64-mingw32-objdump -DDLL=Fadewatch.dll -P CheckExports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

if(NOT dump MATCHES "file format pei-i386")
  message(FATAL_ERROR "not a PE32 for i386")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
list(TRANSFORM imports REPLACE "DLL Name: " "")
list(SORT imports CASE INSENSITIVE)

# "[Ordinal/Name Pointer] Table" lists the named exports, one "[ n] Name" a
# line, up to a blank line.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no export name table")
endif()
string(SUBSTRING "${dump}" ${at} -1 table)
string(FIND "${table}" "\n\n" end)
string(SUBSTRING "${table}" 0 ${end} table)
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" exports "${table}")
list(TRANSFORM exports REPLACE "^\\[ *[0-9]+\\] " "")
list(SORT exports)
string(REGEX MATCH "Export Address Table[ \t]+([0-9a-fA-F]+)" ignored "${dump}")
math(EXPR addresses "0x${CMAKE_MATCH_1}")

message(STATUS "exports: ${exports} (${addresses} addresses); imports: ${imports}")
if(NOT exports STREQUAL "Check;Init" OR NOT addresses EQUAL 2)
  message(FATAL_ERROR "expected to export exactly Check and Init")
endif()
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "expected to import from KERNEL32.dll and msvcrt.dll only")
endif()

file(SIZE ${DLL} size)
message(STATUS "size: ${size} bytes")
if(size GREATER_EQUAL 32768)
  message(FATAL_ERROR "the DLL is ${size} bytes, not under 32 KiB")
endif()
