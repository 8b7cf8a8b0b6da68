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
 *   cc -shared -fPIC -O2 -o libreport-names.so report-names.c -ldl
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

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

static void name_this_process(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  char path[4096];
  int length =
      snprintf(path, sizeof path, "%s.%lld%09ld", log_path, (long long)now.tv_sec, now.tv_nsec);
  if (length <= 0 || (size_t)length >= sizeof path) return;
  for (int i = 0; i < runtime_count; ++i) runtimes[i](path);
}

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
  if (!log_path || !*log_path) return;
  name_this_process();
  /* A child forked without a new program keeps its parent's path: it gets a time of its own. */
  pthread_atfork(NULL, NULL, name_this_process);
}
