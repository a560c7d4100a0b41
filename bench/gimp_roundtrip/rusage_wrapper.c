/* Stands in a plug-in folder for a plug-in of the same name kept in
 * $ROUNDTRIP_REAL_DIR: runs it with the same arguments (it talks to GIMP
 * over the inherited pipes), waits for it and, for a run (not a query),
 * appends "cpu NAME MS MAXRSS_KB" to $ROUNDTRIP_LOG: its user and system
 * time and its peak resident memory. Exits as the plug-in did. */
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  (void)argc;
  const char *dir = getenv("ROUNDTRIP_REAL_DIR"), *logName = getenv("ROUNDTRIP_LOG");
  if (!dir) return 1;
  char self[4096], real[8192];
  snprintf(self, sizeof self, "%s", argv[0]);
  const char *name = basename(self);
  snprintf(real, sizeof real, "%s/%s", dir, name);
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execv(real, argv);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  int running = 0;
  for (int i = 1; argv[i]; ++i)
    if (!strcmp(argv[i], "-run")) running = 1;
  if (running && logName) {
    FILE *log = fopen(logName, "a");
    if (log) {
      const double ms = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
                        usage.ru_stime.tv_usec / 1e3;
      fprintf(log, "cpu %s %.3f %ld\n", name, ms, usage.ru_maxrss);
      fclose(log);
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
