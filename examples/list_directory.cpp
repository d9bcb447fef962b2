//       PROGRAM LISTING
//       USE PORTLIB
//       TYPE (FILE$INFO) INFO
//       CHARACTER*16 NAMES(20)
//       INTEGER HANDLE, N, LEN, I
//       LOGICAL OK
//       OK = MAKEDIRQQ('listing.d')
// C     Three files made in no particular order
//       OPEN (10, FILE='listing.d/zeta.dat')
//       WRITE (10, *) 'last'
//       CLOSE (10)
//       OPEN (10, FILE='listing.d/Beta.txt')
//       CLOSE (10)
//       OPEN (10, FILE='listing.d/alpha.f90')
//       WRITE (10, *) 'first', 1
//       CLOSE (10)
//       N = 0
//       HANDLE = FILE$FIRST
//       DO WHILE (.TRUE.)
//         LEN = GETFILEINFOQQ('listing.d/*', INFO, HANDLE)
//         IF (HANDLE .EQ. FILE$LAST .OR. HANDLE .EQ. FILE$ERROR) EXIT
//         N = N + 1
//         NAMES(N) = INFO%NAME(1:LEN)
//       END DO
//       CALL SORTQQ(LOC(NAMES), N, 16)
//       PRINT *, N, ' files:'
//       DO I = 1, N
//         PRINT *, NAMES(I)
//       END DO
//       PRINT *, DELFILESQQ('listing.d/*'), ' deleted'
//       OK = DELDIRQQ('listing.d')
//       END
#include "for_entries.h"
#include "fortran_calls.h"

namespace {

enum : std::uint8_t { K_FILE = 13 };

// TYPE (FILE$INFO) (four INTEGER(4), one INTEGER(2), CHARACTER(255)) and
// the handles FILE$FIRST, FILE$LAST and FILE$ERROR are for_file_info and
// FOR_FILE_FIRST, FOR_FILE_LAST and FOR_FILE_ERROR of the library's header.

void open_file(const char* name, std::uint32_t len) {
  StatementBlock blk;
  ItemList keys;
  keys.chars(name, len).keyword(K_FILE).end();
  for_open(&blk, 10, 0, keys.desc(), keys.args());
}

void close_file() {
  StatementBlock blk;
  ItemList keys;
  for_close(&blk, 10, 0, keys.end().desc(), keys.args());
}

void write_list(std::int32_t unit, ItemList& items) {
  StatementBlock blk;
  for_write_seq_lis(&blk, unit, 0, items.end().desc(), items.args());
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t n = argc;
  for_rtl_init_(&n, argv);
  MAKEDIRQQ("listing.d", 9);
  open_file("listing.d/zeta.dat", 18);
  ItemList last;
  write_list(10, last.chars("last", 4));
  close_file();
  open_file("listing.d/Beta.txt", 18);
  close_file();
  open_file("listing.d/alpha.f90", 19);
  const std::int32_t one = 1;
  ItemList first;
  write_list(10, first.chars("first", 5).by_ref(T_INT4, &one));
  close_file();

  char names[20][16];
  std::int32_t count = 0;
  for_file_info info;
  std::int32_t handle = FOR_FILE_FIRST;
  for (;;) {
    const std::int32_t len = GETFILEINFOQQ("listing.d/*", 11, &info, &handle);
    if (handle == FOR_FILE_LAST || handle == FOR_FILE_ERROR) break;
    // NAMES(N) = INFO%NAME(1:LEN): copied and blank-padded to 16.
    std::memset(names[count], ' ', 16);
    std::memcpy(names[count], info.name, len < 16 ? len : 16);
    ++count;
  }
  const std::int32_t where = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(names));
  const std::int32_t element = 16;
  SORTQQ(&where, &count, &element);
  ItemList heading;
  write_list(-1, heading.by_ref(T_INT4, &count).chars(" files:", 7));
  for (std::int32_t i = 0; i < count; ++i) {
    ItemList line;
    write_list(-1, line.chars(names[i], 16));
  }
  const std::int32_t deleted = DELFILESQQ("listing.d/*", 11);
  ItemList tail;
  write_list(-1, tail.by_ref(T_INT4, &deleted).chars(" deleted", 8));
  DELDIRQQ("listing.d", 9);
  for_rtl_finish_();
  return 0;
}
