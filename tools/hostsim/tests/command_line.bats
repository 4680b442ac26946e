#!/usr/bin/env bats
# The command line: a wrong one says what is wrong, then the usage (status 2);
# --help wins wherever it stands before --; every option with its = form. A
# copied or moved build still finds its DLL from hostsim.exe's own folder.
load helpers

@test "help" {
  play hostsim --help
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  [ "${lines[0]}" = "usage: hostsim [--dll PATH] [--timeout SECONDS] [--] SCENARIO" ]
}

# Each option in its place, and the default DLL's path resolved: no folder
# named . or .. in it.
@test "help_short" {
  play hostsim -h
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  [ "$(grep -o '^  --[a-z]*' <<<"$output" | tr '\n' ' ')" = "  --dll   --timeout   --   --help " ]
  grep -qx '  --dll PATH  *(or --dll=PATH).* by default' <<<"$output"
  default=$(grep -A1 '^  --dll PATH ' <<<"$output" | sed -n 2p)
  [[ $default == *' Z:\'*'\dist\Fadewatch.dll' ]]
  [[ $default != *'\.'* ]]
  grep -q '^  --timeout SECONDS (or --timeout=SECONDS)' <<<"$output"
  grep -q '^  --  *ends the options' <<<"$output"
  grep -q '^  --help, -h ' <<<"$output"
}

@test "help_after_bad_option" {
  play hostsim -x.txt --help
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  [ "${lines[0]}" = "usage: hostsim [--dll PATH] [--timeout SECONDS] [--] SCENARIO" ]
}

@test "help_as_dll_path" {
  play hostsim --dll --help
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  [ "${lines[0]}" = "usage: hostsim [--dll PATH] [--timeout SECONDS] [--] SCENARIO" ]
}

@test "no_scenario" {
  play hostsim --dll "$DLL"
  [ "$status" -eq 2 ]
  [ "${stderr_lines[0]}" = "hostsim: no scenario file given" ]
  usage_follows
  [ -z "$output" ]
}

@test "dll_without_path" {
  scenario my.txt "check"
  play hostsim my.txt --dll
  [ "$status" -eq 2 ]
  [ "${stderr_lines[0]}" = "hostsim: --dll needs a path: --dll PATH" ]
  usage_follows
  [ -z "$output" ]
}

@test "unknown_option" {
  scenario my.txt "check"
  play hostsim --verbose my.txt
  [ "$status" -eq 2 ]
  [ "${stderr_lines[0]}" = "hostsim: unknown option '--verbose'" ]
  usage_follows
  [ -z "$output" ]
}

@test "two_scenarios" {
  scenario my.txt "check"
  play hostsim my.txt my.txt
  [ "$status" -eq 2 ]
  [ "${stderr_lines[0]}" = "hostsim: one scenario file at a time, not 'my.txt' and 'my.txt'" ]
  usage_follows
  [ -z "$output" ]
}

@test "dll_given_twice" {
  scenario my.txt "check"
  play hostsim --dll a.dll --dll=b.dll my.txt
  [ "$status" -eq 2 ]
  [ "${stderr_lines[0]}" = "hostsim: one --dll at a time, not 'a.dll' and 'b.dll'" ]
  usage_follows
  [ -z "$output" ]
}

@test "timeout_not_a_number" {
  scenario my.txt "check"
  play hostsim --timeout 1.5 my.txt
  [ "$status" -eq 2 ]
  [ "${stderr_lines[0]}" = "hostsim: --timeout needs a whole number of seconds, 0 (no limit) to 86400: --timeout SECONDS" ]
  usage_follows
  [ -z "$output" ]
}

# A command line longer than Windows takes: wine-run refuses it by name.
@test "long_argument" {
  play hostsim "$(printf 'x%.0s' {1..40000}).txt"
  [ "$status" -eq 2 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"wine-run: the command line is about "[0-9]+" characters long; Windows takes at most 32,767"$ ]]
  [ -z "$output" ]
}

# Without --dll: a copy of the build (see layout in helpers.bash). hostsim
# names the DLL it found, once, on standard error.
@test "moved_build_finds_dist" {
  scenario my.txt "channels 10" "init"
  play "$WINERUN" "$(layout dist)" my.txt
  [ "$status" -eq 0 ]
  [ "$stderr" = "$(found_dll "$PWD/dist/dist/Fadewatch.dll")" ]
  printed "channels 10" "init               -> [10]"
}

@test "copied_bin_finds_dll_beside" {
  scenario my.txt "channels 10" "init"
  play "$WINERUN" "$(layout beside)" my.txt
  [ "$status" -eq 0 ]
  [ "$stderr" = "$(found_dll "$PWD/beside/bin/Fadewatch.dll")" ]
  printed "channels 10" "init               -> [10]"
}

@test "run_through_a_link" {
  scenario my.txt "channels 10" "init"
  play "$WINERUN" "$(layout link)" my.txt
  [ "$status" -eq 0 ]
  [ "$stderr" = "$(found_dll "$SOURCE/dist/Fadewatch.dll")" ]
  printed "channels 10" "init               -> [10]"
}

@test "no_default_dll" {
  scenario my.txt "init"
  play "$WINERUN" "$(layout no-dll)" my.txt
  [ "$status" -eq 1 ]
  # dist/Fadewatch.dll as the build sees it from its bin/, and beside hostsim.exe.
  dist=$(realpath --relative-to="$(dirname "$HOSTSIM")" "$SOURCE/dist/Fadewatch.dll")
  [ "$stderr" = "hostsim: no plug-in DLL at $(windows_path "$PWD/no-dll/bin/$dist") or $(windows_path "$PWD/no-dll/bin/Fadewatch.dll"); name one with --dll PATH" ]
  [ -z "$output" ]
}

@test "no_host_library" {
  scenario my.txt "init"
  play "$WINERUN" "$(layout alone)" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: cannot load the host library $(windows_path "$PWD/alone/bin/with-entry/Kestrune.dll"): no such file" ]
  [ -z "$output" ]
}
