// Faults from outside for the tests, put into a program with LD_PRELOAD.
//
// FAULT_KILL_AT=N      the process kills itself with SIGKILL just before its Nth call that reads
//                      or changes a folder or a file (open with O_CREAT, rename, link, unlink, a
//                      read or write of a file other than the standard ones, fsync, fdatasync),
//                      so that a test can stop it between any two of them.
// FAULT_SIGNAL_AT=N    as FAULT_KILL_AT, but the process sends itself SIGTERM, as kill(1) does,
//                      which any of its threads may take.
// FAULT_COUNT=FILE     at exit, the number of such calls is written to FILE.
// FAULT_DENY_RENAME=N  a rename onto a file whose name (without folder) is N fails with EPERM, as
//                      onto a file made immutable.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

static long calls;

static long setting(const char* name) {
  const char* value = getenv(name);
  return value ? atol(value) : 0;
}

static void moment(void) {
  static const long killat = setting("FAULT_KILL_AT");
  static const long signalat = setting("FAULT_SIGNAL_AT");
  ++calls;
  if (calls == killat) kill(getpid(), SIGKILL);
  if (calls == signalat) kill(getpid(), SIGTERM);
}

static int denied(const char* path) {
  const char* name = getenv("FAULT_DENY_RENAME");
  if (name == nullptr || path == nullptr) return 0;
  const char* slash = strrchr(path, '/');
  return strcmp(slash ? slash + 1 : path, name) == 0;
}

__attribute__((destructor)) static void report(void) {
  const char* file = getenv("FAULT_COUNT");
  if (file == nullptr) return;
  FILE* out = std::fopen(file, "w");
  if (out == nullptr) return;
  std::fprintf(out, "%ld\n", calls);
  std::fclose(out);
}

#define NEXT(name) (reinterpret_cast<__typeof__(&name)>(dlsym(RTLD_NEXT, #name)))

// The mode of an open that creates (a moment), read from the variadic arguments; 0 otherwise.
#define creating(flags, args)                              \
  __extension__({                                          \
    mode_t found = 0;                                      \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                 \
      va_list args;                                        \
      va_start(args, flags);                               \
      found = static_cast<mode_t>(va_arg(args, unsigned)); \
      va_end(args);                                        \
      moment();                                            \
    }                                                      \
    found;                                                 \
  })

int open(const char* path, int flags, ...) {
  const mode_t mode = creating(flags, args);
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  const mode_t mode = creating(flags, args);
  return NEXT(open64)(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  const mode_t mode = creating(flags, args);
  return NEXT(openat)(dir, path, flags, mode);
}

int rename(const char* from, const char* to) {
  moment();
  if (denied(to)) {
    errno = EPERM;
    return -1;
  }
  return NEXT(rename)(from, to);
}

int renameat(int fromdir, const char* from, int todir, const char* to) {
  moment();
  if (denied(to)) {
    errno = EPERM;
    return -1;
  }
  return NEXT(renameat)(fromdir, from, todir, to);
}

int link(const char* from, const char* to) {
  moment();
  return NEXT(link)(from, to);
}

int unlink(const char* path) {
  moment();
  return NEXT(unlink)(path);
}

int unlinkat(int dir, const char* path, int flags) {
  moment();
  return NEXT(unlinkat)(dir, path, flags);
}

ssize_t read(int fd, void* bytes, size_t count) {
  if (fd > 2) moment();
  return NEXT(read)(fd, bytes, count);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd > 2) moment();
  return NEXT(write)(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  moment();
  return NEXT(pwrite)(fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
  moment();
  return NEXT(pwrite64)(fd, bytes, count, offset);
}

int fsync(int fd) {
  moment();
  return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
  moment();
  return NEXT(fdatasync)(fd);
}

}  // extern "C"
