#!/usr/bin/env bats
# Memory that does not grow with the scenario: two million lines in less
# than 32 MiB (a copy of the scenario alone would take 16 MiB; a log of the
# run far more), read from /proc as hostsim runs (see peak-memory).
load helpers

# Ten lines a round: every command, on four channels.
round="level 0 55
check
mute 3 on
submute 0 on
check
level 1 35
mute 3 off
check
release
addref"

# The transcript: the first round, then every later one alike, since after
# the first round's release the table has no levels and its reports are
# ignored (the plug-in's own choice), so each check answers false and the
# array keeps the first round's last copy.
first="channels 40 20m 0s 75
init               -> [40 20 0 75]
level 0 55
check              -> true  [55 -20 0 75]
mute 3 on
submute 0 on
check              -> true  [-55 -20 0 -75]
level 1 35
mute 3 off
check              -> true  [-55 -35 0 75]
release            -> 0
addref             -> 1
"
later="level 0 55
check              -> false [-55 -35 0 75]
mute 3 on
submute 0 on
check              -> false [-55 -35 0 75]
level 1 35
mute 3 off
check              -> false [-55 -35 0 75]
release            -> 0
addref             -> 1
"

@test "long_scenario_memory" {
  rounds=200000
  { printf 'channels 40 20m 0s 75\ninit\n' && yes "$round" | head -n $((rounds * 10)); } >long.txt
  play env WINEPREFIX="$PREFIX" "$TESTS/peak-memory" transcript.txt "$HOSTSIM" --dll "$DLL" long.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  [[ $output =~ ^"status "([0-9]+)" peak "([0-9]+) ]]
  echo "# $((rounds * 10 + 2)) lines: status ${BASH_REMATCH[1]}, peak ${BASH_REMATCH[2]} KiB (limit 32768 KiB)" >&3
  [ "${BASH_REMATCH[1]}" -eq 0 ]
  [ "${BASH_REMATCH[2]}" -le 32768 ]
  [ "$(stat -c %s transcript.txt)" -eq $((${#first} + (rounds - 1) * ${#later})) ]
  [ "$(head -c ${#first} transcript.txt)" = "${first%$'\n'}" ]
  [ "$(tail -c ${#later} transcript.txt)" = "${later%$'\n'}" ]
}
