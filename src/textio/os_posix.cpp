// The operating-system layer on POSIX systems; on Linux, files that are
// to replace others are made without a name (O_TMPFILE) and named at the end.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textio/os.hpp"

namespace palbrex::textio::os {

namespace {

// ---------------------------------------------------------------- signals
//
// Temporary names that exist on disk are kept in a fixed table, so the
// handler of an ending signal can remove them with async-signal-safe calls
// only. The ending signals are held while a name is made or taken away with
// its table entry, so the handler never sees the two disagree.

struct TemporaryName {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX + 1] = {};
};
// Two replaced files and a scratch file at most are open at once.
TemporaryName temporary_names[4];

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t ending_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : ending_signals) sigaddset(&set, signal_number);
  return set;
}

class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set = ending_signal_set();
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_{};
};

extern "C" void end_on_signal(int signal_number) {
  for (TemporaryName& name : temporary_names) {
    if (name.used != 0) ::unlink(name.path);
  }
  // The signal's own ending, so the caller sees what stopped the run.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// A free table entry, or -1; call with the ending signals held.
int claim_temporary_name(const std::string& path) {
  if (path.size() > PATH_MAX) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(temporary_names)); ++slot) {
    TemporaryName& name = temporary_names[slot];
    if (name.used != 0) continue;
    std::memcpy(name.path, path.c_str(), path.size() + 1);
    name.used = 1;
    return slot;
  }
  return -1;
}

// Removes the name and its entry; call with the ending signals held.
void drop_temporary_name(int& slot) {
  if (slot < 0) return;
  ::unlink(temporary_names[slot].path);
  temporary_names[slot].used = 0;
  slot = -1;
}

// ------------------------------------------------------------------ files

FileId id_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& directory, const std::string& base) {
  return directory.ends_with('/') ? directory + base : directory + "/" + base;
}

mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// O_TMPFILE is refused with one of these where the kernel or the file
// system does not have it.
bool unnamed_files_refused(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

Failure failed(const char* call) { return {call, errno}; }

// The start of a temporary name beside `target`: hidden, and with the
// target's name cut so that what follows it (a process number and a count,
// or XXXXXX) still fits the system's limit on a name.
std::string temporary_stem(const std::string& target) {
  constexpr std::size_t room_after = 20;
  constexpr std::string_view tag = ".palbrex-";
  std::string base = base_of(target).substr(0, NAME_MAX - 1 - tag.size() - room_after);
  return joined(directory_of(target), "." + base + std::string(tag));
}

// A file made from `pattern` (ending in XXXXXX) under a new name, which is
// put in the table; call with the ending signals held.
Failure make_named_temporary(const std::string& pattern, Handle& handle, int& slot) {
  slot = claim_temporary_name(pattern);
  if (slot < 0) return {"mkstemp", ENAMETOOLONG};
  handle = ::mkostemp(temporary_names[slot].path, O_CLOEXEC);
  if (handle >= 0) return {};
  Failure failure = failed("mkstemp");
  temporary_names[slot].used = 0;
  slot = -1;
  return failure;
}

// Gives the unnamed file a temporary name in the target's directory and
// renames it over the target; with the ending signals held.
Failure name_over(Replacement& replacement, const std::string& linked_from) {
  std::string base = temporary_stem(replacement.target);
  for (unsigned attempt = 0;; ++attempt) {
    std::string path = base + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    replacement.slot = claim_temporary_name(path);
    if (replacement.slot < 0) return {"linkat", ENAMETOOLONG};
    if (::linkat(AT_FDCWD, linked_from.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    Failure failure = failed("linkat");
    temporary_names[replacement.slot].used = 0;
    replacement.slot = -1;
    if (failure.error != EEXIST) return failure;
  }
  return {};
}

Failure sync_directory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failed("open");
  if (::fsync(fd) != 0 && errno != EINVAL) {
    Failure failure = failed("fsync");
    ::close(fd);
    return failure;
  }
  if (::close(fd) != 0) return failed("close");
  return {};
}

}  // namespace

std::string error_text(int error) { return std::strerror(error); }

void prepare_process() {
  // A full disk, a file-size limit or a closed reader is a failed write,
  // reported with its unit, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  action.sa_mask = ending_signal_set();
  for (int signal_number : ending_signals) {
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    // A signal ignored by whoever started the run stays ignored.
    if (before.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
}

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
Handle standard_error() { return STDERR_FILENO; }

NameInfo look_up(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {Kind::missing, errno, std::nullopt};
  Kind kind = S_ISREG(st.st_mode) ? Kind::regular : S_ISDIR(st.st_mode) ? Kind::directory : Kind::special;
  return {kind, 0, id_of(st)};
}

Failure open_for_reading(const std::string& name, Handle& handle) {
  handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return failed("open");
  struct stat st {};
  if (::fstat(handle, &st) != 0 || S_ISDIR(st.st_mode)) {
    Failure failure{"open", S_ISDIR(st.st_mode) ? EISDIR : errno};
    ::close(handle);
    handle = no_handle;
    return failure;
  }
  return {};
}

Failure open_special_for_writing(const std::string& name, Handle& handle) {
  handle = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return handle < 0 ? failed("open") : Failure{};
}

std::optional<FileId> identity(Handle handle) {
  struct stat st {};
  if (handle < 0 || ::fstat(handle, &st) != 0) return std::nullopt;
  return id_of(st);
}

Failure read(Handle handle, char* into, std::size_t size, std::size_t& got) {
  for (;;) {
    ssize_t n = ::read(handle, into, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return failed("read");
  }
}

Failure read_at(Handle handle, std::uint64_t offset, char* into, std::size_t size, std::size_t& got) {
  for (;;) {
    ssize_t n = ::pread(handle, into, size, static_cast<off_t>(offset));
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return {};
    }
    if (errno != EINTR) return failed("pread");
  }
}

Failure write(Handle handle, const char* from, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(handle, from, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed("write");
    }
    from += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

Failure seek(Handle handle, std::uint64_t offset) {
  if (::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return failed("lseek");
  return {};
}

Failure close(Handle handle) {
  if (::close(handle) != 0 && errno != EINTR) return failed("close");
  return {};
}

namespace {

// The name with its chain of links followed; a chain longer than the
// system's own limit is left for the open to refuse.
std::string links_followed(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    char target[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0) break;
    std::string link(target, static_cast<std::size_t>(n));
    path = link.starts_with('/') || directory_of(path) == "." ? link : joined(directory_of(path), link);
  }
  return path;
}

}  // namespace

std::string replaced_path(const std::string& name) {
  std::string path = links_followed(name);
  // Only to compare names: the file is reached by the name as given, which
  // works even where the directory has no absolute name left.
  std::string directory = directory_of(path);
  if (char* real = ::realpath(directory.c_str(), nullptr)) {
    directory = real;
    std::free(real);
  }
  return joined(directory, base_of(path));
}

Failure begin_replacement(const std::string& name, Replacement& replacement) {
  replacement = Replacement{};
  replacement.target = links_followed(name);
  replacement.resolved = replaced_path(name);
  struct stat st {};
  if (::stat(replacement.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {"open", EISDIR};
    // The file must be one this process could write where it is.
    if (::faccessat(AT_FDCWD, replacement.target.c_str(), W_OK, AT_EACCESS) != 0) return failed("open");
    replacement.target_existed = true;
    replacement.mode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    replacement.mode = new_file_mode();
  } else {
    // A link loop, say: there is no file to replace, and the name stays.
    return failed("open");
  }
  std::string directory = directory_of(replacement.target);
  replacement.handle = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (replacement.handle >= 0) return {};
  if (!unnamed_files_refused(errno)) return failed("open");
  EndingSignalsHeld held;
  return make_named_temporary(temporary_stem(replacement.target) + "XXXXXX", replacement.handle, replacement.slot);
}

Failure finish_replacement(Replacement& replacement) {
  if (::fsync(replacement.handle) != 0) return failed("fsync");
  if (::fchmod(replacement.handle, replacement.mode) != 0) return failed("fchmod");
  {
    EndingSignalsHeld held;
    if (replacement.slot < 0) {
      std::string linked_from = "/proc/self/fd/" + std::to_string(replacement.handle);
      bool named = !replacement.target_existed && ::linkat(AT_FDCWD, linked_from.c_str(), AT_FDCWD,
                                                           replacement.target.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (!named) {
        // The target exists (now): a name beside it, then a rename over it.
        if (!replacement.target_existed && errno != EEXIST) return failed("linkat");
        if (Failure failure = name_over(replacement, linked_from)) return failure;
      }
    }
    if (replacement.slot >= 0) {
      if (::rename(temporary_names[replacement.slot].path, replacement.target.c_str()) != 0) {
        Failure failure = failed("rename");
        drop_temporary_name(replacement.slot);
        return failure;
      }
      temporary_names[replacement.slot].used = 0;
      replacement.slot = -1;
    }
  }
  Handle handle = replacement.handle;
  replacement.handle = no_handle;
  if (::close(handle) != 0 && errno != EINTR) return failed("close");
  return sync_directory(directory_of(replacement.target));
}

void abandon_replacement(Replacement& replacement) noexcept {
  {
    EndingSignalsHeld held;
    drop_temporary_name(replacement.slot);
  }
  if (replacement.handle >= 0) ::close(replacement.handle);
  replacement.handle = no_handle;
}

namespace {

bool is_directory(const char* path) {
  struct stat st {};
  return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string temporary_directory() {
  // A directory named by the user is used as named; /tmp only when files
  // can be made there.
  if (const char* tmp = std::getenv("TMP"); is_directory(tmp)) return tmp;
  if (const char* tmpdir = std::getenv("TMPDIR"); is_directory(tmpdir)) return tmpdir;
  if (is_directory("/tmp") && ::access("/tmp", W_OK | X_OK) == 0) return "/tmp";
  return ".";
}

Failure open_scratch(const std::string& directory, Handle& handle, std::string& shown) {
  shown = joined(directory, "palbrex-scratch-XXXXXX");
  handle = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (handle >= 0) return {};
  if (!unnamed_files_refused(errno)) return failed("open");
  // Named for a moment only: the name goes before the ending signals are
  // let through again.
  EndingSignalsHeld held;
  int slot = -1;
  if (Failure failure = make_named_temporary(shown, handle, slot)) return failure;
  shown = temporary_names[slot].path;
  temporary_names[slot].used = 0;
  if (::unlink(shown.c_str()) != 0) {
    Failure failure = failed("unlink");
    ::close(handle);
    handle = no_handle;
    return failure;
  }
  return {};
}

}  // namespace palbrex::textio::os
