// The operating-system layer on Windows. Files are opened with the system's
// own calls and handed to the rest of the program as C runtime descriptors
// in binary mode, so the program's CR LF reach the file as written. Names
// are taken in the active code page, as the user typed them; '\' and '/'
// both separate directories.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "textio/os.hpp"

namespace palbrex::textio::os {

namespace {

// ------------------------------------------------------------------ names

std::wstring wide(const std::string& name) {
  if (name.empty()) return {};
  int size = ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), text.data(), size);
  return text;
}

std::string narrow(const std::wstring& name) {
  if (name.empty()) return {};
  int size = ::WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), text.data(), size, nullptr, nullptr);
  return text;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Where the last name of a path starts: after its last separator, or after
// a drive ("C:name").
std::size_t base_start(const std::string& path) {
  std::size_t start = path.find_last_of("/\\");
  if (start != std::string::npos) return start + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

std::string directory_of(const std::string& path) {
  std::size_t start = base_start(path);
  if (start == 0) return ".";
  std::string directory = path.substr(0, start);
  // "C:\" and "\" keep their separator; "dir\" loses it.
  bool root = directory.size() == 1 || (directory.size() == 3 && directory[1] == ':');
  if (!root && is_separator(directory.back())) directory.pop_back();
  return directory;
}

std::string base_of(const std::string& path) { return path.substr(base_start(path)); }

std::string joined(const std::string& directory, const std::string& base) {
  bool ends_open = directory.empty() || is_separator(directory.back()) || directory.back() == ':';
  return ends_open ? directory + base : directory + "\\" + base;
}

// The name from the root of its drive. The system's replacing calls take
// names relative to the current directory for the wrong thing on some
// systems; a full name means the same everywhere.
std::wstring full_path(const std::wstring& path) {
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  full.resize(::GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  return full;
}

// ----------------------------------------------------------------- errors
//
// Failures carry C error numbers, as on every other system, so a
// diagnostic reads the same wherever the program runs.

int error_number_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

Failure failed(const char* call) { return {call, error_number_of(::GetLastError())}; }

// A replacement refused although the file could be opened for writing:
// another program holds it open without letting it be deleted (renamed over).
Failure replace_failed(const char* call) {
  DWORD error = ::GetLastError();
  bool in_use = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
                error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
  return {call, in_use ? EBUSY : error_number_of(error)};
}

// ------------------------------------------------------------- temporaries
//
// Temporary names that exist on disk are kept in a fixed table, so a
// console Ctrl-C or close, handled on a thread of its own, can remove them.

struct TemporaryName {
  volatile LONG used = 0;
  wchar_t path[MAX_PATH * 4] = {};
};
// A run replaces three files at most (the new file, the list file and the
// change log), each named from the start, and a scratch file holds an entry
// while it is made.
TemporaryName temporary_names[4];

int claim_temporary_name(const std::wstring& path) {
  if (path.size() >= std::size(TemporaryName{}.path)) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(temporary_names)); ++slot) {
    TemporaryName& name = temporary_names[slot];
    if (::InterlockedCompareExchange(&name.used, 2, 0) != 0) continue;
    std::wmemcpy(name.path, path.c_str(), path.size() + 1);
    ::InterlockedExchange(&name.used, 1);
    return slot;
  }
  return -1;
}

// Forgets the entry, the name left as it is.
void release_temporary_name(int& slot) {
  if (slot < 0) return;
  ::InterlockedExchange(&temporary_names[slot].used, 0);
  slot = -1;
}

void drop_temporary_name(int& slot) {
  if (slot < 0) return;
  ::DeleteFileW(temporary_names[slot].path);
  release_temporary_name(slot);
}

// Whether the files of the run are being put in place, or the run is
// ending on a console event: the two never overlap, so an ending never
// falls between two replacements.
enum : LONG { running = 0, committing = 1, ending = 2 };
volatile LONG replacing_state = running;

BOOL WINAPI end_on_console_event(DWORD) {
  // Replacements under way are let finish first.
  while (::InterlockedCompareExchange(&replacing_state, ending, running) == committing) ::Sleep(1);
  for (TemporaryName& name : temporary_names) {
    if (name.used == 1) ::DeleteFileW(name.path);
  }
  return FALSE;  // the system's own ending follows
}

// The file as a C runtime descriptor, which then owns it.
Failure as_descriptor(HANDLE file, int flags, Handle& handle) {
  handle = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
  if (handle >= 0) return {};
  ::CloseHandle(file);
  handle = no_handle;
  return {"_open_osfhandle", EMFILE};
}

HANDLE native(Handle handle) { return reinterpret_cast<HANDLE>(::_get_osfhandle(handle)); }

