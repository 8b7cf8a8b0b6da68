#!/bin/sh
# Reads the sanitizer logs of a run, one file per process (report.<time>.<program>.<process id>,
# scripts/sanitizers/logs.sh), prints each, and exits with status 1 when any holds a report: a line
# "==<program>==<pid>==ERROR: <sanitizer>: ..." (without the program's name when the runtime was
# not asked to write it), an undefined-behaviour line "<file>:<line>:<column>: runtime error: ..."
# or the closing "SUMMARY: ..." of either. A log without one (a warning of the runtime) is shown
# and does not count. A process that ended while writing its report still left the first of those
# lines.
#
#   scripts/sanitizers/check-reports.sh <folder of the logs>
set -eu
if [ "$#" -ne 1 ]; then
  echo "usage: $0 <folder of the sanitizer logs>" >&2
  exit 2
fi
reports="$1"
if [ ! -d "$reports" ]; then
  echo "sanitize.sh: the folder of the sanitizer logs is missing: $reports" >&2
  exit 1
fi
held=0
for log in "$reports"/report.*; do
  [ -f "$log" ] || continue
  if grep -Eq '^==([^=]*==)?[0-9]+==ERROR: |runtime error: |^SUMMARY: ' "$log"; then
    held=$((held + 1))
    echo "---- sanitizer report: $log"
  else
    echo "---- sanitizer output without a report: $log"
  fi
  cat "$log"
  # A report cut short ends within a line: end it, so that the next heading starts a line.
  [ -z "$(tail -c 1 "$log")" ] || echo
done
if [ "$held" -gt 0 ]; then
  echo "sanitize.sh: $held process(es) wrote a sanitizer report (files in $reports)" >&2
  exit 1
fi
echo "sanitize.sh: no sanitizer report in any process"
