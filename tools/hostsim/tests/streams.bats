#!/usr/bin/env bats
# Standard input, pipes and FIFOs are read; other files that are not regular
# files are refused by name. From a pipe, which can be read only once, lines
# play as they come, and a bad one stops the scenario there. Standard output
# that cannot be written, and interrupts.
load helpers

@test "input_file" {
  scenario my.txt "channels 10" "init"
  play hostsim --dll "$DLL" - <my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

@test "input_pipe" {
  scenario my.txt "channels 10" "init"
  play hostsim --dll "$DLL" - < <(cat my.txt)
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

@test "input_pipe_dev_stdin" {
  scenario my.txt "channels 10" "init"
  play hostsim --dll "$DLL" /dev/stdin < <(cat my.txt)
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

@test "input_fifo_here_fifo" {
  scenario my.txt "channels 10" "init"
  mkfifo fifo
  cat my.txt >fifo 3>&- &
  play hostsim --dll "$DLL" "$PWD/fifo"
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

# Each line's answer comes out as it is played, through wine-run's pipes
# too; at a terminal, Ctrl-D ends the input (see type-lines).
@test "input_typed_line_by_line" {
  scenario my.txt "channels 1" "init" "level 0 5" "check"
  play "$TESTS/type-lines" pipe my.txt "$WINERUN" "$HOSTSIM" --dll "$DLL" -
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 1" "init               -> [1]" "level 0 5" "check              -> true  [5]"
}

@test "input_terminal_line_by_line" {
  scenario my.txt "channels 1" "init" "level 0 5" "check"
  play "$TESTS/type-lines" terminal my.txt "$WINERUN" "$HOSTSIM" --dll "$DLL" -
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 1" "init               -> [1]" "level 0 5" "check              -> true  [5]"
}

# Beside another hostsim that reads a terminal of its own (one the case
# starts, playing a user's, in a prefix of the case's own, as a user's runs
# are in the build's), type-lines still waits for its own run's.
@test "input_terminal_line_by_line_beside_another" {
  scenario my.txt "channels 1" "init" "level 0 5" "check"
  mkdir user && cp "$(dirname "$WINERUN")"/{wine-run,wine-prefix} user/
  mkfifo other-in
  script -qefc "$(printf '%q ' user/wine-run "$HOSTSIM" --dll "$DLL" -)" /dev/null <other-in >other-out 2>&1 3>&- &
  local other=$! ready=false
  exec 4>other-in
  # Its first run makes the prefix: up to two minutes.
  while ! $ready && ((SECONDS < 120)); do
    [[ -n $("$TESTS/processes-below" "$other" hostsim.exe) ]] && ready=true
    $ready || sleep 0.1
  done
  play "$TESTS/type-lines" terminal my.txt "$WINERUN" "$HOSTSIM" --dll "$DLL" -
  printf '\004' >&4
  exec 4>&-
  wait "$other"
  user/wine-prefix stop
  $ready
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 1" "init               -> [1]" "level 0 5" "check              -> true  [5]"
}

@test "input_pipe_stops_at_bad_line" {
  scenario my.txt "channels 10" "init" "volume 0 5"
  play --merged hostsim --dll "$DLL" - < <(cat my.txt)
  [ "$status" -eq 2 ]
  printed "channels 10" \
    "init               -> [10]" \
    "hostsim: standard input: line 3: unknown command 'volume'$COMMANDS"
}

@test "input_empty_pipe" {
  play hostsim --dll "$DLL" - < <(printf '')
  [ "$status" -eq 0 ]
  [ "$stderr" = "hostsim: standard input: note: the scenario has no commands" ]
  [ -z "$output" ]
}

@test "shell_descriptor" {
  play hostsim --dll "$DLL" /dev/fd/5
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: /dev/fd/5: is a descriptor of the shell, which a Windows program cannot open; use - and redirect it" ]
  [ -z "$output" ]
}

@test "device_file" {
  play hostsim --dll "$DLL" /dev/zero
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: /dev/zero: is a device, not a file" ]
  [ -z "$output" ]
}

# Standard output that cannot be written: a message and a status of its own.
@test "output_full" {
  scenario my.txt "channels 10" "init"
  play --stdout /dev/full hostsim_in_wine --dll "$DLL" my.txt
  [ "$status" -eq 4 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: cannot write to standard output: ".+" (error 112)"$ ]]
}

@test "output_closed" {
  scenario my.txt "channels 10" "init"
  play --stdout closed hostsim_in_wine --dll "$DLL" my.txt
  [ "$status" -eq 4 ]
  [ "$stderr" = "hostsim: cannot write to standard output: it is closed" ]
}

@test "help_output_full" {
  play --stdout /dev/full hostsim_in_wine --help
  [ "$status" -eq 4 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: cannot write to standard output: ".+" (error 112)"$ ]]
}

# Through wine-run, one rule: its own message and status 1, and nothing
# from hostsim or the helpers about wine-run's pipe.
@test "output_full_through_wine_run" {
  scenario my.txt "channels 10" "init"
  play --stdout /dev/full hostsim --dll "$DLL" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "wine-run: the program's output could not be written" ]
}

@test "output_reader_gone_through_wine_run" {
  { echo init && yes check | head -n 100000; } >my.txt
  play first_line_only hostsim --dll "$DLL" my.txt
  [ "$status" -eq 1 ]
  printed "init               -> []"
  [ "$stderr" = "wine-run: the program's output could not be written" ]
}

# interrupted SIGNAL TARGET STATUS [MESSAGE]: plays two lines, then sends
# SIGNAL to TARGET (see interrupt) as the third is typed: the run ends with
# STATUS and MESSAGE (by default wine-run's "interrupted") on standard error,
# the two lines played before it passed on whole.
interrupted() {
  scenario my.txt "channels 1" "init"
  play "$TESTS/interrupt" "$1" "$2" my.txt "level 0 5" "$WINERUN" "$HOSTSIM" --dll "$DLL" -
  [ "$status" -eq "$3" ]
  [ "$stderr" = "${4:-wine-run: interrupted}" ]
  output=$(grep -vxF "level 0 5" <<<"$output")
  printed "channels 1" "init               -> [1]"
}

# An interrupt ends the program and every helper of wine-run within seconds
# (see interrupt); the lines played before it are passed on whole, and
# wine-run says why it ended, with 128 + the signal's number.
@test "interrupt_int_to_group" {
  interrupted INT group 130
}

@test "interrupt_term_to_wine_run" {
  interrupted TERM wine-run 143
}

@test "interrupt_hup_to_wine_run" {
  interrupted HUP wine-run 129
}

# An end that hostsim did not tell wine-run (a signal to hostsim.exe alone,
# which Wine turns into an end of the process) is never status 0; a Ctrl-C
# that reaches it (also when the shell started the pipeline with SIGINT
# ignored, so that wine-run cannot take it) is an interrupt like any other.
@test "interrupt_int_to_hostsim_alone" {
  interrupted INT program 130
}

@test "interrupt_int_to_group_ignoring_it" {
  interrupted INT group-ignoring 130
}

@test "interrupt_term_to_hostsim_alone" {
  interrupted TERM program 143 "wine-run: the program was ended by signal SIGTERM before it said how it ended"
}

# Its Wine server gone (wine-prefix stop, in a prefix of the case's own):
# hostsim ends with status 0 under Wine, which wine-run does not pass on.
@test "server_stopped_during_run" {
  own_build
  mkfifo in
  own/wine-run "$HOSTSIM" --dll "$DLL" - <in >.stdout 2>.stderr &
  run=$!
  exec 4>in
  printf 'channels 1\ninit\n' >&4
  lines_in .stdout 2
  own/wine-prefix stop
  status=0
  wait "$run" || status=$?
  exec 4>&-
  cat .stderr
  [ "$status" -eq 125 ]
  [[ $(cat .stderr) =~ ^"wine-run: the program ended before it said how (its Wine server went away, or a signal ended it); Wine's status was "[0-9]+$ ]]
  [ "$(cat .stdout)" = "$(printf 'channels 1\ninit               -> [1]')" ]
}

# The same as soon as hostsim.exe's process is there, before or after
# hostsim has begun to tell (wine-run knows hostsim for a program that
# tells): its input, a FIFO the case keeps open, never ends the run itself.
@test "server_stopped_as_hostsim_starts" {
  own_build
  mkfifo in
  own/wine-run "$HOSTSIM" --dll "$DLL" - <in >.stdout 2>.stderr &
  run=$!
  exec 4>in
  for ((tenths = 0; tenths < 400; tenths++)); do
    wine_processes own | grep -q ' hostsim.exe$' && break
    sleep 0.05
  done
  own/wine-prefix stop
  status=0
  wait "$run" || status=$?
  exec 4>&-
  cat .stderr
  [ "$status" -eq 125 ]
  [[ $(cat .stderr) =~ ^"wine-run: the program ended before it said how (its Wine server went away, or a signal ended it); Wine's status was "[0-9]+$ ]]
  [ -z "$(cat .stdout)" ]
}
