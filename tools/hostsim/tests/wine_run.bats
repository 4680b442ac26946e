#!/usr/bin/env bats
# wine-run itself: its usage, a first argument that is no Windows program,
# a read-only build folder; and what it keeps apart from a run: Wine's
# server and start-up hold none of the run's pipes, and Wine writes no menus
# into the user's home folder.
load helpers

USAGE="usage: wine-run PROGRAM.exe [ARG...]   runs a Windows program under Wine in the build's own prefix"

@test "wine_run_help" {
  for option in -h --help; do
    play "$WINERUN" "$option"
    [ "$status" -eq 0 ]
    [ -z "$stderr" ]
    printed "$USAGE"
  done
}

@test "wine_run_no_argument" {
  play "$WINERUN"
  [ "$status" -eq 2 ]
  [ "$stderr" = "$USAGE" ]
  [ -z "$output" ]
}

# hostsim forgotten, and a program that is not there.
@test "wine_run_not_a_program" {
  scenario two.txt "check"
  play "$WINERUN" two.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "wine-run: two.txt: is not a Windows program (a .exe file); $USAGE" ]
  [ -z "$output" ]
  play "$WINERUN" bin/hostsim.exe two.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "wine-run: bin/hostsim.exe: no such file; $USAGE" ]
}

# The build's scripts in a folder its user cannot write, with no prefix yet.
@test "wine_run_read_only_build_folder" {
  # A build tree its user cannot write, in /tmp, which any user may enter
  # (the case's own folder and the build's may lie where another user may
  # not): as root, for whom no mode bars writing, the run is made by an
  # unprivileged user.
  ro_top=$(mktemp -d /tmp/wine-run-read-only.XXXXXX)
  chmod 755 "$ro_top"
  mkdir "$ro_top/bin"
  cp "$(dirname "$WINERUN")/wine-run" "$(dirname "$WINERUN")/wine-prefix" "$HOSTSIM" "$ro_top/bin/"
  chmod 555 "$ro_top/bin"
  local as=()
  (($(id -u) != 0)) || as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  play "${as[@]}" env -C "$ro_top" bin/wine-run bin/hostsim.exe --dll "$DLL" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "wine-run: the build folder $(readlink -f "$ro_top/bin") is read-only, and Wine must write its prefix there; make it writable, or copy the build tree to a writable place" ]
  [ -z "$output" ]
}

teardown() {
  if [[ -n ${ro_top-} ]]; then
    chmod 755 "$ro_top/bin"
    rm -rf "$ro_top"
  fi
}

# With no Wine server up (a prefix of the case's own), wine-run starts the
# server and Wine's start-up apart from the run: while hostsim runs, none of
# Wine's other processes holds the run's pipes, and once wine-run has ended
# no process of Wine's does, the server still up included. (Started by the
# program, they held its standard error until the server ended, seconds
# later, and wine-run waited for them.)
@test "wine_session_apart_from_the_run" {
  own_build
  mkfifo in
  own/wine-run "$HOSTSIM" --dll "$DLL" - <in >.stdout 2>.stderr &
  run=$!
  exec 4>in
  echo "channels 1" >&4
  lines_in .stdout 1
  for ((tenths = 0; tenths < 200; tenths++)); do
    wine_processes own | grep -q ' services.exe$' && break
    sleep 0.1
  done
  wine_processes own
  others=$(wine_processes own | awk '($2 ~ /[.]exe$/ || $2 == "winemenubuilder") && $2 != "hostsim.exe" { print $1 }')
  [ -n "$others" ]
  held=$(holding $others)
  echo "$held"
  [ -z "$held" ]
  exec 4>&-
  status=0
  wait "$run" || status=$?
  [ "$status" -eq 0 ]
  [ "$(cat .stdout)" = "channels 1" ]
  [ -z "$(cat .stderr)" ]
  held=$(holding $(wine_processes own | cut -d' ' -f1))
  echo "$held"
  [ -z "$held" ]
}

# A first run of a prefix (its server and start-up, in a prefix of the
# case's own) writes no menus or desktop entries for Wine's programs.
@test "wine_run_writes_no_menus" {
  own_build
  mkdir home
  scenario my.txt "channels 1"
  HOME=$PWD/home play own/wine-run "$HOSTSIM" --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  printed "channels 1"
  WINEPREFIX=$PWD/own/wineprefix timeout 30 wineserver -w
  find home
  [ ! -e home/.local/share/applications ]
  [ ! -e home/.config/menus ]
}
