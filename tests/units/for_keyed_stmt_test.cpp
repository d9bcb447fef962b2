// DEFINE FILE, FIND, DELETE, REWRITE and UNLOCK as compiled code calls
// them: the associated variable following every statement, the file read
// back byte for byte after DELETE and REWRITE, and each statement's errors
// on units of the wrong kind. Every scenario runs in a child process, which
// owns its unit table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_io_error.h"
#include "for_keyed.h"
#include "for_lub.h"
#include "io/io_files.h"
#include "io/unf_calls.h"
#include "platform/plat_file.h"
#include "support/child.h"
#include "units/open_stmt_calls.h"

namespace {

using zt::Items;
using zt::Keys;
using zt::kIos;

// Passed to OPEN in cw. RELATIVE files opened with it carry a one-byte mark before each record's
// data; without it DELETE has no mark to set and blanks a formatted record instead.
constexpr std::uint32_t kAltCompat = 1u << 7;

// The body runs in another process, so values it assigns to captured variables never reach the
// parent. Each scenario therefore prints its results, and the test compares r.out as one string.
// The chdir comes first so that relative names such as "rel.dat" and the default fort.N files land
// in the temporary directory, and the runtime is finished before the parent reads those files.
zt::ChildResult child(const std::string& dir, const std::function<void()>& body) {
  return zt::run_child([&] {
    if (::chdir(dir.c_str()) != 0) std::abort();
    body();
    for_rtl_finish_();
  });
}

// Statuses appear in r.out in call order, so adding or removing one statement shifts everything
// after it in the expected string.
void say(std::int32_t r) { std::printf("%d;", r); }

// The result is not checked for null, so call it only for a unit that an earlier statement has
// already touched. A failed DEFINE FILE is enough, as the Errors test shows with unit 12.
LUB* lub_of(int unit) { return for__lub_table[lub_slot_of(unit)].lub; }

// The length counts two-byte words, so 20 gives records of 40 bytes. RECL in the unformatted OPENs
// below counts four-byte units instead.
std::int32_t define_file(std::int32_t unit, std::int32_t records, std::int32_t words, void* var,
                         std::int32_t type, std::uint32_t cw = kIos) {
  for_stmt_block blk{};
  return for_define_file(&blk, unit, cw, records, words, var, type);
}
std::int32_t find(std::int32_t unit, std::int32_t rec, std::uint32_t cw = kIos) {
  for_stmt_block blk{};
  return for_find(&blk, unit, cw, rec);
}
std::int32_t del(std::int32_t unit, std::int32_t rec, std::uint32_t cw = kIos) {
  for_stmt_block blk{};
  return for_delete(&blk, unit, cw, rec);
}
// REWRITE (unit) items
std::int32_t rewrite(std::int32_t unit, Items it) {
  // The list is taken by value, so end() closes only this copy and the caller can pass the same
  // Items to several REWRITEs. Text longer or shorter than one call needs is no concern here, but
  // a statement split over several item calls cannot use this helper, because its block is local.
  it.end();
  for_stmt_block blk{};
  return for_rewrite(&blk, unit, kIos, it.desc(), it.args());
}
// REWRITE (unit, '(A)') text / WRITE (unit, '(A)', REC=rec) text / READ
std::int32_t rewrite_text(std::int32_t unit, const std::string& text) {
  // The 3 is the character count of "(A)" and has to change with the text.
  for_fmt_text f{3, "(A)"};
  Items it;
  it.chars(text.data(), static_cast<std::uint32_t>(text.size())).end();
  for_stmt_block blk{};
  return for_rewrite_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIos, it.desc(), it.args(), &f);
}
// Text shorter than the record is padded with blanks: "one" in a 5-byte record is stored as "one
// ".
std::int32_t write_text(std::int32_t unit, std::int32_t rec, const std::string& text) {
  for_fmt_text f{3, "(A)"};
  Items it;
  it.chars(text.data(), static_cast<std::uint32_t>(text.size())).end();
  for_stmt_block blk{};
  return for_write_dir_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIos, it.desc(), it.args(), rec, &f);
}
// The buffer must have room for n bytes and gets no terminating NUL from this helper.
std::int32_t read_text(std::int32_t unit, std::int32_t rec, char* buf, std::uint32_t n) {
  for_fmt_text f{3, "(A)"};
  Items it;
  it.chars(buf, n).end();
  for_stmt_block blk{};
  return for_read_dir_fmt(&blk, unit, for_cw::FORMAT_TEXT | kIos, it.desc(), it.args(), rec, &f);
}
// The value itself travels in the argument list, whereas read_int passes an address that the
// statement stores through.
std::int32_t write_int(std::int32_t unit, std::int32_t rec, std::int32_t v) {
  Items it;
  it.value(FOR_TYPE_INT4, {static_cast<std::uint32_t>(v)});
  return zt::wdir(unit, rec, it);
}
std::int32_t read_int(std::int32_t unit, std::int32_t rec, std::int32_t* v) {
  Items it;
  it.ref(FOR_TYPE_INT4, v);
  return zt::rdir(unit, rec, it);
}

