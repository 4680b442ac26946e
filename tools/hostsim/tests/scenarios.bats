#!/usr/bin/env bats
# Scenario files: an invalid line stops everything before any line is played
# (status 2, the file and line named); valid ones play.
load helpers

@test "unknown_command" {
  scenario my.txt "channels 10" "" "volume 0 5" "check"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 3: unknown command 'volume'$COMMANDS" ]
  [ -z "$output" ]
}

@test "extra_argument" {
  scenario my.txt "# no arguments" "" "check now"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 3: check takes no arguments" ]
  [ -z "$output" ]
}

@test "missing_argument" {
  scenario my.txt "channels 10" "level 0"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 2: level needs a channel and a level: level I V" ]
  [ -z "$output" ]
}

# Too many values: what the command takes.
@test "too_many_values" {
  for command in "level 0 5 6" "mute 0 on off" "submute 0 on 1"; do
    scenario my.txt "channels 10" "$command"
    play hostsim --dll "$DLL" my.txt
    [ "$status" -eq 2 ]
    name=${command%% *}
    case $name in
    level) [ "$stderr" = "hostsim: my.txt: line 2: level takes a channel and a level, not 3 values: level I V" ] ;;
    *) [ "$stderr" = "hostsim: my.txt: line 2: $name takes a channel and on or off, not 3 values: $name I on|off" ] ;;
    esac
    [ -z "$output" ]
  done
}

# A command in capitals is unknown; the message lists the commands.
@test "unknown_command_in_capitals" {
  scenario my.txt "channels 10" "CHECK"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 2: unknown command 'CHECK'; the commands are channels, init, level, mute, submute, check, addref and release, in lower case" ]
  [ -z "$output" ]
}

@test "channel_not_a_number" {
  scenario my.txt "level x 5"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: level: channel 'x' is not a number" ]
  [ -z "$output" ]
}

@test "neither_on_nor_off" {
  scenario my.txt "submute 0 yes"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: submute: 'yes' is neither on nor off" ]
  [ -z "$output" ]
}

@test "negative_channel_level" {
  scenario my.txt "channels -5"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: channels: '-5' is not a level of zero or more with optional markers m, s" ]
  [ -z "$output" ]
}

@test "bad_marker" {
  scenario my.txt "channels 10 20x"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: channels: '20x' is not a level of zero or more with optional markers m, s" ]
  [ -z "$output" ]
}

@test "doubled_marker" {
  scenario my.txt "channels 10 20mm"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: channels: '20mm' is not a level of zero or more with optional markers m, s" ]
  [ -z "$output" ]
}

@test "marker_before_level" {
  scenario my.txt "channels m20"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: channels: 'm20' is not a level of zero or more with optional markers m, s" ]
  [ -z "$output" ]
}

@test "level_out_of_range" {
  scenario my.txt "channels 10" "init" "level 0 99999999999"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 3: level: level '99999999999' is out of the 32-bit range (-2147483648 to 2147483647)" ]
  [ -z "$output" ]
}

@test "level_just_out_of_range" {
  scenario my.txt "level 0 2147483648"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: level: level '2147483648' is out of the 32-bit range (-2147483648 to 2147483647)" ]
  [ -z "$output" ]
}

@test "level_below_range" {
  scenario my.txt "level 0 -2147483649"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: level: level '-2147483649' is out of the 32-bit range (-2147483648 to 2147483647)" ]
  [ -z "$output" ]
}

@test "level_index_out_of_range" {
  scenario my.txt "level 99999999999 5"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: level: channel '99999999999' is out of the 32-bit range (-2147483648 to 2147483647)" ]
  [ -z "$output" ]
}

@test "mute_index_out_of_range" {
  scenario my.txt "mute 4294967296 on"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: mute: channel '4294967296' is out of the 32-bit range (-2147483648 to 2147483647)" ]
  [ -z "$output" ]
}

@test "channels_out_of_range" {
  scenario my.txt "channels 10 99999999999m"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: channels: level '99999999999' is out of the 32-bit range (0 to 2147483647)" ]
  [ -z "$output" ]
}

# Bytes are written as \xNN; the message shows a byte that is not printable
# ASCII the same way.
@test "ctrl_z" {
  scenario my.txt "channels 10" "init" "\x1Acheck" "check"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 3: control byte 0x1A (Ctrl-Z) at column 1" ]
  [ -z "$output" ]
}

@test "control_byte_mid_line" {
  scenario my.txt "level 0\x015"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: control byte 0x01 (Ctrl-A) at column 8" ]
  [ -z "$output" ]
}

@test "lone_carriage_return" {
  scenario my.txt "init\rcheck"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: control byte 0x0D (Ctrl-M) at column 5" ]
  [ -z "$output" ]
}

