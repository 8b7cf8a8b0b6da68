#!/bin/sh
# Runs the sanitizer log check on folders of logs, one case each, and compares its exit status and
# what it prints with what each case expects. The reports in them are written by a program built
# here with the sanitizers (sanitizer_sample.cpp) and run as scripts/sanitize.sh runs every process
# (scripts/sanitizers/logs.sh); some are then cut as a process that ended while writing leaves them.
# The folders' path holds a space. And the modules a sanitizer run loads ahead of our programs are
# loaded in those alone, not in the shell or the tools a test starts.
#
#   check_sanitizer_reports.sh <check-reports.sh> <C compiler> <C++ compiler> <sanitizer_sample.cpp>
set -u
check="$1"
CC="$2"
cxx="$3"
sanitizers="$(dirname "$check")"
top="$(mktemp -d)"
work="$top/sanitizer logs"
mkdir -p "$work"
trap 'rm -rf "$top"' EXIT
failed=0
. "$sanitizers/logs.sh"
"$cxx" -g -fsanitize=address,undefined -fno-sanitize-recover=undefined -o "$top/sample" "$4" || exit 1

# sample <folder of the logs> <what the program does> [command that starts it...]
# Runs the sample program with the options and the library of a sanitizer run, the logs going to
# the folder.
sample() {
  folder="$1"
  what="$2"
  shift 2
  mkdir -p "$folder"
  sanitizer_logs "$folder" "$top/libreport-names.so" "$sanitizers/report-names.c" || exit 1
  options="halt_on_error=1:verify_asan_link_order=0:detect_leaks=1$own"
  env LD_PRELOAD="$report_names" ASAN_OPTIONS="$options" LSAN_OPTIONS="$options" \
    UBSAN_OPTIONS="print_stacktrace=1:$options" "$@" "$top/sample" "$what" 2>/dev/null
}
# made <what the program does>: the log the sample program writes.
made() {
  sample "$top/made/$1" "$1"
  set -- "$top/made/$1"/report.*
  if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    echo "the sample program wrote no log, or more than one: $*" >&2
    return 1
  fi
  cat "$1"
}

uaf="$(made use-after-free)" && leak="$(made leak)" && ub="$(made overflow)" &&
  trace="$(made trace)" || exit 1
# A log ends with a line end; $(...) took it off.
nl='
'

# The first line of an undefined-behaviour report: "<file>:<line>:<column>: runtime error: ...".
ub_line="$(printf '%s' "$ub" | head -n 1)"
# A report the process could not finish: cut after its first line ("==<program>==<pid>==ERROR:
# AddressSanitizer: ..."), and within that line, which then has no line end.
cut_after="$(printf '%s' "$uaf" | sed '/==ERROR: /q')"
cut_within="${cut_after%% on address*}"
warning='==KestrumHumanTests==77==WARNING: ASan is ignoring requested __asan_handle_no_return: stack type: default top: 0x7ffd; bottom 0x7f3c; size: 0x00c1 (811008)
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
  '^---- sanitizer report: @/report\.17\.sample\.4242$' '^==sample==[0-9]+==ERROR: AddressSanitizer: heap-use-after-free on address' \
  '^sanitize.sh: 1 process\(es\) wrote a sanitizer report \(files in @\)$' -- \
  report.17.sample.4242 "$uaf$nl"
case_ LeakOfAProcessWhoseTestPassed 1 \
  '^---- sanitizer report: @/report\.18\.sample\.26212$' 'ERROR: LeakSanitizer: detected memory leaks' \
  '^sanitize.sh: 1 process' -- \
  report.18.sample.26212 "$leak$nl"
case_ UndefinedBehaviourLineAlone 1 '^---- sanitizer report: @/report\.19\.sample\.9$' 'runtime error: signed integer overflow' \
  '^sanitize.sh: 1 process' -- \
  report.19.sample.9 "$ub_line$nl"
