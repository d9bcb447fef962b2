// OPEN keyword lists and their values, then a CLOSE with a fuzzed STATUS.
// Every statement ends with an error number or a connection. The input is
// a list of specifiers: a keyword byte, then a text (length byte and its
// characters) or a number (four bytes). File and directory names are kept
// inside a scratch directory; USEROPEN, the address form of
// ASSOCIATEVARIABLE and SUBMIT (which runs the file) are left out.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "for_lub.h"
#include "for_open_stmt.h"
#include "for_stmt.h"
#include "fuzz_input.h"

namespace {

std::string g_dir;

const std::uint8_t kCodes[] = {2,  5,  6,  8,  10, 12, 13, 15, 18, 20, 21, 23, 25, 26, 43, 49,
                               50, 51, 52, 54, 55, 56, 58, 59, 60, 61, 65, 66, 67, 68, 69, 71};
const std::int32_t kNumbers[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 80, 512, 4096,
                                 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u)};
const std::int32_t kUnits[] = {10, 11, 12, 10, -5, -6, 150, 671, 2147483643, 13};

bool is_name(std::uint8_t code) { return code == 10 || code == 13 || code == 43; }

// Names stay in the scratch directory: no path separators, and none of the
// names of the machine's serial ports and printers (a read of a serial port
// waits for its line).
std::string keep_local(std::string s) {
  for (char& c : s)
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  static const char* const kHostDevices[] = {"COM", "LPT", "AUX", "LINE", "PRN"};
  for (std::size_t i = 0; i < s.size(); ++i)
    for (const char* d : kHostDevices)
      if (::strncasecmp(s.c_str() + i, d, std::strlen(d)) == 0) s[i] = '_';
  return s;
}

bool submits(std::uint8_t code, const std::string& w, std::int32_t v, bool number) {
  if (code != 12 && code != 26) return false;
  if (number) return v == 4 || v == 6;
  std::string u;
  for (char c : w)
    if (c != ' ') u += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return u.find("SUBMIT") != std::string::npos;
}

// A record length or buffer geometry asks for a buffer of that size, which
// an OPEN rightly allocates; sizes beyond the fuzzer's memory limit are
// folded down, except those past what a buffer can ever be.
std::int32_t within_memory(std::uint8_t code, std::int32_t v) {
  const bool huge = v > (1 << 20) && v < 0x7FFFFF00;
  if (code == 21 || code == 65) return huge ? v & 0xFFFFF : v;
  if (code == 50) return v > 0xFFFF ? v & 0xFFFF : v;  // rounded up to 512 bytes
  if (code == 51) return v > 0xFF && v < 0x7FFFFF00 ? v & 0xFF : v;
  return v;
}

struct Texts {
  std::vector<zf::Exact*> held;
  ~Texts() {
    for (zf::Exact* e : held) delete e;
  }
};

void add_specifier(zf::Input& in, zf::Items& items, Texts& texts, std::int32_t* assoc) {
  const std::uint8_t b = in.byte();
  const std::uint8_t code = b >= 0xF0 ? in.byte() : kCodes[b % sizeof kCodes];
  if (code == 4 || code == 57) return;
  const std::uint8_t form = in.byte();
  if (form & 1) {
    const std::uint8_t len = in.byte();
    std::string w;
    for (int i = 0; i < len && in.left(); ++i) w += static_cast<char>(in.byte());
    if (is_name(code)) w = keep_local(w);
    if (submits(code, w, 0, false)) return;
    texts.held.push_back(new zf::Exact(w));
    items.chars(texts.held.back()->data, static_cast<std::uint32_t>(w.size()));
  } else {
    std::int32_t v = (form & 2) ? static_cast<std::int32_t>(in.u32())
                                      : kNumbers[(form >> 2) % (sizeof kNumbers / sizeof kNumbers[0])];
    if (submits(code, "", v, true)) return;
    v = within_memory(code, v);
    if (code == 5) items.ref(FOR_TYPE_INT4, assoc);
    else items.value(FOR_TYPE_INT4, static_cast<std::uint32_t>(v));
  }
  items.keyword(code);
}

// Removes the files the statements made.
void remove_files() {
  if (DIR* d = ::opendir(".")) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) ::unlink(e->d_name);
    ::closedir(d);
  }
}

void clean_scratch() {
  static unsigned runs = 0;
  if (++runs % 256 == 0) remove_files();
}

void remove_scratch() {
  remove_files();
  if (::chdir("/") == 0) ::rmdir(g_dir.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = zf::scratch_dir() + "/zz_fuzz_open_XXXXXX";
  if (!::mkdtemp(tmpl.data()) || ::chdir(tmpl.c_str()) != 0) std::abort();
  g_dir = tmpl;
  std::atexit(remove_scratch);
  ::setenv("FOR_DEFAULT_PRINT_DEVICE", "printer", 1);
  // A name prompt must not wait for a terminal.
  const int null = ::open("/dev/null", O_RDONLY);
  if (null < 0 || ::dup2(null, 0) < 0) std::abort();
  ::close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zf::Input in(data, size);
  static std::int32_t assoc = 0;
  const std::uint8_t head = in.byte();
  const std::int32_t unit = kUnits[head % (sizeof kUnits / sizeof kUnits[0])];
  std::uint32_t cw = for_cw::ERR_OR_IOSTAT;
  if (head & 0x10) cw |= 1u << 27;
  if (head & 0x20) cw |= 1u << 29;
  if (head & 0x40) cw |= 1u << 18;
  Texts texts;
  zf::Items open_items;
  for (int i = 0; i < 12 && in.left(); ++i) add_specifier(in, open_items, texts, &assoc);
  open_items.end();
  for_stmt_block blk{};
  if (for_open(&blk, unit, cw, open_items.desc.data(), open_items.argv()) < 0) std::abort();
  zf::Items close_items;
  if (head & 0x80) add_specifier(in, close_items, texts, &assoc);
  close_items.end();
  for_stmt_block cblk{};
  if (for_close(&cblk, unit, for_cw::ERR_OR_IOSTAT, close_items.desc.data(), close_items.argv()) < 0)
    std::abort();
  // Whatever the CLOSE's list did, the unit is closed before the next input.
  zf::Items plain;
  plain.end();
  for_stmt_block pblk{};
  for_close(&pblk, unit, for_cw::ERR_OR_IOSTAT, plain.desc.data(), plain.argv());
  clean_scratch();
  return 0;
}
