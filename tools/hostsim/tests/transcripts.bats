#!/usr/bin/env bats
# The scenarios of tools/hostsim/scenarios, each with the output it must
# print beside it (NAME.expected): played through wine-run against the DLL
# under test, each gives status 0, nothing on standard error and standard
# output exactly its .expected file. One that differs fails with a unified
# diff of expected and got, each line with its padding, and leaves what it
# got in NAME.got in the build's folder of hostsim's cases ($TMPDIR).
# Every scenario there has its case here (the build refuses one without).
load helpers

SCENARIOS=$SOURCE/tools/hostsim/scenarios

# transcript NAME [EXPECTED]: plays scenarios/NAME.txt and compares what it
# prints with EXPECTED (scenarios/NAME.expected unless given); NAME.got in
# TRANSCRIPT_GOT (default $TMPDIR) when they differ.
transcript() {
  local name=$1 expected=${2:-$SCENARIOS/$1.expected}
  local got=${TRANSCRIPT_GOT:-$TMPDIR}/$name.got
  play hostsim --dll "$DLL" "$SCENARIOS/$name.txt"
  if [[ $status -ne 0 || -n $stderr ]]; then
    echo "exit status $status, expected 0 and nothing on standard error"
    return 1
  fi
  if ! cmp -s "$expected" "$BATS_TEST_TMPDIR/.stdout"; then
    cp "$BATS_TEST_TMPDIR/.stdout" "$got"
    diff -u --label "$expected" --label "$got" "$expected" "$got"
    echo "the transcript differs from $expected: the diff above; what it printed is in $got"
    return 1
  fi
}

@test "transcript_demo" {
  transcript demo
}

@test "transcript_misbehaving" {
  transcript misbehaving
}

@test "transcript_release" {
  transcript release
}

# A transcript that differs fails, and says so with a unified diff whose
# lines keep their padding: the demo's expected output with each of its
# first check line that answers true made to answer false.
@test "transcript_diff" {
  right=$(grep -m 1 -E '^check +-> true  \[' "$SCENARIOS/demo.expected")
  [ -n "$right" ]
  wrong=${right/-> true  /-> false }
  while IFS= read -r line; do
    if [[ $line == "$right" ]]; then echo "$wrong"; else echo "$line"; fi
  done <"$SCENARIOS/demo.expected" >wrong.expected
  TRANSCRIPT_GOT=$PWD run transcript demo "$PWD/wrong.expected"
  [ "$status" -ne 0 ]
  [[ $output == *$'\n'"@@ "* ]]
  grep -qxF -- "-$wrong" <<<"$output"
  grep -qxF -- "+$right" <<<"$output"
  cmp demo.got "$SCENARIOS/demo.expected"
}
