#!/bin/sh
# Runs the sanitizer log check on folders of logs made here, one case each, and compares its exit
# status and what it prints with what each case expects. The logs are shaped as the sanitizer
# runtimes write them with log_path and log_exe_name. The folders' path holds a space.
#
#   check_sanitizer_reports.sh <check-reports.sh>
set -u
check="$1"
work="$(mktemp -d)/sanitizer logs"
mkdir -p "$work"
trap 'rm -rf "$(dirname "$work")"' EXIT
failed=0

uaf='==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x60e000288b88 at pc 0x55d1 bp 0x7ffc sp 0x7ffc
READ of size 8 at 0x60e000288b88 thread T0
    #0 0x55d1 in DataJointStatsSeries::GetName() const
SUMMARY: AddressSanitizer: heap-use-after-free in DataJointStatsSeries::GetName() const
'
leak='
=================================================================
==26212==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 144 byte(s) in 1 object(s) allocated from:
    #0 0x7f10 in operator new(unsigned long)
    #1 0x7f11 in SimulationReport::computeAverageStats()

SUMMARY: AddressSanitizer: 144 byte(s) leaked in 1 allocation(s).
'
ub='/work/Body/DataJoint.cpp:88:17: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type '"'"'int'"'"'
'
# A report the process could not finish writing, as a process killed while writing it leaves it: its
# last line has no line end.
cut='==3131==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x6020'
warning='==77==WARNING: ASan is ignoring requested __asan_handle_no_return: stack type: default top: 0x7ffd; bottom 0x7f3c; size: 0x00c1 (811008)
'

# case <name> <expected status> <expected lines, one pattern each, in order> -- <file> <text> ...
# A pattern is an extended regular expression that one line of the output must match; "@" in it
# stands for the folder of the case's logs.
case_() {
  name="$1"
  expect_status="$2"
  shift 2
  patterns=""
  while [ "$1" != "--" ]; do
    patterns="$patterns$1
"
    shift
  done
  shift
  dir="$work/$name"
  if [ "$name" != "NoFolder" ]; then
    mkdir -p "$dir"
  fi
  while [ "$#" -gt 0 ]; do
    printf '%s' "$2" >"$dir/$1"
    shift 2
  done
  out="$("$check" "$dir" 2>&1)"
  status=$?
  problem=""
  if [ "$status" -ne "$expect_status" ]; then
    problem="exit status $status, expected $expect_status"
  fi
  rest="$out"
  old_ifs="$IFS"
  IFS='
'
  for pattern in $patterns; do
    IFS="$old_ifs"
    pattern="$(printf '%s' "$pattern" | sed "s|@|$dir|g")"
    # The first line at or after the previous match that matches the pattern.
    line="$(printf '%s\n' "$rest" | grep -nE -m1 -- "$pattern" | cut -d: -f1)"
    if [ -z "$line" ]; then
      problem="${problem:+$problem; }no line matching \"$pattern\" (in order)"
      break
    fi
    rest="$(printf '%s\n' "$rest" | tail -n +"$((line + 1))")"
  done
  IFS="$old_ifs"
  if [ -n "$problem" ]; then
    failed=$((failed + 1))
    printf 'FAILED %s: %s\n--- output:\n%s\n---\n' "$name" "$problem" "$out"
  else
    printf 'ok %s\n' "$name"
  fi
}

case_ NoLogs 0 '^sanitize.sh: no sanitizer report in any process$' --
case_ UseAfterFree 1 \
  '^---- sanitizer report: @/report\.uaf\.4242$' 'heap-use-after-free on address' \
  '^sanitize.sh: 1 process\(es\) wrote a sanitizer report \(files in @\)$' -- \
  report.uaf.4242 "$uaf"
case_ LeakOfAProcessWhoseTestPassed 1 \
  '^---- sanitizer report: @/report\.KestrumSimulationTests\.26212$' 'SimulationReport::computeAverageStats' \
  '^sanitize.sh: 1 process' -- \
  report.KestrumSimulationTests.26212 "$leak"
case_ UndefinedBehaviourLineAlone 1 '^---- sanitizer report: @/report\.ub\.9$' 'runtime error: signed integer overflow' \
  '^sanitize.sh: 1 process' -- \
  report.ub.9 "$ub"
case_ ReportCutShort 1 '^---- sanitizer report: @/report\.cut\.3131$' '^sanitize.sh: 1 process' -- \
  report.cut.3131 "$cut"
case_ WarningOnly 0 '^---- sanitizer output without a report: @/report\.warn\.77$' 'ASan is ignoring requested' \
  '^sanitize.sh: no sanitizer report in any process$' -- \
  report.warn.77 "$warning"
case_ CountsEveryProcessWithAReport 1 '^---- sanitizer report: @/report\.a\.1$' \
  '^---- sanitizer report: @/report\.b\.2$' '^---- sanitizer output without a report: @/report\.c\.3$' \
  '^sanitize.sh: 2 process\(es\) wrote a sanitizer report' -- \
  report.a.1 "$uaf" report.b.2 "$ub" report.c.3 "$warning"
case_ OtherFilesAreNotLogs 0 '^sanitize.sh: no sanitizer report in any process$' -- \
  notes.txt "$uaf" LastTest.log "$leak"
case_ NoFolder 1 '^sanitize.sh: the folder of the sanitizer logs is missing: @$' --

if [ "$failed" -gt 0 ]; then
  echo "$failed case(s) failed"
  exit 1
fi
