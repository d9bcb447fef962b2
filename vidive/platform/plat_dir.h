// Directory services of the operating-system layer: the entries of a
// directory, the times and size of a file, changing file times, creating,
// removing and changing directories, the current directory and the space of
// the file system. Names are taken as plat::host_file_name takes them
// (backslashes separate directories too). Failures set the last error with
// the system's numbers (platform/plat_errno.h).
#pragma once

#include <cstdint>

namespace plat {

// What a directory search reports about one file.
struct FileStatus {
  std::int64_t change_time;  // seconds since 1970: the last change of the file's status
  std::int64_t write_time;   // the last change of its data
  std::int64_t access_time;  // the last read
  std::int64_t size;         // bytes
  std::uint32_t attributes;  // as file_attributes reports them
};

// The status of the file or directory a name reaches, or false.
bool file_status(const char* name, FileStatus* out);

// Calls visit(name, context) for every entry of the directory (without "."
// and ".."), in the order the system lists them, until visit returns false.
// Returns false when the directory cannot be read.
using DirVisitor = bool (*)(const char* name, void* context);
bool list_directory(const char* dir, DirVisitor visit, void* context);

// Sets the access and modification times of a file to the given second.
bool set_file_times(const char* name, std::int64_t seconds);

bool make_directory(const char* name);
bool remove_directory(const char* name);
bool change_directory(const char* name);

// The current directory, NUL-terminated, into buf; its length, or 0 when it
// does not fit in size bytes (last error 122) or cannot be read.
std::uint32_t current_directory(char* buf, std::uint32_t size);

// The size and free space of the file system that holds a name: units of
// the file system, bytes per unit.
struct SpaceInfo {
  std::uint64_t total_units;
  std::uint64_t free_units;
  std::uint32_t unit_bytes;
};
bool file_system_space(const char* name, SpaceInfo* out);

}  // namespace plat
