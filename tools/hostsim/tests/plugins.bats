#!/usr/bin/env bats
# Plug-ins that go wrong (TestPlugin.cpp): a crash (status 3), an end of the
# process they make themselves (5), a call that never returns (6), an array
# no host has memory for (2); each after the output of the lines before it,
# the line, command and cause named. And what a plug-in writes itself.
load helpers

@test "crash_in_init" {
  scenario my.txt "channels 10" "init" "init"
  play hostsim --dll "$PLUGINS/crash-in-init.dll" my.txt
  [ "$status" -eq 3 ]
  printed "channels 10" "init               -> []"
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: my.txt: line 3: init: the plug-in crashed with exception 0xC0000005 (access violation writing address 0x00000000) at crash-in-init.dll+0x"[0-9A-F]+$ ]]
}

@test "crash_in_check" {
  scenario my.txt "channels 10" "init" "check"
  play --merged hostsim --dll "$PLUGINS/crash-in-check.dll" my.txt
  [ "$status" -eq 3 ]
  [ "${#lines[@]}" -eq 3 ]
  [ "${lines[0]}" = "channels 10" ]
  [ "${lines[1]}" = "init               -> []" ]
  [[ ${lines[2]} =~ ^"hostsim: my.txt: line 3: check: the plug-in crashed with exception 0xC000001D (illegal instruction) at crash-in-check.dll+0x"[0-9A-F]+$ ]]
}

@test "crash_in_thread" {
  scenario my.txt "init" "init"
  play hostsim --dll "$PLUGINS/crash-in-thread.dll" my.txt
  [ "$status" -eq 3 ]
  printed "init               -> []"
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: my.txt: line 2: init: the plug-in crashed on a thread of its own with exception 0xC0000005 (access violation writing address 0x00000000) at crash-in-thread.dll+0x"[0-9A-F]+$ ]]
}

# A thread of the plug-in's own that crashes while hostsim prints: the report
# waits for the main thread's next call into the plug-in, so what was printed
# comes out in whole lines and the report names the step under way. Checks
# enough to keep hostsim at work for many seconds after the 1000th.
@test "crash_while_printing" {
  { echo init && yes check | head -n 100000; } >my.txt
  play hostsim --dll "$PLUGINS/crash-later.dll" my.txt
  [ "$status" -eq 3 ]
  [ "${lines[0]}" = "init               -> []" ]
  [ -z "$(printf '%s\n' "${lines[@]:1}" | grep -vxF 'check              -> false []')" ]
  [ "${#stderr_lines[@]}" -eq 1 ]
  [[ $stderr =~ ^"hostsim: my.txt: line "[0-9]+": check: the plug-in crashed on a thread of its own with exception 0xC0000005 (access violation writing address 0x00000000) at crash-later.dll+0x"[0-9A-F]+$ ]]
}

@test "ends_with_exit" {
  scenario my.txt "channels 10" "init" "check"
  play --merged hostsim --dll "$PLUGINS/exit-in-init.dll" my.txt
  [ "$status" -eq 5 ]
  printed "channels 10" \
    "hostsim: my.txt: line 2: init: the plug-in ended the process itself: exit(0)"
}

@test "ends_with_exit_process" {
  scenario my.txt "channels 10" "init"
  play --merged hostsim --dll "$PLUGINS/exit-process.dll" my.txt
  [ "$status" -eq 5 ]
  printed "channels 10" \
    "hostsim: my.txt: line 2: init: the plug-in ended the process itself: ExitProcess(7)"
}

@test "ends_with_terminate_process" {
  scenario my.txt "channels 10" "init" "check" "check"
  play --merged hostsim --dll "$PLUGINS/terminate-in-check.dll" my.txt
  [ "$status" -eq 5 ]
  printed "channels 10" \
    "init               -> []" \
    "hostsim: my.txt: line 3: check: the plug-in ended the process itself: TerminateProcess(0)"
}

@test "ends_with_abort" {
  scenario my.txt "channels 10" "init" "check"
  play --merged hostsim --dll "$PLUGINS/abort-in-check.dll" my.txt
  [ "$status" -eq 5 ]
  printed "channels 10" \
    "init               -> []" \
    "hostsim: my.txt: line 3: check: the plug-in ended the process itself: abort() (also how a C++ exception that leaves it ends)"
}

# The C++ runtime's own words about the exception come first.
@test "ends_with_exception" {
  scenario my.txt "channels 10" "init"
  play --merged hostsim --dll "$PLUGINS/throw-in-init.dll" my.txt
  [ "$status" -eq 5 ]
  printed "channels 10" \
    "terminate called after throwing an instance of 'std::runtime_error'" \
    "  what():  thrown by Init" \
    "hostsim: my.txt: line 2: init: the plug-in ended the process itself: abort() (also how a C++ exception that leaves it ends)"
}

# An export of another calling convention is named as such, at its step,
# before the host's stack goes wrong.
@test "wrong_calling_convention" {
  scenario my.txt "channels 10" "init" "check"
  play --merged hostsim --dll "$PLUGINS/stdcall-init.dll" my.txt
  [ "$status" -eq 3 ]
  printed "channels 10" \
    "hostsim: my.txt: line 2: init: the plug-in's Init broke the calling convention: it took 4 bytes of its argument off the stack itself (a __stdcall export?); the host calls Init and Check as plain cdecl functions"
}

@test "call_never_returns" {
  scenario my.txt "channels 10" "init" "check"
  play --merged hostsim --dll "$PLUGINS/hang-in-check.dll" --timeout 1 my.txt
  [ "$status" -eq 6 ]
  printed "channels 10" \
    "init               -> []" \
    "hostsim: my.txt: line 3: check: the plug-in's call did not return within 1 second (--timeout)"
}

# What the plug-in writes to the debugger output, as it happens: here the
# real DLL with a host library that has no GetInterface.
@test "plugin_debug_output" {
  scenario my.txt "channels 10" "init"
  play --merged "$WINERUN" "$(layout no-entry)" my.txt
  [ "$status" -eq 0 ]
  printed "$(found_dll "$PWD/no-entry/bin/Fadewatch.dll")" \
    "channels 10" \
    "hostsim: my.txt: line 2: init: the plug-in's debug output: \x81\xA1ERROR - CreateInterface==NULL - GetOrvoIF GetProcAddress" \
    "init               -> []"
}

# What the plug-in writes itself comes after hostsim's lines before it, also
# to a file.
@test "plugin_output_in_order" {
  scenario my.txt "channels 10" "init"
  play hostsim_in_wine --dll "$PLUGINS/prints.dll" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" \
    "the plug-in's own line" \
    "init               -> []"
}

# The host that has no memory for the array a plug-in asks for says so; the
# plug-in is not blamed with a crash.
@test "out_of_memory" {
  scenario my.txt "channels 10" "init"
  play hostsim --dll "$PLUGINS/huge-array.dll" my.txt
  [ "$status" -eq 2 ]
  printed "channels 10"
  [ "$stderr" = "hostsim: my.txt: line 2: out of memory" ]
}