@test "mark_not_at_start" {
  scenario my.txt "channels 10" "\xEF\xBB\xBFinit"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 2: unknown command '\xEF\xBB\xBFinit'$COMMANDS" ]
  [ -z "$output" ]
}

@test "utf32" {
  printf 'channels 10\n' | iconv -f UTF-8 -t UTF-32 >my.txt
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: the file is UTF-32 text; save it as UTF-8 or plain ASCII" ]
  [ -z "$output" ]
}

@test "utf16" {
  scenario my.txt "\xFF\xFE#"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: the file is UTF-16 text; save it as UTF-8 or plain ASCII" ]
  [ -z "$output" ]
}

# As some editors save it.
@test "utf16_without_mark" {
  printf 'channels 10\ninit\n' | iconv -f UTF-8 -t UTF-16LE >my.txt
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: the file looks like UTF-16 text without a byte-order mark (every other byte is 0x00); save it as UTF-8 or plain ASCII" ]
  [ -z "$output" ]
}

@test "unprintable_word" {
  scenario my.txt "vol\xC3\xBCme 0 5"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: unknown command 'vol\xC3\xBCme'$COMMANDS" ]
  [ -z "$output" ]
}

@test "long_word" {
  scenario my.txt "$(printf 'a%.0s' {1..100})"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: unknown command 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'$COMMANDS" ]
  [ -z "$output" ]
}

@test "binary_file" {
  printf 'abc\0\1\2\n' >data.bin
  play hostsim --dll "$DLL" data.bin
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: data.bin: line 1: control byte 0x00 (NUL) at column 4" ]
  [ -z "$output" ]
}

@test "missing_file" {
  play hostsim --dll "$DLL" no-such-scenario.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: no-such-scenario.txt: no such file" ]
  [ -z "$output" ]
}

@test "directory" {
  mkdir scenarios
  play hostsim --dll "$DLL" scenarios
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: scenarios: is a directory" ]
  [ -z "$output" ]
}

# No memory for a line while it is read: that line is named. Its second line
# is 3 GiB (a sparse file), more than a 32-bit process has memory for.
@test "out_of_memory_reading" {
  scenario my.txt "channels 10"
  truncate -s 3G my.txt
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 2: out of memory" ]
  [ -z "$output" ]
}

# Scenarios that play: what they print, and any note.
@test "byte_order_mark" {
  scenario my.txt "\xEF\xBB\xBFchannels 10 20m" "init" "level 0 5" "check"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10 20m" \
    "init               -> [10 20]" \
    "level 0 5" \
    "check              -> true  [5 -20]"
}

@test "ctrl_z_in_comment" {
  scenario my.txt "channels 10" "init # saved by an old editor \x1A" "level 0 5" "check"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10" \
    "init               -> [10]" \
    "level 0 5" \
    "check              -> true  [5]"
}

@test "crlf_and_tabs" {
  scenario my.txt "channels\t10  20\r" "init\r"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10 20" \
    "init               -> [10 20]"
}

@test "markers_either_order" {
  scenario my.txt "channels 40sm 30ms 20s 10m 0" "init" "level 4 1" "check"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 40sm 30ms 20s 10m 0" \
    "init               -> [40 30 20 10 0]" \
    "level 4 1" \
    "check              -> true  [-40 -30 -20 -10 1]"
}

@test "any_32bit_level" {
  scenario my.txt "channels 10 2147483647" "init" "level 0 -5" "level -2147483648 2147483647" "check"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ -z "$stderr" ]
  printed "channels 10 2147483647" \
    "init               -> [10 2147483647]" \
    "level 0 -5" \
    "level -2147483648 2147483647" \
    "check              -> true  [-5 2147483647]"
}

@test "empty_file" {
  scenario my.txt
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ "$stderr" = "hostsim: my.txt: note: the scenario has no commands" ]
  [ -z "$output" ]
}

@test "comments_only" {
  scenario my.txt "# a scenario to come" "" "   # nothing yet"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 0 ]
  [ "$stderr" = "hostsim: my.txt: note: the scenario has no commands" ]
  [ -z "$output" ]
}

# A step that cannot be played after others were: their output first.
@test "release_before_init" {
  scenario my.txt "channels 10" "check" "release"
  play --merged hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  printed "channels 10" \
    "check              -> false []" \
    "hostsim: my.txt: line 3: release: the registry holds no plug-in object yet (init first)"
}

@test "addref_before_init" {
  scenario my.txt "addref"
  play hostsim --dll "$DLL" my.txt
  [ "$status" -eq 2 ]
  [ "$stderr" = "hostsim: my.txt: line 1: addref: the registry holds no plug-in object yet (init first)" ]
  [ -z "$output" ]
}