// Seeking by 0 from the current place moves nothing and reports the operating system's own offset,
// so the test sees where FIND really left the file rather than what the unit block records. It
// stays -1 if the seek stores nothing.
std::int64_t file_position(int unit) {
  std::int64_t pos = -1;
  plat::seek_file(lub_of(unit)->handle, 0, plat::kFileCurrent, &pos);
  return pos;
}

// OPEN (unit, FILE=name, ACCESS='DIRECT', FORM=form, RECL=recl, more...)
std::int32_t open_direct(std::int32_t unit, const std::string& name, const char* form,
                         std::int32_t recl, const std::function<void(Keys&)>& more = {},
                         std::uint32_t cw = kIos) {
  Keys k;
  // The numbers are OPEN's keyword codes, in the order of the statement above. Callers add others
  // through more: 18 for ORGANIZATION, 49 for MAXREC and 58 for read-only access.
  k.text(13, name).text(2, "DIRECT").text(15, form).number(21, recl);
  // Calling an empty std::function would throw, so the default argument has to be skipped.
  if (more) more(k);
  return zt::open_unit_stmt(unit, k, cw);
}

// ---------------------------------------------------------------------------

TEST(DefineFile, TheAssociatedVariableFollowsWriteFindAndRead) {
  // READ and WRITE leave the associated variable one past their record, so record 5 gives 6, while
  // FIND sets it to the record itself, 7. FIND also positions the file at (7 - 1) * 40 = 240. The
  // two requests for record 101 fail with 25 and leave the variable at 6.
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    // DEFINE FILE 3(100, 20, U, IV); WRITE (3'5) 55; FIND (3'7); READ (3'5) N
    std::int32_t iv = 0, n = 0;
    say(define_file(3, 100, 20, &iv, FOR_TYPE_INT4));
    // This prints 0 because DEFINE FILE only describes the unit; the WRITE below connects it and
    // creates fort.3.
    std::printf("defined=%d;", lub_of(3)->status_flags & lub_status::CONNECTED ? 1 : 0);
    say(write_int(3, 5, 55));
    std::printf("iv=%d;recl=%d;", iv, lub_of(3)->rec_bytes);
    say(find(3, 7));
    std::printf("iv=%d;pos=%lld;", iv, static_cast<long long>(file_position(3)));
    say(read_int(3, 5, &n));
    std::printf("n=%d;iv=%d;", n, iv);
    say(find(3, 101));                            // beyond the 100 records
    say(write_int(3, 101, 1));
    std::printf("iv=%d;", iv);
  });
  EXPECT_EQ(r.out, "0;defined=0;0;iv=6;recl=40;0;iv=7;pos=240;0;n=55;iv=6;25;25;iv=6;") << r.err;
  const std::string f = zt::slurp(d.file("fort.3"));
  // Five records of 40 bytes: the FIND of record 7 moved the position without extending the file.
  ASSERT_EQ(f.size(), 200u);
  // Record 5 starts at 4 * 40 = 160. 55 is 0x37 in little-endian order, and the rest of the record
  // is zero-filled. The explicit length 4 is needed because the literal contains NULs.
  EXPECT_EQ(f.substr(160), std::string("\x37\0\0\0", 4) + std::string(36, '\0'));
}

