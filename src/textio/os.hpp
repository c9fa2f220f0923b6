#pragma once

// The operating system as the program sees it: every system call of the
// program is made behind this interface, one source file per system.
// Handles and identities are plain numbers here, so nothing of a system's
// own headers leaks to the rest of the program.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace palbrex::textio::os {

// Whether '\' separates directories in names, as '/' does.
#ifdef _WIN32
inline constexpr bool backslash_separates = true;
#else
inline constexpr bool backslash_separates = false;
#endif

// An open file.
using Handle = int;
inline constexpr Handle no_handle = -1;

// A call that failed: its name and error number; empty on success.
struct Failure {
  const char* call = nullptr;
  int error = 0;
  explicit operator bool() const { return call != nullptr; }
};

// Tells when two names or handles are one file.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

// The text of an error number.
std::string error_text(int error);

// The ending signals are made to clean up, the ones that report a full
// disk or a closed reader as a signal are ignored. Called once, first.
void prepare_process();

Handle standard_input();
Handle standard_output();
Handle standard_error();

// What a name stands for now, links followed.
enum class Kind { missing, regular, directory, special };
struct NameInfo {
  Kind kind = Kind::missing;
  int error = 0;  // why it is missing: the error of looking it up
  std::optional<FileId> id;
};
NameInfo look_up(const std::string& name);

// Opens an existing file for reading only.
Failure open_for_reading(const std::string& name, Handle& handle);
// Opens an existing file that is not a regular file (a device, a FIFO) for
// writing only, to be written where it is.
Failure open_special_for_writing(const std::string& name, Handle& handle);

std::optional<FileId> identity(Handle handle);

// Reads what is there, up to `size` bytes; got is 0 at the end of the file.
Failure read(Handle handle, char* into, std::size_t size, std::size_t& got);
// The same from byte `offset` of the file, leaving the file's place as it
// was.
Failure read_at(Handle handle, std::uint64_t offset, char* into, std::size_t size, std::size_t& got);
// Writes all `size` bytes.
Failure write(Handle handle, const char* from, std::size_t size);
Failure seek(Handle handle, std::uint64_t offset);
Failure close(Handle handle);

// Where a name leads, links followed: its directory, as a file, and its
// last name there. Two names of one place are one file, also before the
// file exists, and however long the directory's name from the root is.
struct Place {
  FileId directory;
  std::string base;
  bool operator==(const Place&) const = default;
};

// A file written under no name, or a hidden temporary one, in the directory
// of the file it is to replace, and put in its place whole at the end. The
// files of a run are put in place as one set, in steps: each is flushed
// (its bytes on disk), then each is made ready (a hidden name, closed), and
// until then every target is as it was; then all are renamed over their
// targets back to back (commit_replacements); last their directories are
// synced, which can fail but cannot undo the renames.
struct Replacement {
  Handle handle = no_handle;     // the new file, open until it is made ready
  Handle directory = no_handle;  // the target's directory, open until it is synced (POSIX only)
  std::string target;            // the file replaced: the name, its links followed
  Place place;                   // where the target is
  int slot = -1;                 // the hidden name's place in the table the ending-signal (Ctrl-C) handler empties
  bool target_existed = false;
  unsigned mode = 0;             // the replaced file's permissions
};

// Starts a replacement of `name`, which must be a regular file or missing.
// An existing file that this process may not write is refused here.
Failure begin_replacement(const std::string& name, Replacement& replacement);
// Syncs the new file's bytes to disk and gives it the target's mode.
Failure flush_replacement(Replacement& replacement);
// Gives the flushed file its hidden name beside the target, if it has none
// yet, and closes it; the target is untouched. On Windows a target that
// another program holds open is refused here.
Failure ready_replacement(Replacement& replacement);
// Renames every ready replacement of `set` over its target, in order and
// back to back, with the ending signals held from the first rename to the
// last. `renamed` counts those put in place: after a failure, the ones
// before the replacement that failed; it and those after it keep their
// hidden names, for abandon_replacement to remove.
Failure commit_replacements(std::span<Replacement* const> set, std::size_t& renamed);
// Syncs the directory of a committed replacement, so that its new name
// outlives a system crash, and closes it. A failure here leaves the new
// file in place all the same.
Failure sync_replaced_directory(Replacement& replacement);
// Leaves the named file as it was: the new one goes, with any hidden name.
void abandon_replacement(Replacement& replacement) noexcept;

// The directory for scratch files: TMP when it names a directory, else
// TMPDIR, else /tmp when files can be made there, else the current one;
// on Windows TMP, else the root of the current drive when files can be
// made there, else the current directory.
std::string temporary_directory();

// A new scratch file open for reading and writing that has no name (on
// Windows, one the system deletes with the file), so it goes when it is
// closed or the process ends, however it ends. `shown` is the name
// diagnostics give it.
Failure open_scratch(const std::string& directory, Handle& handle, std::string& shown);

}  // namespace palbrex::textio::os
