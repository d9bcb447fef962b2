// Files for the I/O statement tests: a temporary directory removed with
// everything in it, reading a file whole, and a unit opened as
// OPEN (u, FILE=path, ACCESS=access, FORM='FORMATTED', RECL=n) leaves it.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "for_lub.h"
#include "for_open_block.h"

namespace zt {

// Gives I/O tests scratch paths, raw file contents and a connected unit without a compiled OPEN
// statement. A path from TempDir goes to open_formatted, which gets the unit's LUB, fills an open
// block and hands both to open_unit; slurp reads the bytes back. The TempDir must outlive work on
// its files.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char templ[] = "/tmp/zz_io_XXXXXX";
    if (mkdtemp(templ) == nullptr) std::abort();
    path_ = templ;
  }
  ~TempDir() {
    // rmdir needs an empty directory, so the entries go first.
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string f = e->d_name;
        if (f != "." && f != "..") std::remove((path_ + "/" + f).c_str());
      }
      closedir(d);
    }
    rmdir(path_.c_str());
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline for_cond_t open_formatted(std::int32_t unit, const std::string& path, std::int32_t recl,
                                 std::int32_t access) {
  LUB* lub = nullptr;
  for_cond_t c = lub_get(unit, &lub, nullptr, FOR_STMT_OPEN);
  if (c != 0) return c;
  for_open_block ob{};
  ob.access = access;
  ob.form = FOR_OPEN_FORMATTED;
  ob.status = FOR_OPEN_UNKNOWN;
  ob.recl = recl;
  ob.file = path.c_str();
  ob.file_len = static_cast<std::int32_t>(path.size());
  c = open_unit(&ob, lub);
  // Reached after a failed open too; c keeps open_unit's result for the caller.
  lub_release(unit, 0);
  return c;
}

inline for_cond_t open_direct_formatted(std::int32_t unit, const std::string& path,
                                        std::int32_t recl) {
  return open_formatted(unit, path, recl, FOR_OPEN_DIRECT);
}

}  // namespace zt