TEST(DefineFile, FindOnADefinedUnitConnectsIt) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    // The type code has to match this two-byte variable, since it is what tells the runtime how
    // wide a store to make.
    std::int16_t iv = 0;
    say(define_file(8, 10, 2, &iv, FOR_TYPE_INT2));
    say(find(8, 3));
    std::printf("iv=%d;c=%d;", iv, (lub_of(8)->status_flags & lub_status::CONNECTED) != 0);
  });
  EXPECT_EQ(r.out, "0;0;iv=3;c=1;") << r.err;
  EXPECT_EQ(::access(d.file("fort.8").c_str(), F_OK), 0);
}

TEST(DefineFile, Errors) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    std::int32_t iv = 0;
    say(open_direct(10, "open.dat", "UNFORMATTED", 4));
    say(define_file(10, 5, 5, &iv, FOR_TYPE_INT4));           // open: 34
    say(define_file(11, 5, 5, &iv, FOR_TYPE_INT4));
    say(define_file(11, 5, 5, &iv, FOR_TYPE_INT4));           // again: 21
    say(define_file(12, 0, 5, &iv, FOR_TYPE_INT4));           // no records: 25
    say(define_file(13, 5, 0, &iv, FOR_TYPE_INT4));           // no length: 37
    // 0x40000000 words of two bytes make 2147483648 bytes, one more than a signed 32-bit length
    // can hold.
    say(define_file(14, 5, 0x40000000, &iv, FOR_TYPE_INT4));  // 2**31 bytes: 37
    say(define_file(-5, 5, 5, &iv, FOR_TYPE_INT4));           // the internal unit: 32
    // A refused definition must leave no DEFINED flag behind on the unit.
    std::printf("%d;", (lub_of(12)->status_flags & lub_status::DEFINED) != 0);
  });
  EXPECT_EQ(r.out, "0;34;0;21;25;37;37;32;0;") << r.err;
}

TEST(Find, ErrorsOnUnitsOfTheWrongKind) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    Keys k;
    k.text(13, "seq.dat");
    say(zt::open_unit_stmt(10, k));
    say(find(10, 1));                     // sequential: 26
    say(find(11, 1));                     // never opened: 26
    // With MAXREC 4, record 5 is refused and record 4 accepted although nothing has been written,
    // so FIND checks the limit and not the file's contents.
    say(open_direct(12, "dir.dat", "UNFORMATTED", 1, [](Keys& k) { k.number(49, 4); }));
    say(find(12, 0));                     // 25
    say(find(12, 5));                     // beyond MAXREC: 25
    say(find(12, 4));
    float real = 0;
    // Both fields are set directly in the unit block to reach the type check; record 2 itself is
    // valid, so 48 can only come from the variable.
    lub_of(12)->assoc_var = &real;        // an associated variable that is no integer
    lub_of(12)->assoc_type = FOR_TYPE_REAL4;
    say(find(12, 2));                     // 48
    // Without this the next FIND would fail on the type again. Its 0 shows that the failed one
    // gave the unit back, where a unit still held would answer busy, 40.
    lub_of(12)->assoc_var = nullptr;
    say(find(12, 2));                     // the unit is free again
  });
  EXPECT_EQ(r.out, "0;26;26;0;25;25;0;48;0;") << r.err;
}

TEST(Find, AFileThatCannotBePositionedIsError55) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    // The unit's file is swapped for a pipe, which cannot seek.
    say(open_direct(12, "dir.dat", "UNFORMATTED", 1, [](Keys& k) { k.text(18, "RELATIVE"); }));
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    LUB* u = lub_of(12);
    const plat::Handle own = u->handle;
    u->handle = fds[0];
    say(find(12, 3));
    std::printf("os=%d;", for__last_error.os_error != 0);  // the system's error goes with it
    // DELETE writes, so it gets the pipe's write end.
    u->handle = fds[1];
    // Cleared so that the second os=1 cannot be left over from FIND.
    for__last_error.os_error = 0;
    say(del(12, 3));
    std::printf("os=%d;", for__last_error.os_error != 0);
    // The unit needs its own handle back before the last FIND, and before the runtime finishes and
    // deals with the unit's file.
    u->handle = own;
    say(find(12, 3));
  });
  EXPECT_EQ(r.out, "0;55;os=1;55;os=1;0;") << r.err;
}