case_ ReportCutAfterItsErrorLine 1 '^---- sanitizer report: @/report\.20\.sample\.3131$' \
  '^sanitize.sh: 1 process' -- \
  report.20.sample.3131 "$cut_after$nl"
case_ ReportCutWithinItsErrorLine 1 '^---- sanitizer report: @/report\.21\.sample\.3131$' \
  '^sanitize.sh: 1 process' -- \
  report.21.sample.3131 "$cut_within"
case_ WarningOnly 0 '^---- sanitizer output without a report: @/report\.22\.KestrumHumanTests\.77$' \
  'ASan is ignoring requested' '^sanitize.sh: no sanitizer report in any process$' -- \
  report.22.KestrumHumanTests.77 "$warning"
case_ StackTraceOnly 0 '^---- sanitizer output without a report: @/report\.23\.sample\.78$' \
  'in main .*sanitizer_sample\.cpp' '^sanitize.sh: no sanitizer report in any process$' -- \
  report.23.sample.78 "$trace$nl"
case_ CountsEveryProcessWithAReport 1 '^---- sanitizer report: @/report\.1\.a\.1$' \
  '^---- sanitizer report: @/report\.2\.b\.2$' '^---- sanitizer output without a report: @/report\.3\.c\.3$' \
  '^sanitize.sh: 2 process\(es\) wrote a sanitizer report' -- \
  report.1.a.1 "$uaf$nl" report.2.b.2 "$ub$nl" report.3.c.3 "$warning"
case_ OtherFilesAreNotLogs 0 '^sanitize.sh: no sanitizer report in any process$' -- \
  notes.txt "$uaf$nl" LastTest.log "$leak$nl"
case_ NoFolder 1 '^sanitize.sh: the folder of the sanitizer logs is missing: @$' --

# A later process of the same program given the same process id (here each is the first process
# of a process-id namespace of its own) leaves the earlier one's report as it was.
if unshare -pf true 2>/dev/null; then
  sample "$work/ProcessIdReused" use-after-free unshare -pf
  sample "$work/ProcessIdReused" trace unshare -pf
  case_ ProcessIdReused 1 '^---- sanitizer report: @/report\.[0-9]+\.sample\.1$' \
    '^==sample==1==ERROR: AddressSanitizer: heap-use-after-free' \
    '^---- sanitizer output without a report: @/report\.[0-9]+\.sample\.1$' \
    '^sanitize.sh: 1 process\(es\) wrote a sanitizer report' --
else
  echo "skipped ProcessIdReused: this user cannot start a process-id namespace (unshare -pf)"
fi

# The modules a sanitizer run loads ahead of our programs are loaded in the processes with a
# sanitizer runtime alone: the shell and the other tools a test starts run without them.
modules="$work/modules"
mkdir -p "$modules"
printf 'int vantor_probe_module = 1;\n' >"$top/probe.c"
"$CC" -shared -fPIC -o "$modules/libprobe-module.so" "$top/probe.c" || exit 1
sanitizer_logs "$modules" "$top/libreport-names.so" "$sanitizers/report-names.c" \
  "$modules/libprobe-module.so" "$modules/missing.so" || exit 1
in_program="$(env LD_PRELOAD="$preload" ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 \
  "$top/sample" maps 2>&1)"
in_tools="$(env LD_PRELOAD="$preload" sh -c 'cat /proc/$$/maps; cat /proc/self/maps' 2>&1)"
if ! printf '%s\n' "$in_program" | grep -qF "$modules/libprobe-module.so"; then
  failed=$((failed + 1))
  printf 'FAILED ModulesLoadInOurPrograms: the sample program has not loaded the module:\n%s\n' \
    "$in_program"
elif printf '%s\n' "$in_tools" | grep -qF "libprobe-module.so"; then
  failed=$((failed + 1))
  echo "FAILED ModulesLoadInOurPrograms: the shell or cat has loaded the module"
else
  echo "ok ModulesLoadInOurPrograms"
fi

if [ "$failed" -gt 0 ]; then
  echo "$failed case(s) failed"
  exit 1
fi
