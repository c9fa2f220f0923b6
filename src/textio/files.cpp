#include "textio/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "textio/run_end.hpp"
#include "textio/unit.hpp"

namespace palbrex::textio {

namespace {

constexpr std::size_t typed_name_length = 255;

bool is_directory(const char* path) {
  struct stat st {};
  return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_writable_directory(const char* path) { return is_directory(path) && ::access(path, W_OK | X_OK) == 0; }

std::string ask_for_name(int number, Console console) {
  for (;;) {
    console.out.put("Please enter file name");
    console.out.end_line();
    console.out.put(" UNIT " + std::to_string(number) + ":");
    console.out.end_statement();
    std::string_view line;
    if (!console.in.read_line(line)) {
      console.in.fail_end_of_file(Message::end_of_file_asking_name, {std::to_string(number)});
    }
    std::string_view name = opened_name(line.substr(0, typed_name_length));
    if (!name.empty() && usable_name(name)) return std::string(name);
  }
}

void refuse_same_file(int number, const std::string& name, const struct stat& st,
                      std::span<const Unit* const> open_units) {
  FileId id{st.st_dev, st.st_ino};
  for (const Unit* other : open_units) {
    if (other != nullptr && other->file_id() == id) {
      end_run(Message::same_file_twice, {std::to_string(other->number()), printable(other->name())},
              UnitLabel{number, name});
    }
  }
}

}  // namespace

void refuse_name(int number, std::string_view name, Message condition) {
  end_run(condition, {}, UnitLabel{number, name});
}

std::string_view opened_name(std::string_view given) {
  std::size_t end = given.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : given.substr(0, end + 1);
}

bool usable_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '/' && name[i] != '\\') continue;
    bool after_blank = i > 0 && name[i - 1] == ' ';
    bool before_slash = i + 1 < name.size() && name[i + 1] == '/';
    bool last = i + 1 == name.size();
    if (after_blank || before_slash || last) return false;
  }
  return true;
}

std::unique_ptr<Unit> open_named(int number, std::string_view given_name, OpenStatus status, Console console,
                                 std::span<const Unit* const> open_units) {
  std::string name(opened_name(given_name));
  if (name.empty()) {
    name = ask_for_name(number, console);
  } else if (!usable_name(name)) {
    refuse_name(number, name, Message::name_not_usable);
  }

  struct stat st {};
  bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists) refuse_same_file(number, name, st, open_units);

  int fd = -1;
  if (status == OpenStatus::old_file) {
    if (!exists && errno == ENOENT) {
      refuse_name(number, name, Message::old_file_missing);
    }
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } else {
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd < 0) fail_system_call(UnitLabel{number, name}, "open", errno);
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int error_number = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    fail_system_call(UnitLabel{number, name}, "open", error_number);
  }
  auto unit = std::make_unique<Unit>(Unit::Options{.number = number, .name = name, .fd = fd});
  // The name may have come to mean another file between the checks.
  refuse_same_file(number, name, st, open_units);
  return unit;
}

std::unique_ptr<Unit> open_scratch() {
  std::string directory = ".";
  // A directory named by the user is used as named; /tmp only when files
  // can be made there.
  if (const char* tmp = std::getenv("TMP"); is_directory(tmp)) {
    directory = tmp;
  } else if (const char* tmpdir = std::getenv("TMPDIR"); is_directory(tmpdir)) {
    directory = tmpdir;
  } else if (is_writable_directory("/tmp")) {
    directory = "/tmp";
  }
  std::string path = directory + "/palbrex-scratch-XXXXXX";
  int fd = ::mkstemp(path.data());  // puts the name it made into path
  if (fd < 0) fail_system_call(UnitLabel{unit_no::scratch, path}, "mkstemp", errno);
  if (::unlink(path.c_str()) != 0) {
    int error_number = errno;
    ::close(fd);
    fail_system_call(UnitLabel{unit_no::scratch, path}, "unlink", error_number);
  }
  return std::make_unique<Unit>(Unit::Options{.number = unit_no::scratch, .name = path, .fd = fd});
}

}  // namespace palbrex::textio