// ---------------------------------------------------------------------------

TEST(Delete, ARelativeRecordIsMarkedDeletedAndReadsAsMissing) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    // OPEN (4, ..., ORGANIZATION='RELATIVE', RECL=2) in the second
    // compatibility mode: 8 data bytes after a one-byte mark.
    std::int32_t iv = 0;
    say(open_direct(4, "rel.dat", "UNFORMATTED", 2, [](Keys& k) { k.text(18, "RELATIVE"); },
                    kIos | kAltCompat));
    // The variable is attached by hand after OPEN. The three writes bring it to 4, so the 3
    // printed after deleting record 2 shows that DELETE sets it as well, to one past its record.
    lub_of(4)->assoc_var = &iv;
    lub_of(4)->assoc_type = FOR_TYPE_INT4;
    for (std::int32_t rec = 1; rec <= 3; ++rec) say(write_int(4, rec, 100 + rec));
    say(del(4, 2));
    std::printf("iv=%d;", iv);
    std::int32_t v = 0;
    say(read_int(4, 2, &v));              // a deleted record: 36
    say(read_int(4, 3, &v));
    std::printf("v=%d;", v);
  });
  EXPECT_EQ(r.out, "0;0;0;0;0;iv=3;36;0;v=103;") << r.err;
  // Three records of 1 + 8 bytes. A live record is marked with a blank, the deleted one with 0x40
  // and its data zeroed. Each INTEGER*4 fills half of the data, the rest being zeros.
  EXPECT_EQ(zt::slurp(d.file("rel.dat")),
            " " + zt::le32(101) + std::string(4, '\0') + "\x40" + std::string(8, '\0') + " " +
                zt::le32(103) + std::string(4, '\0'));
}

// There is no mark byte in this mode: the file is exactly 2 * 4 bytes, and deleting record 1
// overwrites its four characters while record 2 stays intact.
TEST(Delete, WithoutTheMarkAFormattedRecordBecomesBlank) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    say(open_direct(5, "fmt.dat", "FORMATTED", 4, [](Keys& k) { k.text(18, "RELATIVE"); }));
    say(write_text(5, 1, "abcd"));
    say(write_text(5, 2, "efgh"));
    say(del(5, 1));
  });
  EXPECT_EQ(r.out, "0;0;0;0;") << r.err;
  EXPECT_EQ(zt::slurp(d.file("fmt.dat")), "    efgh");
}

TEST(Delete, Errors) {
  zt::TempDir d;
  zt::TempDir input;
  {
    // Created by the parent before the child starts, in a separate directory. Its 8 bytes are two
    // records of RECL 1, so record 1 exists and the DELETE below fails for the access mode alone.
    std::FILE* f = std::fopen(input.file("ro.dat").c_str(), "wb");
    std::fwrite("12345678", 1, 8, f);
    std::fclose(f);
  }
  const std::string ro = input.file("ro.dat");
  auto r = child(d.file(""), [&] {
    say(open_direct(6, "plain.dat", "UNFORMATTED", 1));
    say(del(6, 1));                                           // not RELATIVE: 55
    say(open_direct(7, "rel.dat", "UNFORMATTED", 1, [](Keys& k) {
      k.text(18, "RELATIVE").number(49, 3);
    }));
    // With MAXREC 3 the valid records are 1 to 3; the two calls test just outside each end.
    say(del(7, 0));                                           // 25
    say(del(7, 4));                                           // beyond MAXREC: 25
    // Record 1 would be valid here, so the error comes from the control bit and not from the
    // number.
    say(del(7, 1, kIos | (1u << 4)));                         // current record of a direct unit: 55
    say(open_direct(8, ro, "UNFORMATTED", 1, [](Keys& k) {
      k.text(18, "RELATIVE").text(58, "READ");
    }));
    say(del(8, 1));                                           // READONLY: 47
    Keys k;
    k.text(13, "seq.dat");
    say(zt::open_unit_stmt(9, k));
    say(del(9, 1));                                           // sequential: 55
    say(del(11, 1));                                          // never opened: 55
  });
  EXPECT_EQ(r.out, "0;55;0;25;25;55;0;47;0;55;55;") << r.err;
  EXPECT_EQ(zt::slurp(ro), "12345678");
}

