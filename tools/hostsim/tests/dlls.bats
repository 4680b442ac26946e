#!/usr/bin/env bats
# The plug-in DLL: a file that is no DLL for hostsim is refused before any
# line is played (status 1), with what is wrong with it.
load helpers

# The DLL given in the scenario's place (or a program): a hint of --dll.
@test "dll_as_scenario" {
  for file in "$DLL" "$HOSTSIM"; do
    play hostsim "$file"
    [ "$status" -eq 2 ]
    [ "$stderr" = "hostsim: $file: is a Windows DLL or program, not a scenario; name a plug-in DLL with --dll PATH" ]
    [ -z "$output" ]
  done
}

@test "dll_missing" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PWD/no-such-folder/Fadewatch.dll" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $PWD/no-such-folder/Fadewatch.dll: no such file" ]
  [ -z "$output" ]
}

@test "dll_directory" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PWD" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $PWD: is a directory" ]
  [ -z "$output" ]
}

@test "dll_text_file" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$SOURCE/tools/hostsim/scenarios/demo.txt" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $SOURCE/tools/hostsim/scenarios/demo.txt: is not a 32-bit Windows DLL: it has no DOS header (MZ)" ]
  [ -z "$output" ]
}

@test "dll_elf_file" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$ELF" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $ELF: is not a 32-bit Windows DLL: it is an ELF file (a Linux program or library)" ]
  [ -z "$output" ]
}

@test "dll_mark_only" {
  scenario my.txt "channels 10" "init" "check"
  printf MZ >mark-only.dll
  play hostsim --dll mark-only.dll my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: mark-only.dll: is not a 32-bit Windows DLL: it is too short for a DOS header (2 bytes of 64)" ]
  [ -z "$output" ]
}

@test "dll_without_pe_header" {
  scenario my.txt "channels 10" "init" "check"
  printf 'MZ%0100d' 0 | tr 0 x >dos-header-only.dll
  play hostsim --dll dos-header-only.dll my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: dos-header-only.dll: is not a 32-bit Windows DLL: it has no PE header (an MS-DOS program?)" ]
  [ -z "$output" ]
}

@test "dll_for_x86_64" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/x86-64.dll" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $PLUGINS/x86-64.dll: is not a 32-bit Windows DLL: it is built for machine 0x8664 (x86-64), not for 32-bit x86 (0x014C)" ]
  [ -z "$output" ]
}

@test "dll_is_a_program" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$HOSTSIM" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $HOSTSIM: is not a 32-bit Windows DLL: it is a Windows program, not a DLL" ]
  [ -z "$output" ]
}

@test "dll_without_exports" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$NO_ENTRY" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $NO_ENTRY: loads, but has neither export Init nor Check" ]
  [ -z "$output" ]
}

@test "dll_without_check" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/init-only.dll" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $PLUGINS/init-only.dll: loads, but has no export Check" ]
  [ -z "$output" ]
}

@test "dll_refuses_to_load" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/refuse-to-load.dll" my.txt
  [ "$status" -eq 1 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: $PLUGINS/refuse-to-load.dll: cannot be loaded: "[A-Z][A-Z].+" (error 1114)"$ ]]
  [ -z "$output" ]
}

# Under Wine the loader catches a fault in the DLL's start-up and refuses it.
@test "dll_crashes_at_load" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/crash-in-load.dll" my.txt
  [ "$status" -eq 1 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: $PLUGINS/crash-in-load.dll: cannot be loaded: ".+" (error 998)"$ ]]
  [ -z "$output" ]
}

# A DLL whose export table lies outside it, and one cut short: refused before
# the system's loader can crash on it or answer with a placeholder.
@test "dll_damaged_exports" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/bad-exports.dll" my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $PLUGINS/bad-exports.dll: is not a valid DLL (damaged export table)" ]
  [ -z "$output" ]
}

@test "dll_truncated_4k" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/cut-4k.dll" my.txt
  [ "$status" -eq 1 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: $PLUGINS/cut-4k.dll: is truncated: it holds 4096 bytes of the "[0-9]+" its sections need"$ ]]
  [ -z "$output" ]
}

