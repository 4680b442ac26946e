#!/usr/bin/env bats
# The exit of the project's Windows programs under Wine: it waits until
# every thread of the process has started (tools/threadstarts), which every
# program built here links.
bats_require_minimum_version 1.5.0

setup() {
  cd "$BATS_TEST_TMPDIR" || return 1
}

# A thread still suspended when main returns is resumed half a second after
# the exit began: the exit waits for it to start, and the run ends with its
# line and status 0.
@test "exit_waits_for_a_starting_thread" {
  run --separate-stderr "$WINERUN" "$STARTING_THREAD" suspended
  echo "status $status, standard output: $output, standard error: $stderr"
  [ "$status" -eq 0 ]
  [ "$output" = $'main returns\nthe suspended thread started' ]
  [ -z "$stderr" ]
}
