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
#include <span>
#include <string>

#include "textio/os.hpp"

namespace palbrex::textio::os {

namespace {

// ---------------------------------------------------------------- signals
//
// Hidden names that exist on disk are kept in a fixed table, each as its
// directory's descriptor and its name there, so the handler of an ending
// signal can remove them with unlinkat, which is async-signal-safe. The
// ending signals are held while a name is made or taken away with its table
// entry, so the handler never sees the two disagree.

struct TemporaryName {
  volatile std::sig_atomic_t used = 0;
  int directory = -1;
  char name[NAME_MAX + 1] = {};
};
// A run replaces three files at most (the new file, the list file and the
// change log), each with one hidden name; a scratch file is never named
// while the ending signals are let through.
TemporaryName temporary_names[3];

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
    if (name.used != 0) ::unlinkat(name.directory, name.name, 0);
  }
  // The signal's own ending, so the caller sees what stopped the run.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// A free table entry for `name` in `directory`, or -1; call with the ending
// signals held.
int claim_temporary_name(int directory, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(temporary_names)); ++slot) {
    TemporaryName& entry = temporary_names[slot];
    if (entry.used != 0) continue;
    std::memcpy(entry.name, name.c_str(), name.size() + 1);
    entry.directory = directory;
    entry.used = 1;
    return slot;
  }
  return -1;
}

// Forgets the entry, the name left as it is; call with the ending signals held.
void release_temporary_name(int& slot) {
  if (slot < 0) return;
  temporary_names[slot].used = 0;
  slot = -1;
}

// Removes the name and its entry; call with the ending signals held.
void drop_temporary_name(int& slot) {
  if (slot < 0) return;
  ::unlinkat(temporary_names[slot].directory, temporary_names[slot].name, 0);
  release_temporary_name(slot);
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

// The hidden name of a file that is to replace `target`, the Nth tried:
// `.NAME.palbrex-PID-N`, the target's name cut so that the whole still
// fits the system's limit on a name.
std::string hidden_name(const std::string& target, unsigned attempt) {
  constexpr std::size_t room_after = 20;  // the process number and the count
  constexpr std::string_view tag = ".palbrex-";
  std::string base = base_of(target).substr(0, NAME_MAX - 1 - tag.size() - room_after);
  return "." + base + std::string(tag) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

// Gives the replacement a hidden name beside its target, put in the table:
// `make` makes a file of that name in the target's directory and returns 0,
// or fails with EEXIST when the name is taken, and the next one is tried.
// Call with the ending signals held.
template <class Make>
Failure give_hidden_name(Replacement& replacement, const char* call, Make make) {
  for (unsigned attempt = 0;; ++attempt) {
    replacement.slot = claim_temporary_name(replacement.directory, hidden_name(replacement.target, attempt));
    if (replacement.slot < 0) return {call, EMFILE};
    if (make(temporary_names[replacement.slot].name) == 0) return {};
    Failure failure = failed(call);
    release_temporary_name(replacement.slot);
    if (failure.error != EEXIST) return failure;
  }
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

// What the link `path` holds; empty when it is no link.
std::string link_text(const std::string& path) {
  std::string text(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n <= 0) return {};
    // A text that fills the buffer may have been cut.
    if (static_cast<std::size_t>(n) < text.size()) {
      text.resize(static_cast<std::size_t>(n));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// The name with its chain of links followed; a chain longer than the
// system's own limit is left for the open to refuse.
std::string links_followed(const std::string& name) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    std::string link = link_text(path);
    if (link.empty()) break;
    path = link.starts_with('/') || directory_of(path) == "." ? link : joined(directory_of(path), link);
  }
  return path;
}

// The replacement's new file and its directory, from the target's
// directory as named: that works also where the directory's name from the
// root is longer than the system takes.
Failure open_new_file(Replacement& replacement) {
  replacement.directory = ::open(directory_of(replacement.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (replacement.directory < 0) return failed("open");
  struct stat st {};
  if (::fstat(replacement.directory, &st) != 0) return failed("fstat");
  replacement.place = {id_of(st), base_of(replacement.target)};
  replacement.handle = ::openat(replacement.directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (replacement.handle >= 0) return {};
  if (!unnamed_files_refused(errno)) return failed("open");
  // Named from the start: the name is in the table for the whole run.
  EndingSignalsHeld held;
  return give_hidden_name(replacement, "open", [&replacement](const char* hidden) {
    replacement.handle = ::openat(replacement.directory, hidden, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return replacement.handle >= 0 ? 0 : -1;
  });
}

}  // namespace

Failure begin_replacement(const std::string& name, Replacement& replacement) {
  replacement = Replacement{};
  replacement.target = links_followed(name);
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
  Failure failure = open_new_file(replacement);
  if (failure) abandon_replacement(replacement);
  return failure;
}

Failure flush_replacement(Replacement& replacement) {
  if (::fsync(replacement.handle) != 0) return failed("fsync");
  if (::fchmod(replacement.handle, replacement.mode) != 0) return failed("fchmod");
  return {};
}

Failure ready_replacement(Replacement& replacement) {
  if (replacement.slot < 0) {
    std::string linked_from = "/proc/self/fd/" + std::to_string(replacement.handle);
    EndingSignalsHeld held;
    Failure failure = give_hidden_name(replacement, "linkat", [&](const char* hidden) {
      return ::linkat(AT_FDCWD, linked_from.c_str(), replacement.directory, hidden, AT_SYMLINK_FOLLOW);
    });
    if (failure) return failure;
  }
  Handle handle = replacement.handle;
  replacement.handle = no_handle;
  if (::close(handle) != 0 && errno != EINTR) return failed("close");
  return {};
}

Failure commit_replacements(std::span<Replacement* const> set, std::size_t& renamed) {
  // Held from the first rename to the last: a signal meanwhile ends the run
  // once all are in place, never between two of them.
  EndingSignalsHeld held;
  for (renamed = 0; renamed < set.size(); ++renamed) {
    Replacement& replacement = *set[renamed];
    const TemporaryName& hidden = temporary_names[replacement.slot];
    if (::renameat(replacement.directory, hidden.name, replacement.directory, replacement.place.base.c_str()) != 0) {
      return failed("rename");
    }
    release_temporary_name(replacement.slot);
  }
  return {};
}

Failure sync_replaced_directory(Replacement& replacement) {
  Handle directory = replacement.directory;
  replacement.directory = no_handle;
  // Some file systems cannot sync a directory, and need not.
  if (::fsync(directory) != 0 && errno != EINVAL) {
    Failure failure = failed("fsync");
    ::close(directory);
    return failure;
  }
  if (::close(directory) != 0 && errno != EINTR) return failed("close");
  return {};
}

void abandon_replacement(Replacement& replacement) noexcept {
  {
    EndingSignalsHeld held;
    drop_temporary_name(replacement.slot);
  }
  for (Handle* handle : {&replacement.handle, &replacement.directory}) {
    if (*handle >= 0) ::close(*handle);
    *handle = no_handle;
  }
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
  // let through again, so it needs no place in the table.
  EndingSignalsHeld held;
  handle = ::mkostemp(shown.data(), O_CLOEXEC);
  if (handle < 0) return failed("mkstemp");
  if (::unlink(shown.c_str()) != 0) {
    Failure failure = failed("unlink");
    ::close(handle);
    handle = no_handle;
    return failure;
  }
  return {};
}

}  // namespace palbrex::textio::os
