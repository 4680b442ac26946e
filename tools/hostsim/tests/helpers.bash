# What hostsim's cases share. CTest sets, for each run:
#   WINERUN   the test run's wine-run    HOSTSIM  hostsim.exe
#   DLL       the plug-in DLL under test PLUGINS  the test plug-ins' folder
#   PREFIX    the test run's Wine prefix SOURCE   the top of the source tree
#   NO_ENTRY  the host library without its entry (a DLL without Init and Check)
#   ELF       a Linux program
# (Not WINE_RUN: wine-run sets that for the program it runs.) Each case runs
# in a folder of its own, which it may fill.
bats_require_minimum_version 1.5.0

TESTS=$BATS_TEST_DIRNAME
# What an unknown command's message ends in.
COMMANDS="; the commands are channels, init, level, mute, submute, check, addref and release, in lower case"

setup() {
  cd "$BATS_TEST_TMPDIR" || return 1
}

# A case that made a Wine prefix of its own (own_build) waits until its
# server and every process of that prefix have ended, at most thirty
# seconds, so that none writes into the case's folder as it is removed.
teardown() {
  local own=$BATS_TEST_TMPDIR/own tenths left
  [[ -d $own/wineprefix ]] || return 0
  WINEPREFIX=$own/wineprefix timeout 30 wineserver -w
  for ((tenths = 0; tenths < 300; tenths++)); do
    left=$(wine_processes "$own")
    [[ -z $left ]] && return 0
    sleep 0.1
  done
  echo "processes of the case's own Wine prefix still run:"$'\n'"$left"
  return 1
}

# own_build: a build folder of the case's own, in own/: the build's two Wine
# scripts and a copy of its Wine prefix, whose server only the case starts
# and ends (no Wine server is up for it at first). The prefix's files are
# hard links, but for the registry files, which Wine writes: copied whole
# (the build's server writes each to a file of its own and renames it, so a
# copy never holds half of one), and its temporary files left out.
own_build() {
  local own=$BATS_TEST_TMPDIR/own scripts entry
  scripts=$(dirname "$WINERUN")
  mkdir -p "$own/wineprefix"
  cp "$scripts/wine-run" "$scripts/wine-prefix" "$own/"
  for entry in "$PREFIX"/* "$PREFIX"/.[!.]*; do
    case ${entry##*/} in
    *.reg | *.tmp) ;;
    *) cp -al "$entry" "$own/wineprefix/" ;;
    esac
  done
  cp "$PREFIX"/system.reg "$PREFIX"/user.reg "$PREFIX"/userdef.reg "$own/wineprefix/"
}

# wine_processes FOLDER: the processes of the Wine prefix FOLDER/wineprefix,
# "PID NAME" lines (see wine-prefix).
wine_processes() {
  bash -c 'source "$1/wine-prefix" && wine_prefix_processes; true' _ "$1"
}

# lines_in FILE N: waits up to twenty seconds until FILE holds N lines.
lines_in() {
  local tenths
  for ((tenths = 0; tenths < 200; tenths++)); do
    (($(wc -l <"$1") >= $2)) && return 0
    sleep 0.1
  done
  echo "$1 holds fewer than $2 lines after twenty seconds"
  return 1
}