@test "dll_truncated_16k" {
  scenario my.txt "channels 10" "init" "check"
  play hostsim --dll "$PLUGINS/cut-16k.dll" my.txt
  [ "$status" -eq 1 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: $PLUGINS/cut-16k.dll: is truncated: it holds 16384 bytes of the "[0-9]+" its sections need"$ ]]
  [ -z "$output" ]
}

@test "dll_is_a_fifo" {
  scenario my.txt "init"
  mkfifo fifo
  cat my.txt >fifo 3>&- &
  play hostsim --dll "$PWD/fifo" my.txt
  kill %1 2>/dev/null || true
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: $PWD/fifo: is a pipe, not a regular file" ]
  [ -z "$output" ]
}

@test "dll_option_with_equals" {
  scenario my.txt "channels 10" "init"
  play hostsim --dll="$DLL" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

# The DLL named is the one loaded, found from the folder hostsim runs in, and
# no other of its name: not the Fadewatch.dll beside hostsim.exe, nor a
# system DLL.
@test "dll_relative_name" {
  scenario my.txt "channels 10" "init" "check"
  cp "$PLUGINS/init-only.dll" Fadewatch.dll
  play hostsim --dll Fadewatch.dll my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: Fadewatch.dll: loads, but has no export Check" ]
  [ -z "$output" ]
}

@test "dll_relative_path" {
  scenario my.txt "channels 10" "init" "check"
  cp "$PLUGINS/init-only.dll" Fadewatch.dll
  play hostsim --dll ./Fadewatch.dll my.txt
  [ "$status" -eq 1 ]
  [ "$stderr" = "hostsim: ./Fadewatch.dll: loads, but has no export Check" ]
  [ -z "$output" ]
}

@test "dll_without_extension" {
  scenario my.txt "channels 10" "init"
  cp "$DLL" plugin
  play hostsim --dll plugin my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

@test "dll_system_name" {
  scenario my.txt "channels 10" "init" "check"
  cp "$DLL" kernel32.dll
  play hostsim --dll kernel32.dll my.txt
  [ "$status" -eq 1 ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: kernel32.dll: is not loaded: the system loads its own ".*"kernel32.dll under that name"$ ]]
  [ -z "$output" ]
}

# Named like a DLL that Wine provides itself, and not loaded in hostsim yet:
# the file named is loaded, not Wine's own.
@test "dll_named_like_wines_winmm" {
  scenario my.txt "channels 10" "init"
  cp "$DLL" winmm.dll
  play hostsim --dll winmm.dll my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

# Ten runs at once, each in a folder of its own: every one loads its file.
@test "dll_named_like_wines_winmm_ten_at_once" {
  scenario my.txt "channels 10" "init"
  local n pids=()
  for n in $(seq 10); do
    mkdir "run$n" && cp "$DLL" "run$n/winmm.dll"
    "$WINERUN" "$HOSTSIM" --dll "run$n/winmm.dll" my.txt >"run$n/out" 2>"run$n/err" &
    pids[n]=$!
  done
  local failed=0
  for n in $(seq 10); do
    wait "${pids[n]}" && status=0 || status=$?
    if ((status != 0)) || [[ -s run$n/err || $(<"run$n/out") != $'channels 10\ninit               -> [10]' ]]; then
      echo "run $n: status $status, standard output: $(<"run$n/out"), standard error: $(<"run$n/err")"
      failed=$((failed + 1))
    fi
  done
  ((failed == 0))
}

@test "dll_named_like_wines_version" {
  scenario my.txt "channels 10" "init"
  cp "$DLL" version.dll
  play hostsim --dll version.dll my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

@test "dll_named_like_wines_user32" {
  scenario my.txt "channels 10" "init"
  cp "$DLL" user32.dll
  play hostsim --dll user32.dll my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}

@test "dll_device_name" {
  scenario my.txt "channels 10" "init"
  cp "$DLL" aux.dll
  play hostsim --dll aux.dll my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" "init               -> [10]"
}