// ---------------------------------------------------------------------------

TEST(Rewrite, TheRecordLastReadIsReplaced) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    // READ (3'2) N; REWRITE (3) N + 1000 in two item calls
    std::int32_t iv = 0, n = 0, extra = 7;
    // Four words are 8 bytes, room for exactly the two INTEGER*4 items that the REWRITE sends.
    say(define_file(3, 10, 4, &iv, FOR_TYPE_INT4));
    for (std::int32_t rec = 1; rec <= 3; ++rec) say(write_int(3, rec, rec));
    say(read_int(3, 2, &n));
    std::printf("iv=%d;", iv);
    n += 1000;
    Items first;
    // end_call() closes this argument list but leaves the statement open, and end() on the second
    // list completes it. Both calls must use the same blk, which carries the statement between
    // them.
    first.ref(FOR_TYPE_INT4, &n).end_call();
    for_stmt_block blk{};
    say(for_rewrite(&blk, 3, kIos, first.desc(), first.args()));
    Items rest;
    rest.ref(FOR_TYPE_INT4, &extra).end();
    say(for_rewrite_xmit(&blk, rest.desc(), rest.args()));
    // Both still name record 3, the one after the record read, while the data went to record 2.
    // REWRITE replaces the record behind the position and does not advance it.
    std::printf("iv=%d;recno=%d;", iv, lub_of(3)->recno);
    std::int32_t back[2] = {0, 0};
    Items both;
    both.block(FOR_TYPE_INT4, back, 8);
    say(zt::rdir(3, 2, both));
    std::printf("%d,%d;", back[0], back[1]);
  });
  EXPECT_EQ(r.out, "0;0;0;0;0;iv=3;0;0;iv=3;recno=3;0;1002,7;") << r.err;
  // Records 1 and 3 keep their zero padding, which proves that the rewrite stayed within its 8
  // bytes.
  EXPECT_EQ(zt::slurp(d.file("fort.3")),
            zt::le32(1) + std::string(4, '\0') + zt::le32(1002) + zt::le32(7) + zt::le32(3) +
                std::string(4, '\0'));
}

TEST(Rewrite, FormattedAndRelativeRecords) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    say(open_direct(10, "text.dat", "FORMATTED", 5));
    say(write_text(10, 1, "one"));
    say(write_text(10, 2, "two"));
    char buf[5];
    // This READ selects the target: the last WRITE was to record 2, yet "uno" has to replace
    // record 1.
    say(read_text(10, 1, buf, 5));
    say(rewrite_text(10, "uno"));
    // A RELATIVE record of the second compatibility mode keeps its mark.
    say(open_direct(11, "rel.dat", "UNFORMATTED", 1, [](Keys& k) { k.text(18, "RELATIVE"); },
                    kIos | kAltCompat));
    say(write_int(11, 1, 5));
    std::int32_t v = 0;
    say(read_int(11, 1, &v));
    Items it;
    it.value(FOR_TYPE_INT4, {6});
    say(rewrite(11, it));
  });
  EXPECT_EQ(r.out, "0;0;0;0;0;0;0;0;0;") << r.err;
  EXPECT_EQ(zt::slurp(d.file("text.dat")), "uno  two  ");
  EXPECT_EQ(zt::slurp(d.file("rel.dat")), " " + zt::le32(6));
}