# holding PID...: those of the processes that hold a FIFO of wine-run's or one
# of the case's own output files open, "PID NAME FILE" lines.
holding() {
  local pid fd target
  for pid in "$@"; do
    for fd in /proc/"$pid"/fd/*; do
      target=$(readlink "$fd") || continue
      if [[ $target == */wine-run.*/* || $target == "$BATS_TEST_TMPDIR"/.std* ]]; then
        echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null) $target"
      fi
    done
  done
}

# hostsim ARG...: hostsim.exe through wine-run, as a user runs it.
hostsim() {
  "$WINERUN" "$HOSTSIM" "$@"
}

# hostsim_in_wine ARG...: hostsim.exe under Wine without wine-run, whose pipe
# would stand between hostsim and the standard output a case gives it. Wine
# writes CR LF there: play takes the CRs out of its standard error.
hostsim_in_wine() {
  WINEPREFIX=$PREFIX WINEDEBUG=-all wine "$HOSTSIM" "$@"
}

# first_line_only COMMAND...: COMMAND's standard output through a pipe to a
# reader that goes away after one line; COMMAND's status.
first_line_only() {
  "$@" | head -n 1
  return "${PIPESTATUS[0]}"
}

# scenario FILE [LINE...]: writes the lines to FILE, each ending in a line
# feed; \xNN, \r and \t stand for their bytes. No lines: an empty file.
scenario() {
  local file=$1
  shift
  mkdir -p "$(dirname "$file")"
  : >"$file"
  if (($#)); then printf '%b\n' "$@" >"$file"; fi
}

# play [--merged] [--stdout PATH|closed] COMMAND [ARG...]: runs COMMAND with
# its standard output and error in files of the case's own (--merged: both in
# one, the order a user sees; --stdout: standard output there instead, or
# closed), and sets status; output and lines (standard output, or both
# merged); stderr and stderr_lines. Each is what was written without its last
# line feed. Fails when a stream holds a CR, does not end in a line feed, or
# when standard error holds a byte that is not printable ASCII.
play() {
  local merged=false to=
  while :; do
    case $1 in
    --merged) merged=true && shift ;;
    --stdout) to=$2 && shift 2 ;;
    *) break ;;
    esac
  done
  local out=$BATS_TEST_TMPDIR/.stdout err=$BATS_TEST_TMPDIR/.stderr
  : >"$out"
  : >"$err"
  status=0
  if $merged; then
    "$@" >"$out" 2>&1 3>&- || status=$?
  elif [[ $to == closed ]]; then
    "$@" >&- 2>"$err" 3>&- || status=$?
  elif [[ -n $to ]]; then
    "$@" >"$to" 2>"$err" 3>&- || status=$?
  else
    "$@" >"$out" 2>"$err" 3>&- || status=$?
  fi
  if [[ $1 == hostsim_in_wine ]]; then
    tr -d '\r' <"$err" >"$err.lf" && mv "$err.lf" "$err"
  fi
  output=$(cat "$out")
  stderr=$(cat "$err")
  mapfile -t lines <<<"$output"
  mapfile -t stderr_lines <<<"$stderr"
  [[ -n $output ]] || lines=()
  [[ -n $stderr ]] || stderr_lines=()
  # Shown when the case fails.
  printf 'status %s\n--- standard output\n%s\n--- standard error\n%s\n---\n' "$status" "$output" "$stderr"
  local stream
  for stream in "$out" "$err"; do
    if grep -q $'\r' "$stream"; then
      echo "a CR in ${stream##*/.}"
      return 1
    fi
    if [[ -s $stream && $(tail -c 1 "$stream" | od -An -tx1) != " 0a" ]]; then
      echo "${stream##*/.} does not end in a line feed"
      return 1
    fi
  done
  if LC_ALL=C grep -q '[^ -~]' "$err"; then
    echo "standard error holds bytes that are not printable"
    return 1
  fi
}

# printed LINE...: standard output (or both, merged) is exactly these lines.
printed() {
  local wanted
  wanted=$(printf '%s\n' "$@")
  if [[ $output != "$wanted" ]]; then
    diff -u <(echo "$wanted") <(echo "$output") | sed 1,2d
    return 1
  fi
}

# found_dll PATH: hostsim's line on the plug-in DLL it loaded without --dll,
# PATH a Unix path.
found_dll() {
  echo "hostsim: loaded the plug-in DLL $(windows_path "$1"), found from hostsim.exe's folder (--dll PATH loads another)"
}

# usage_follows: standard error holds the usage text after its first line.
usage_follows() {
  [[ ${stderr_lines[1]} == "usage: hostsim "* ]]
}

# layout KIND: a copy of hostsim.exe in a tree of its own under the case's
# folder, to run without --dll; prints the copy's path. KIND: "dist" (bin/
# and dist/ in their places in the source tree), "beside" (the DLL beside
# it), "no-dll" (no DLL anywhere), "alone" (not even the host library),
# "no-entry" (the DLL beside it, and a host library without its entry),
# "link" (a symbolic link to the build's hostsim.exe).
layout() {
  local kind=$1 bin copy
  bin=$(dirname "$HOSTSIM")
  copy=$PWD/$kind/bin
  if [[ $kind == dist ]]; then
    copy=$PWD/$kind/$(realpath --relative-to="$SOURCE" "$bin")
    mkdir -p "$kind/dist" && cp "$DLL" "$kind/dist/"
  fi
  mkdir -p "$copy"
  if [[ $kind == link ]]; then
    ln -s "$HOSTSIM" "$copy/"
  else
    cp "$HOSTSIM" "$copy/"
    case $kind in
    no-entry) mkdir "$copy/with-entry" && cp "$bin/without-entry/Kestrune.dll" "$copy/with-entry/" ;;
    alone) ;;
    *) cp -r "$bin/with-entry" "$copy/" ;;
    esac
    case $kind in beside | no-entry) cp "$DLL" "$copy/" ;; esac
  fi
  echo "$copy/$(basename "$HOSTSIM")"
}

# windows_path PATH: how hostsim names a Unix path: on drive Z:, with
# backslashes.
windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}
