#!/usr/bin/env bats
# A test run touches nothing of a user's runs in the same build: its Wine
# prefix is its own (cmake/Wine.cmake). Played on a build of the small
# project tests/wine/run, in a folder of the case's own, with a hostsim of
# the case's own playing the user's.
bats_require_minimum_version 1.5.0

setup() {
  cd "$BATS_TEST_TMPDIR" || return 1
}

# The user's prefix, the case's own, is left with no server still writing
# to it when the case's folder is removed.
teardown() {
  [[ ! -x build/wine-prefix ]] || build/wine-prefix stop
}

# lines_in FILE N: waits up to two minutes (a first run makes the prefix) until
# FILE holds N lines.
lines_in() {
  local tenths
  for ((tenths = 0; tenths < 1200; tenths++)); do
    (($(wc -l <"$1") >= $2)) && return 0
    sleep 0.1
  done
  return 1
}

# The user's hostsim, in the build's prefix, is fed two lines, then a whole
# test run of the build (its fixture's start and stop, and its cases) runs,
# then two more lines: it plays all four and ends with status 0.
@test "users_run_goes_on_through_a_test_run" {
  cmake -S "$SOURCE/tests/wine/run" -B build >configure.log 2>&1 || {
    cat configure.log
    return 1
  }
  mkfifo feed
  build/wine-run "$HOSTSIM" --dll "$DLL" - <feed >user-out 2>user-err 3>&- &
  local user=$!
  exec 4>feed
  printf 'channels 10\ninit\n' >&4
  lines_in user-out 2
  ctest --test-dir build --parallel 4 >ctest.log 2>&1 && ran=0 || ran=$?
  (trap '' PIPE && printf 'level 0 5\ncheck\n' >&4) 2>/dev/null || echo "the user's run no longer reads its input"
  exec 4>&-
  wait "$user" && status=0 || status=$?
  echo "the test run: status $ran"
  cat ctest.log
  echo "the user's run: status $status"
  echo "--- standard output"
  cat user-out
  echo "--- standard error"
  cat user-err
  [ "$ran" -eq 0 ]
  [ "$status" -eq 0 ]
  [ ! -s user-err ]
  [ "$(cat user-out)" = $'channels 10\ninit               -> [10]\nlevel 0 5\ncheck              -> true  [5]' ]
}