constexpr DWORD shared_for_reading_and_writing = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool is_directory(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<FileId> id_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// A new file under a name made from `stem` that no file has yet; the name
// is put in the table.
Failure make_temporary(const std::string& stem, DWORD access, DWORD share, DWORD flags, Handle& handle, int& slot,
                       std::string& made) {
  for (unsigned attempt = 0;; ++attempt) {
    made = stem + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(attempt);
    std::wstring path = full_path(wide(made));
    slot = claim_temporary_name(path);
    if (slot < 0) return {"CreateFileW", ENAMETOOLONG};
    HANDLE file = ::CreateFileW(path.c_str(), access, share, nullptr, CREATE_NEW, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE) return as_descriptor(file, 0, handle);
    Failure failure = failed("CreateFileW");
    release_temporary_name(slot);
    if (failure.error != EEXIST || attempt >= 1000) return failure;
  }
}

}  // namespace

std::string error_text(int error) {
  // The C runtime's own text for it says nothing to a Windows user.
  if (error == EBUSY) return "file in use by another program";
  return std::strerror(error);
}

void prepare_process() {
  // The program writes its own CR LF: a console stream in text mode would
  // double the CR.
  for (int standard : {0, 1, 2}) ::_setmode(standard, _O_BINARY);
  // A drive without a medium is a failed open, not a dialogue box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  ::SetConsoleCtrlHandler(end_on_console_event, TRUE);
}

Handle standard_input() { return 0; }
Handle standard_output() { return 1; }
Handle standard_error() { return 2; }

NameInfo look_up(const std::string& name) {
  std::wstring path = wide(name);
  HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {Kind::missing, error_number_of(::GetLastError()), std::nullopt};
  NameInfo info{Kind::special, 0, id_of(file)};
  if (::GetFileType(file) == FILE_TYPE_DISK) info.kind = is_directory(path) ? Kind::directory : Kind::regular;
  ::CloseHandle(file);
  return info;
}

Failure open_for_reading(const std::string& name, Handle& handle) {
  std::wstring path = wide(name);
  handle = no_handle;
  if (is_directory(path)) return {"CreateFileW", EISDIR};
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, shared_for_reading_and_writing, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed("CreateFileW");
  return as_descriptor(file, _O_RDONLY, handle);
}

Failure open_special_for_writing(const std::string& name, Handle& handle) {
  HANDLE file = ::CreateFileW(wide(name).c_str(), GENERIC_WRITE, shared_for_reading_and_writing, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed("CreateFileW");
  return as_descriptor(file, _O_WRONLY, handle);
}

std::optional<FileId> identity(Handle handle) {
  if (handle < 0) return std::nullopt;
  return id_of(native(handle));
}

Failure read(Handle handle, char* into, std::size_t size, std::size_t& got) {
  constexpr std::size_t largest_call = std::size_t{1} << 30;
  DWORD done = 0;
  got = 0;
  if (::ReadFile(native(handle), into, static_cast<DWORD>(size < largest_call ? size : largest_call), &done, nullptr)) {
    got = done;
    return {};
  }
  // A pipe whose writer has gone is at its end.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return {};
  return failed("ReadFile");
}

Failure write(Handle handle, const char* from, std::size_t size) {
  constexpr std::size_t largest_call = std::size_t{1} << 30;
  HANDLE file = native(handle);
  while (size > 0) {
    DWORD done = 0;
    if (!::WriteFile(file, from, static_cast<DWORD>(size < largest_call ? size : largest_call), &done, nullptr)) {
      return failed("WriteFile");
    }
    // A console or disk that takes nothing more is full.
    if (done == 0) return {"WriteFile", ENOSPC};
    from += done;
    size -= done;
  }
  return {};
}

Failure seek(Handle handle, std::uint64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(native(handle), to, nullptr, FILE_BEGIN)) return failed("SetFilePointerEx");
  return {};
}

Failure read_at(Handle handle, std::uint64_t offset, char* into, std::size_t size, std::size_t& got) {
  // The file's place is kept and put back, so output goes on where it was.
  LARGE_INTEGER none{};
  LARGE_INTEGER place{};
  if (!::SetFilePointerEx(native(handle), none, &place, FILE_CURRENT)) return failed("SetFilePointerEx");
  if (Failure failure = seek(handle, offset)) return failure;
  Failure failure = read(handle, into, size, got);
  if (!::SetFilePointerEx(native(handle), place, nullptr, FILE_BEGIN) && !failure) return failed("SetFilePointerEx");
  return failure;
}

Failure close(Handle handle) {
  if (::_close(handle) != 0) return {"CloseHandle", errno};
  return {};
}

namespace {

// Where the full name `full` leads: its folder as a file, and its last name
// in upper case, as Windows compares names.
Failure place_of(const std::wstring& full, Place& place) {
  std::size_t start = full.find_last_of(L"/\\");
  if (start == std::wstring::npos) return {"CreateFileW", ENOENT};
  // "C:\" keeps its separator; "C:\dir\" loses it.
  std::wstring folder = full.substr(0, start == 2 && full[1] == L':' ? start + 1 : start);
  HANDLE file = ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed("CreateFileW");
  std::optional<FileId> id = id_of(file);
  ::CloseHandle(file);
  if (!id) return {"GetFileInformationByHandle", EIO};
  std::wstring base = full.substr(start + 1);
  ::CharUpperBuffW(base.data(), static_cast<DWORD>(base.size()));
  place = {*id, narrow(base)};
  return {};
}

}  // namespace

