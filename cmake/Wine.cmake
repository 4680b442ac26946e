# Windows programs run under Wine in a prefix of the build's own, through two
# scripts copied into the build folder: wine-run (runs one program) and
# wine-prefix (makes the prefix, the folder wineprefix beside them, and starts
# and ends its server). The fixture wine_prefix gives a test run one server
# that stays up from before the first test under Wine to after the last.
set(FADEWATCH_WINE_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})

# fadewatch_wine_scripts(): the two scripts in CMAKE_BINARY_DIR; wine-run is
# the emulator of the Windows programs built here.
macro(fadewatch_wine_scripts)
  foreach(script wine-run wine-prefix)
    configure_file(${FADEWATCH_WINE_SCRIPTS}/${script} ${CMAKE_BINARY_DIR}/${script} COPYONLY)
  endforeach()
  # The prefix itself, for the few tests that must run wine without wine-run.
  set(FADEWATCH_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endmacro()

# fadewatch_wine_fixture(): the tests wine.server_start and wine.server_stop,
# the set-up and the clean-up of the fixture wine_prefix. Every test that runs
# a program under Wine requires it. The test listings that CTest runs before
# any test (gtest_discover_tests' PRE_TEST mode) go through wine-run, so they
# find the prefix settled, and the set-up ends their server, waiting until it
# is gone, before it starts its own.
function(fadewatch_wine_fixture)
  add_test(NAME wine.server_start COMMAND ${CMAKE_BINARY_DIR}/wine-prefix start)
  add_test(NAME wine.server_stop COMMAND ${CMAKE_BINARY_DIR}/wine-prefix finish)
  set_tests_properties(wine.server_start PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
  set_tests_properties(wine.server_stop PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60)
endfunction()
