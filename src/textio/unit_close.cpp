// Closing units, and putting the files they replace in place as one set.

#include "textio/unit.hpp"

#include <string>
#include <vector>

#include "textio/run_end.hpp"

namespace palbrex::textio {

namespace {

// "'out.dat' is new", "'out.dat' and 'out.dat.lst' are new": the files put
// in place before a rename failed.
std::string new_files(std::span<Unit* const> renamed) {
  std::string text;
  for (std::size_t i = 0; i < renamed.size(); ++i) {
    if (i > 0) text += i + 1 == renamed.size() ? " and " : ", ";
    text += '\'';
    text += printable(renamed[i]->name());
    text += '\'';
  }
  return text + (renamed.size() == 1 ? " is new" : " are new");
}

}  // namespace

void Unit::close() {
  Unit* self[] = {this};
  close_together(self);
}

bool Unit::sync_new_file() {
  if (!replacement_) {
    closed_ = true;
    if (!owns_handle_) return false;
    if (os::Failure failure = os::close(handle_)) fail_system(failure.call, failure.error);
    return false;
  }
  if (os::Failure failure = os::flush_replacement(*replacement_)) fail_system(failure.call, failure.error);
  return true;
}

void Unit::name_new_file() {
  if (os::Failure failure = os::ready_replacement(*replacement_)) fail_system(failure.call, failure.error);
}

void Unit::rename_together(std::span<Unit* const> replacing) {
  std::vector<os::Replacement*> set;
  for (Unit* unit : replacing) set.push_back(&*unit->replacement_);
  std::size_t renamed = 0;
  os::Failure failure = os::commit_replacements(set, renamed);
  for (std::size_t i = 0; i < renamed; ++i) replacing[i]->closed_ = true;
  if (!failure) return;
  std::string call = failure.call;
  if (renamed > 0) {
    call += "; " + new_files(replacing.first(renamed)) + ", this file and those after it are as they were";
  }
  replacing[renamed]->fail_system(call, failure.error);
}

// A directory that cannot be synced fails the run but leaves every file in
// place: the first such failure is the one reported.
void Unit::sync_directories(std::span<Unit* const> replacing) {
  Unit* unsynced = nullptr;
  os::Failure sync_failure;
  for (Unit* unit : replacing) {
    os::Failure synced = os::sync_replaced_directory(*unit->replacement_);
    if (synced && unsynced == nullptr) {
      unsynced = unit;
      sync_failure = synced;
    }
  }
  if (unsynced == nullptr) return;
  unsynced->fail_system(std::string(sync_failure.call) +
                            " of its directory; every file is in place, but the new names may not be safe on disk yet",
                        sync_failure.error);
}

void close_together(std::span<Unit* const> units) {
  // Every buffer written out before anything is closed: a write that fails
  // leaves every file as it was.
  for (Unit* unit : units) {
    if (unit != nullptr && !unit->closed_) unit->flush();
  }
  std::vector<Unit*> replacing;
  for (Unit* unit : units) {
    if (unit != nullptr && !unit->closed_ && unit->sync_new_file()) replacing.push_back(unit);
  }
  // The hidden names once every file is on disk, so they are there for as
  // short a time as can be.
  for (Unit* unit : replacing) unit->name_new_file();
  Unit::rename_together(replacing);
  Unit::sync_directories(replacing);
}

}  // namespace palbrex::textio