Failure begin_replacement(const std::string& name, Replacement& replacement) {
  replacement = Replacement{};
  replacement.target = name;
  std::wstring target = wide(name);
  if (is_directory(target)) return {"CreateFileW", EISDIR};
  // An existing file must be one this process could write where it is.
  HANDLE probe = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    replacement.target_existed = true;
  } else if (DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    return {"CreateFileW", error_number_of(error)};
  }
  if (Failure failure = place_of(full_path(target), replacement.place)) return failure;
  std::string made;
  // Shared for deleting, so a Ctrl-C can take the name away while it is open.
  return make_temporary(joined(directory_of(name), base_of(name) + ".palbrex-"), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_ATTRIBUTE_NORMAL, replacement.handle,
                        replacement.slot, made);
}

namespace {

// Whether a program holds the old file open without letting it go, which
// keeps it from being replaced. Asked of every file of the set before any
// replacing call, so that none starts and leaves a half-done set behind; the
// last error then says why.
bool held_by_another_program(const std::wstring& target) {
  HANDLE old_file = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (old_file == INVALID_HANDLE_VALUE) return ::GetLastError() != ERROR_FILE_NOT_FOUND;
  ::CloseHandle(old_file);
  return false;
}

// Puts one ready replacement in place.
Failure commit_replacement(Replacement& replacement) {
  const wchar_t* temporary = temporary_names[replacement.slot].path;
  std::wstring target = full_path(wide(replacement.target));
  // ReplaceFileW keeps what the old file had besides its bytes (its
  // attributes, its security); it fails with FILE_NOT_FOUND when the old
  // file has gone in the meantime, and a plain move does then.
  bool replaced = replacement.target_existed &&
                  ::ReplaceFileW(target.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  // UNABLE_TO_MOVE_REPLACEMENT: the old file is gone already, the new one
  // still has its temporary name; the move below is the last way in.
  DWORD error = replaced ? ERROR_SUCCESS : ::GetLastError();
  bool old_file_gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
  if (!replaced && replacement.target_existed && !old_file_gone) return replace_failed("ReplaceFileW");
  if (!replaced && !::MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Failure failure = replace_failed("MoveFileExW");
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      // The only copy left: it keeps its name beside the old one's.
      release_temporary_name(replacement.slot);
      failure.call = "ReplaceFileW; the old file is gone and the new one keeps its temporary name beside it";
    }
    return failure;
  }
  release_temporary_name(replacement.slot);
  return {};
}

}  // namespace

Failure flush_replacement(Replacement& replacement) {
  if (!::FlushFileBuffers(native(replacement.handle))) return failed("FlushFileBuffers");
  return {};
}

Failure ready_replacement(Replacement& replacement) {
  Handle handle = replacement.handle;
  replacement.handle = no_handle;
  if (Failure failure = close(handle)) return failure;
  if (replacement.target_existed && held_by_another_program(full_path(wide(replacement.target)))) {
    return replace_failed("ReplaceFileW");
  }
  return {};
}

Failure commit_replacements(std::span<Replacement* const> set, std::size_t& renamed) {
  renamed = 0;
  // A console event that came first ends the run with every old file.
  if (::InterlockedCompareExchange(&replacing_state, committing, running) != running) return {"ReplaceFileW", EINTR};
  struct Done {
    ~Done() { ::InterlockedExchange(&replacing_state, running); }
  } done;
  for (; renamed < set.size(); ++renamed) {
    if (Failure failure = commit_replacement(*set[renamed])) return failure;
  }
  return {};
}

Failure sync_replaced_directory(Replacement&) {
  // Windows offers no sync of a folder's entries; the moves are asked to be
  // written through instead.
  return {};
}

void abandon_replacement(Replacement& replacement) noexcept {
  if (replacement.handle >= 0) ::_close(replacement.handle);
  replacement.handle = no_handle;
  drop_temporary_name(replacement.slot);
}

std::string temporary_directory() {
  if (const char* tmp = std::getenv("TMP"); tmp != nullptr && *tmp != '\0' && is_directory(wide(tmp))) return tmp;
  // The root of the current drive, when the program may make files there.
  DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring current(size, L'\0');
  current.resize(::GetCurrentDirectoryW(size, current.data()));
  std::wstring root(current.size() + 1, L'\0');
  if (::GetVolumePathNameW(current.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
    root.resize(std::wcslen(root.c_str()));
    if (is_directory(root) && ::_waccess(root.c_str(), 06) == 0) return narrow(root);
  }
  return ".";
}

Failure open_scratch(const std::string& directory, Handle& handle, std::string& shown) {
  int slot = -1;
  // Deleted by the system when it is closed, however the run ends.
  Failure failure = make_temporary(joined(directory, "palbrex-scratch-"), GENERIC_READ | GENERIC_WRITE, 0,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, handle, slot, shown);
  release_temporary_name(slot);
  return failure;
}

}  // namespace palbrex::textio::os
