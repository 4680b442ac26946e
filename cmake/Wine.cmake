# Windows programs run under Wine through two scripts copied into the build
# folder: wine-run (runs one program) and wine-prefix (makes the prefix, the
# folder wineprefix beside them, and starts and ends its server). A user's
# runs use the pair at the top of the build folder and its prefix; the test
# run uses a second pair in the folder test-wine, and so a prefix and a
# server of its own, which its fixture wine_prefix keeps up from before the
# first test under Wine to after the last and then ends with every process
# of that prefix: a user's run in the build's prefix goes on untouched.
set(FADEWATCH_WINE_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})

# fadewatch_wine_scripts(): the two scripts in CMAKE_BINARY_DIR and in
# CMAKE_BINARY_DIR/test-wine; the test run's wine-run is the emulator of the
# Windows programs built here, which CTest puts before each test's program.
macro(fadewatch_wine_scripts)
  foreach(script wine-run wine-prefix)
    configure_file(${FADEWATCH_WINE_SCRIPTS}/${script} ${CMAKE_BINARY_DIR}/${script} COPYONLY)
    configure_file(${FADEWATCH_WINE_SCRIPTS}/${script} ${CMAKE_BINARY_DIR}/test-wine/${script} COPYONLY)
  endforeach()
  # The test run's: its wine-run, and its prefix, for the few tests that
  # must run wine without wine-run.
  set(FADEWATCH_WINE_RUN ${CMAKE_BINARY_DIR}/test-wine/wine-run)
  set(FADEWATCH_WINEPREFIX ${CMAKE_BINARY_DIR}/test-wine/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FADEWATCH_WINE_RUN})
endmacro()

# fadewatch_wine_fixture(): the tests wine.server_start and wine.server_stop,
# the set-up and the clean-up of the fixture wine_prefix, on the test run's
# prefix. Every test that runs a program under Wine requires it. The test
# listings that CTest runs before any test (gtest_discover_tests' PRE_TEST
# mode) go through the test run's wine-run, so they find that prefix
# settled, and the set-up ends their server, waiting until it is gone, before
# it starts its own.
function(fadewatch_wine_fixture)
  add_test(NAME wine.server_start COMMAND ${CMAKE_BINARY_DIR}/test-wine/wine-prefix start)
  add_test(NAME wine.server_stop COMMAND ${CMAKE_BINARY_DIR}/test-wine/wine-prefix finish)
  set_tests_properties(wine.server_start PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
  set_tests_properties(wine.server_stop PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60)
endfunction()
