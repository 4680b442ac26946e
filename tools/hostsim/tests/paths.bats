#!/usr/bin/env bats
# Any path the shell can name: names Windows takes for its devices (files like
# any other), characters outside any code page, more than 259 characters,
# characters Windows refuses in its own names, a trailing dot or space. A
# backslash is Windows' folder separator: such a name is missing, and the
# message says why.
load helpers

# plays_from PATH: a scenario at PATH (a folder of it made) plays.
plays_from() {
  scenario "$1" "channels 10" "init"
  play hostsim --dll "$DLL" "$1"
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

# Linux reads a path that starts with two slashes as one with one, like a
# doubled slash inside a path; so does hostsim (not a Windows \\server).
@test "path_two_leading_slashes" {
  mkdir srv
  plays_from "/$PWD/srv/two.txt"
  plays_from "$PWD/srv//two.txt"
}

@test "device_name_nul" {
  plays_from "$PWD/nul.txt"
}

@test "device_name_aux" {
  plays_from "$PWD/aux.txt"
}

@test "device_name_com1" {
  plays_from "$PWD/com1.txt"
}

@test "device_name_con" {
  plays_from "$PWD/con.txt"
}

@test "device_name_prn" {
  plays_from "$PWD/prn.txt"
}

@test "device_name_lpt1" {
  plays_from "$PWD/lpt1.txt"
}

@test "path_non_ascii" {
  plays_from "$PWD/音量 é.txt"
}

@test "path_long_path" {
  long=$(printf 'a-long-folder-name%.0s' {1..6})
  plays_from "$PWD/$long/$long/$long/scenario.txt"
}

@test "path_colon" {
  plays_from "$PWD/a:b.txt"
}

@test "path_windows_special_characters" {
  plays_from "$PWD/b*c?d<e>f|g\"h.txt"
}

@test "path_trailing_dot_and_space" {
  plays_from "$PWD/folder./scenario.txt "
}

@test "path_with_backslash" {
  scenario 'a\b.txt' "init"
  play hostsim --dll "$DLL" "$PWD/a\\b.txt"
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: $PWD/a\\b.txt: no such file (Windows takes \\ for a folder separator, so a file whose name holds one cannot be named)" ]
  [ -z "$output" ]
}

# The same character is shown with the same escapes in a file's name and
# inside the file.
@test "escaped_name" {
  scenario café.txt "café"
  play hostsim --dll "$DLL" "$PWD/café.txt"
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: $PWD/caf\\xC3\\xA9.txt: line 1: unknown command 'caf\\xC3\\xA9'$COMMANDS" ]
  [ -z "$output" ]
}
