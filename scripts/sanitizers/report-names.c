/* Loaded ahead of every process of a sanitizer run (LD_PRELOAD).
 *
 * In a process with a sanitizer runtime (one of our programs) it loads the modules that
 * VANTOR_SANITIZER_MODULES lists (paths separated by ":") ahead of the program, for good: what
 * they keep for the whole process stays reachable, and what they leak is reported under their
 * names (scripts/sanitize.sh). A process without a runtime (the shell, Python, CTest) loads none
 * of them.
 *
 * And it gives each process a log file of its own. The runtime names a log
 * "<log_path>.<program>.<process id>" and empties a file of that name when it opens it, so a later
 * process of the same program that was given the same process id (ids are reused after pid_max)
 * would erase an earlier report. Here every process, and every child forked from one, adds the
 * time it started, in nanoseconds, to the path: "<log path>.<time>.<program>.<process id>". The
 * log path is read from VANTOR_SANITIZER_LOG_PATH; without it, or in a process without a sanitizer
 * runtime, nothing changes.
 *
 * And it records which test each process belongs to, so that a log can be traced to the test whose
 * process wrote it. The first process with a runtime in a chain of processes (the one a test's
 * command starts, when that command is one of our programs) is the test's own process: it puts its
 * name, "<time>.<process id>", in VANTOR_SANITIZER_TEST_PROCESS, which every process it starts
 * (forked, re-executed or another program) inherits. Each process writes
 * "<record path>.<time>.<process id>" (VANTOR_SANITIZER_PROCESS_PATH; none without it): the name of
 * its test's own process on the first line, the file it runs (/proc/self/exe) on the second, then
 * its arguments as /proc/self/cmdline holds them (each ended by a zero byte).
 *
 *   cc -shared -fPIC -O2 -o libreport-names.so report-names.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*set_report_path_function)(const char* path);

/* Each sanitizer runtime in the process: GCC's AddressSanitizer and UndefinedBehaviorSanitizer
 * libraries each hold their own copy of the common part, with a log of its own. */
enum { most_runtimes = 8 };
static set_report_path_function runtimes[most_runtimes];
static int runtime_count;
static const char* log_path;

static int find_runtime(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  void* library = dlopen(info->dlpi_name[0] ? info->dlpi_name : NULL, RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return 0;
  set_report_path_function found =
      (set_report_path_function)(size_t)dlsym(library, "__sanitizer_set_report_path");
  dlclose(library);
  if (!found) return 0;
  for (int i = 0; i < runtime_count; ++i)
    if (runtimes[i] == found) return 0;
  if (runtime_count < most_runtimes) runtimes[runtime_count++] = found;
  return 0;
}

static const char* record_path;
static const char test_process_variable[] = "VANTOR_SANITIZER_TEST_PROCESS";

/* Writes all of the text; false when the file takes less. */
static int write_all(int file, const char* text, size_t length) {
  while (length > 0) {
    ssize_t written = write(file, text, length);
    if (written <= 0) return 0;
    text += written;
    length -= (size_t)written;
  }
  return 1;
}

/* The record of this process (named by its start time and id): its test's own process, the file
 * it runs and its arguments. Only calls a forked child of a threaded process may make. */
static void record_this_process(const char* name) {
  char path[4096];
  int length = snprintf(path, sizeof path, "%s.%s", record_path, name);
  if (length <= 0 || (size_t)length >= sizeof path) return;
  int record = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (record < 0) return;
  const char* test_process = getenv(test_process_variable);
  if (!test_process) test_process = "";
  char buffer[4096];
  ssize_t got = readlink("/proc/self/exe", buffer, sizeof buffer);
  int ok = write_all(record, test_process, strlen(test_process)) && write_all(record, "\n", 1) &&
           got > 0 && write_all(record, buffer, (size_t)got) && write_all(record, "\n", 1);
  int arguments = ok ? open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC) : -1;
  if (arguments >= 0) {
    while ((got = read(arguments, buffer, sizeof buffer)) > 0)
      if (!write_all(record, buffer, (size_t)got)) break;
    close(arguments);
  }
  close(record);
}

/* Names this process; one that started a program (not a forked child) may be its test's own. */
static void name_this_process(int started) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  char name[64];
  int length = snprintf(name, sizeof name, "%lld%09ld.%ld", (long long)now.tv_sec, now.tv_nsec,
                        (long)getpid());
  if (length <= 0 || (size_t)length >= sizeof name) return;
  if (record_path) {
    /* The first process of a chain: a test's own. Its children keep its name. */
    const char* test_process = getenv(test_process_variable);
    if (started && (!test_process || !*test_process)) setenv(test_process_variable, name, 1);
    record_this_process(name);
  }
  if (!log_path) return;
  char path[4096];
  /* The runtime adds ".<program>.<process id>" to the path. */
  length = snprintf(path, sizeof path, "%s.%.*s", log_path, (int)strcspn(name, "."), name);
  if (length <= 0 || (size_t)length >= sizeof path) return;
  for (int i = 0; i < runtime_count; ++i) runtimes[i](path);
}

static void name_forked_child(void) { name_this_process(0); }

/* Each module of the list, kept loaded until the process ends; one that does not load is left. */
static void load_modules(const char* list) {
  char path[4096];
  while (list && *list) {
    const char* end = strchr(list, ':');
    size_t length = end ? (size_t)(end - list) : strlen(list);
    if (length > 0 && length < sizeof path) {
      memcpy(path, list, length);
      path[length] = '\0';
      dlopen(path, RTLD_LAZY | RTLD_GLOBAL | RTLD_NODELETE);
    }
    list = end ? end + 1 : NULL;
  }
}

__attribute__((constructor)) static void start(void) {
  dl_iterate_phdr(find_runtime, NULL);
  if (runtime_count == 0) return;
  load_modules(getenv("VANTOR_SANITIZER_MODULES"));
  log_path = getenv("VANTOR_SANITIZER_LOG_PATH");
  if (log_path && !*log_path) log_path = NULL;
  record_path = getenv("VANTOR_SANITIZER_PROCESS_PATH");
  if (record_path && !*record_path) record_path = NULL;
  if (!log_path && !record_path) return;
  name_this_process(1);
  /* A child forked without a new program keeps its parent's path: it gets a time of its own. */
  pthread_atfork(NULL, NULL, name_forked_child);
}
