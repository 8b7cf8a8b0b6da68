# Where and how the processes of a sanitizer run write their reports; sourced by
# scripts/sanitize.sh and by the log check's test.
#
#   . scripts/sanitizers/logs.sh
#   sanitizer_logs <folder of the logs> <library to build> <report-names.c>
#
# Sets `own`, the runtime options that send every process's reports to a file of its own in the
# folder of the logs, "report.<time>.<program>.<process id>", and end a process with a report with
# status 23, a status of the sanitizers' own. Builds the library that adds the time (with $CC, or
# cc) from report-names.c, to be loaded ahead of every process (LD_PRELOAD). The runtime empties an
# existing log of the same name when it opens it: without the time in the name, a later process of
# the same program that was given a reused process id would erase an earlier report.
sanitizer_logs() {
  report_names="$2"
  ${CC:-cc} -shared -fPIC -O2 -o "$report_names" "$3"
  # Quoted: the runtime splits its options at spaces.
  own=":exitcode=23:log_path='$1/report':log_exe_name=1"
  VANTOR_SANITIZER_LOG_PATH="$1/report"
  export VANTOR_SANITIZER_LOG_PATH
}
