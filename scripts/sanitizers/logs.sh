# Where and how the processes of a sanitizer run write their reports; sourced by
# scripts/sanitize.sh and by the log check's test.
#
#   . scripts/sanitizers/logs.sh
#   sanitizer_logs <folder of the logs> <library to build> <report-names.c> [module ...]
#
# Sets `own`, the runtime options that send every process's reports to a file of its own in the
# folder of the logs, "report.<time>.<program>.<process id>", and end a process with a report with
# status 23, a status of the sanitizers' own. Builds the library that adds the time (with $CC, or
# cc) from report-names.c, to be loaded ahead of every process: `preload`, the value for
# LD_PRELOAD. The runtime empties an existing log of the same name when it opens it: without the
# time in the name, a later process of the same program that was given a reused process id would
# erase an earlier report.
# That library also writes a record of each such process to the folder, "process.<time>.<process
# id>": the test's own process that it belongs to (the first of our programs in its chain of
# processes), the file it runs and its arguments, which tell whose process a log came from.
# The modules (shared libraries; those that do not exist are left out) are loaded by that library,
# ahead of the program and never unloaded, in the processes with a sanitizer runtime alone: our
# programs. The shell, Python and the other tools of the test run start without them, as fast as
# ever (Mesa's driver alone, with the compiler library it links, makes a process start many times
# slower).
sanitizer_logs() {
  report_names="$2"
  ${CC:-cc} -shared -fPIC -O2 -o "$report_names" "$3" -ldl
  # Quoted: the runtime splits its options at spaces.
  own=":exitcode=23:log_path='$1/report':log_exe_name=1"
  VANTOR_SANITIZER_LOG_PATH="$1/report"
  VANTOR_SANITIZER_PROCESS_PATH="$1/process"
  export VANTOR_SANITIZER_LOG_PATH VANTOR_SANITIZER_PROCESS_PATH
  # Set by the first of our programs in each chain of processes, not before.
  unset VANTOR_SANITIZER_TEST_PROCESS
  shift 3
  VANTOR_SANITIZER_MODULES=""
  for module in "$@"; do
    if [ -f "$module" ]; then
      VANTOR_SANITIZER_MODULES="${VANTOR_SANITIZER_MODULES:+$VANTOR_SANITIZER_MODULES:}$module"
    fi
  done
  export VANTOR_SANITIZER_MODULES
  preload="$report_names"
}