TEST(Rewrite, ErrorsOnUnitsOfTheWrongKind) {
  zt::TempDir d;
  zt::TempDir input;
  {
    std::FILE* f = std::fopen(input.file("ro.dat").c_str(), "wb");
    std::fwrite("1234", 1, 4, f);
    std::fclose(f);
  }
  const std::string ro = input.file("ro.dat");
  auto r = child(d.file(""), [&] {
    std::int32_t v = 0;
    // One list serves every unformatted REWRITE below, since the helper closes only its own copy.
    Items it;
    it.ref(FOR_TYPE_INT4, &v);
    say(rewrite(20, it));                                     // never opened: 53
    Keys k;
    k.text(13, "seq.dat").text(15, "UNFORMATTED");
    say(zt::open_unit_stmt(21, k));
    say(rewrite(21, it));                                     // sequential: 31
    say(open_direct(22, "fmt.dat", "FORMATTED", 4));
    say(rewrite(22, it));                                     // formatted: 31
    say(open_direct(23, "unf.dat", "UNFORMATTED", 1));
    say(rewrite_text(23, "x"));                               // unformatted: 31
    say(open_direct(24, ro, "UNFORMATTED", 1, [](Keys& k) { k.text(58, "READ"); }));
    // The READ succeeds, so the 47 that follows is about writing and not about a missing record.
    say(read_int(24, 1, &v));
    say(rewrite(24, it));                                     // READONLY: 47
    say(rewrite(23, it));                                     // record 1 before any READ
    // Forced by hand to give REWRITE a record number below 1.
    lub_of(23)->recno = 0;
    say(rewrite(23, it));                                     // 25
    say(rewrite(20, it));                                     // the units are free again
  });
  EXPECT_EQ(r.out, "53;0;31;0;31;0;31;0;0;47;0;25;53;") << r.err;
  EXPECT_EQ(zt::slurp(ro), "1234");
}

// REWRITE (10, '(A)') with a text longer than the record, and REWRITE (11)
// with more items than the record holds: error 66, and the statement's
// bits end with it, the REWRITE mark among them.
TEST(Rewrite, AFailedRewriteLeavesNoMarkOnTheUnit) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    // Prints 0 once the mark is gone. If it stayed set, the next statement on the unit would start
    // with it.
    auto rewriting = [](int unit) {
      std::printf("%d;", (lub_of(unit)->mode_flags & lub_mode::REWRITE_ACTIVE) != 0);
    };
    char buf[5];
    say(open_direct(10, "text.dat", "FORMATTED", 5));
    say(write_text(10, 1, "one"));
    say(read_text(10, 1, buf, 5));
    // 15 characters for a record of 5.
    say(rewrite_text(10, "a text too long"));
    rewriting(10);
    std::int32_t v = 0;
    say(open_direct(11, "unf.dat", "UNFORMATTED", 1));
    say(write_int(11, 1, 5));
    say(read_int(11, 1, &v));
    Items two;
    // Two INTEGER*4 items need 8 bytes, but RECL 1 gives a record of 4.
    two.ref(FOR_TYPE_INT4, &v).ref(FOR_TYPE_INT4, &v);
    say(rewrite(11, two));
    rewriting(11);
  });
  EXPECT_EQ(r.out, "0;0;0;66;0;0;0;0;66;0;") << r.err;
}

TEST(Unlock, OnlyAcquiresAndReleases) {
  zt::TempDir d;
  auto r = child(d.file(""), [&] {
    for_stmt_block blk{};
    say(for_unlock(&blk, 30, kIos));
    say(open_direct(31, "u.dat", "UNFORMATTED", 1));
    say(for_unlock(&blk, 31, kIos));
    say(for_unlock(&blk, -7, kIos));                          // invalid unit: 32
    LUB* u = nullptr;
    // Holds the unit as a statement in progress would, so the UNLOCK finds it busy. The release
    // below must pair with this call.
    lub_get(31, &u, nullptr, FOR_STMT_READ);
    say(for_unlock(&blk, 31, kIos));                          // busy: 40
    lub_release(31, 0);
    // The same block served all four UNLOCKs, and after the busy one it must not refer to a unit
    // it never acquired.
    std::printf("%d;", blk.lub == nullptr);
  });
  EXPECT_EQ(r.out, "0;0;0;32;40;1;") << r.err;
}

}  // namespace
