#pragma once

// The operating system as the program sees it: every system call of the
// program is made behind this interface, one source file per system.
// Handles and identities are plain numbers here, so nothing of a system's
// own headers leaks to the rest of the program.

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A file written under no name, or a temporary one, in the directory of
// the file it is to replace, and put in its place whole at the end.
struct Replacement {
  Handle handle = no_handle;
  std::string target;     // the file replaced: the name, its links followed
  std::string resolved;   // the same, from the root: two names of one file compare equal
  int slot = -1;          // the temporary name's place in the table the signal (Ctrl-C) handler empties
  bool target_existed = false;
  unsigned mode = 0;      // the replaced file's permissions
};

// The name a replacement of `name` would be put under: links followed,
// the directory made absolute.
std::string replaced_path(const std::string& name);

// Starts a replacement of `name`, which must be a regular file or missing.
// An existing file that this process may not write is refused here.
Failure begin_replacement(const std::string& name, Replacement& replacement);
// Syncs the file, gives it its mode and its name, and syncs the directory.
Failure finish_replacement(Replacement& replacement);
// Leaves the named file as it was: the new one goes, with any temporary name.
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
