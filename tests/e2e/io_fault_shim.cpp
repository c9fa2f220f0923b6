// Preloaded into the program (LD_PRELOAD) by the fault-injection runs: makes
// the Nth call of open, read, pread, write, fsync, ftruncate, lseek, close,
// renameat or linkat fail, and counts those calls.
//
//   PALBREX_FAULT_AT=N        the call that fails, 1-based; unset: none
//   PALBREX_FAULT_ERRNO=E     its error number (default EIO)
//   PALBREX_FAULT_PERSISTENT  set: every later call fails as well
//   PALBREX_FAULT_NO_TMPFILE  set: open with O_TMPFILE is refused, as by a
//                             file system without it (not counted)
//   PALBREX_FAULT_COUNT=path  written at exit: the number of calls, then a
//                             line that names the call that failed first:
//                             "renameat NAME" (the name renamed to),
//                             "fsync directory" or "close directory" for a
//                             directory, else the call's name

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

long calls = 0;
long fail_at = 0;
int fail_errno = EIO;
bool persistent = false;
bool refuse_tmpfile = false;
char first_failed[512] = {};

__attribute__((constructor)) void arm() {
  if (const char* at = std::getenv("PALBREX_FAULT_AT")) fail_at = std::atol(at);
  if (const char* error = std::getenv("PALBREX_FAULT_ERRNO")) fail_errno = std::atoi(error);
  persistent = std::getenv("PALBREX_FAULT_PERSISTENT") != nullptr;
  refuse_tmpfile = std::getenv("PALBREX_FAULT_NO_TMPFILE") != nullptr;
}

// Written with raw system calls, which are not counted.
__attribute__((destructor)) void report() {
  const char* path = std::getenv("PALBREX_FAULT_COUNT");
  if (path == nullptr) return;
  long fd = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char text[600];
  int n = std::snprintf(text, sizeof text, "%ld\n%s\n", calls, first_failed);
  syscall(SYS_write, fd, text, n);
  syscall(SYS_close, fd);
}

// Whether this call fails; the first that does is noted as `call` and
// `detail`.
bool fails_now(const char* call, const char* detail = "") {
  ++calls;
  bool fails = fail_at > 0 && (calls == fail_at || (persistent && calls > fail_at));
  if (fails && calls == fail_at) {
    std::snprintf(first_failed, sizeof first_failed, "%s%s%s", call, *detail != '\0' ? " " : "", detail);
  }
  if (fails) errno = fail_errno;
  return fails;
}

const char* kind_of(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "directory" : "";
}

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

mode_t mode_argument(int flags, va_list& args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

int opened(int dir, const char* path, int flags, mode_t mode) {
  if (refuse_tmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  if (fails_now("open")) return -1;
  static auto next = real<int (*)(int, const char*, int, ...)>("openat");
  return next(dir, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return opened(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return opened(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return opened(dir, path, flags, mode);
}

ssize_t read(int fd, void* into, size_t size) {
  static auto next = real<ssize_t (*)(int, void*, size_t)>("read");
  return fails_now("read") ? -1 : next(fd, into, size);
}

// The scratch files are read back by their place.
ssize_t pread(int fd, void* into, size_t size, off_t offset) {
  static auto next = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return fails_now("pread") ? -1 : next(fd, into, size, offset);
}
ssize_t pread64(int fd, void* into, size_t size, off_t offset) {
  static auto next = real<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  return fails_now("pread") ? -1 : next(fd, into, size, offset);
}

// The error output is left alone: it is where the runs look for the
// diagnostic of the fault.
ssize_t write(int fd, const void* from, size_t size) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  return fd != STDERR_FILENO && fails_now("write") ? -1 : next(fd, from, size);
}

int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  return fails_now("fsync", kind_of(fd)) ? -1 : next(fd);
}

int ftruncate(int fd, off_t length) {
  static auto next = real<int (*)(int, off_t)>("ftruncate");
  return fails_now("ftruncate") ? -1 : next(fd, length);
}

off_t lseek(int fd, off_t offset, int whence) {
  static auto next = real<off_t (*)(int, off_t, int)>("lseek");
  return fails_now("lseek") ? -1 : next(fd, offset, whence);
}

// As on Linux, a close that fails has released the descriptor all the same.
int close(int fd) {
  static auto next = real<int (*)(int)>("close");
  if (!fails_now("close", kind_of(fd))) return next(fd);
  int error = errno;
  next(fd);
  errno = error;
  return -1;
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  return fails_now("renameat", to) ? -1 : next(from_dir, from, to_dir, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  static auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
  return fails_now("linkat") ? -1 : next(from_dir, from, to_dir, to, flags);
}

}  // extern "C"
