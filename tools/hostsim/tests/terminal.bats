#!/usr/bin/env bats
# hostsim reading a terminal, through wine-run, as a user types at an
# interactive shell (see at-terminal): the terminal keeps its own line mode,
# so what is typed shows as it is typed, backspace edits the line, lines
# typed at once before Wine is up are each played, Ctrl-Z suspends the run
# and fg resumes it with nothing lost, Ctrl-D ends the input and Ctrl-C the
# run. hostsim does not hold the terminal; nothing of the run outlives it.
load helpers

# ./run, the command typed: hostsim reading the terminal, through wine-run
# in a Wine prefix of the case's own (own_build), whose server and start-up
# it starts, apart from the terminal's session, before hostsim.
typed_run() {
  own_build
  printf '#!/bin/sh\nexec "%s" "%s" --dll "%s" -\n' "$PWD/own/wine-run" "$HOSTSIM" "$DLL" >run
  chmod +x run
}

@test "terminal_line_mode_and_suspend" {
  typed_run
  # "level 0 5" shows before Enter: the terminal echoes it, hostsim has not
  # seen it yet.
  play "$TESTS/at-terminal" 'type:./run\r' 'foreground:wine-run' 'type:channels 1\rinit\r' \
    'see:init               -> [1]' 'apart:hostsim.exe' 'type:level 0 5' 'see:level 0 5' 'type:\x7f7\r' 'see:level 0 7' \
    'type:\x1a' 'see:Stopped' 'state:hostsim.exe:T' 'type:fg\r' 'state:hostsim.exe:SR' \
    'type:check\r' 'see:check              -> true  [7]' 'type:\x04' 'type:echo "status=$?"\r' 'see:status=0'
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
}

@test "terminal_ctrl_c" {
  typed_run
  play "$TESTS/at-terminal" 'type:./run\r' 'foreground:wine-run' 'type:channels 1\r' \
    'see:channels 1' 'see:channels 1' 'type:\x03' 'see:wine-run: interrupted' \
    'type:echo "status=$?"\r' 'see:status=130'
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
}
