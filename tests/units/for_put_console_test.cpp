// Output of several units on one console: the line state they share, the
// pending prompt written without a line end, the terminal variant of FORTRAN
// carriage control, and the file-name prompt.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "open_fixture.h"
#include "platform/plat_file.h"
#include "support/child.h"

using zt_units::put_text;

namespace {

LUB* connect(int unit, std::int32_t cc = 0, const char* file = nullptr,
             std::uint32_t mode_bits = 0) {
  LUB* u = nullptr;
  if (lub_get(unit, &u, nullptr, FOR_STMT_OPEN) != 0) std::_Exit(3);
  u->mode_flags |= mode_bits;
  for_open_block b{};
  b.carriagecontrol = cc;
  b.implicit = file == nullptr;
  if (file) {
    b.file = file;
    b.file_len = static_cast<std::int32_t>(std::strlen(file));
  }
  if (open_unit(&b, u) != 0) std::_Exit(4);
  lub_release(unit, 0);
  return u;
}

void close_now(int unit) {
  LUB* u = nullptr;
  if (lub_get(unit, &u, nullptr, FOR_STMT_CLOSE) != 0) std::_Exit(6);
  u->mode_flags |= lub_mode::CLOSING;
  if (for__close_unit(u) != 0) std::_Exit(7);
  lub_delete(unit);
}

void put(LUB* u, const std::string& text) {
  if (put_text(u, text) != 0) std::_Exit(5);
}

// Leaves text as the pending prompt of u, as a formatted WRITE ending in
// "$" or "\" does.
void leave_prompt(LUB* u, const std::string& text) {
  begin_output_record(u);
  std::memset(u->cur, ' ', static_cast<size_t>(u->rec_end - u->cur));
  std::memcpy(u->cur, text.data(), text.size());
  u->cur += text.size();
  u->mode_flags |= lub_mode::PROMPT_PENDING;
  u->share->out_pending = 1;
  u->share->pending_lub = u;
}

TEST(Console, ListOutputAfterAnotherUnitLeftTheLineOpen) {
  // OPEN (10, FILE='CON', CARRIAGECONTROL='FORTRAN'); WRITE (10, '(''$Name? '')')
  // then WRITE (6, *) twice on the implicitly connected console.
  auto r = zt::run_child([] {
    LUB* ten = connect(10, FOR_OPEN_CC_FORTRAN, "CON");
    LUB* six = connect(6);
    if (ten->share != six->share) std::_Exit(8);
    put(ten, "$Name? ");
    put(six, "hello");
    put(six, "world");
    close_now(6);
    close_now(10);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Name? \nhello\r\nworld\r\n");
}

TEST(Console, PendingPromptIsWrittenWithoutLineEndBeforeTheNextStatement) {
  auto r = zt::run_child([] {
    LUB* six = connect(6);
    connect(FOR_UNIT_PRINT);
    leave_prompt(six, "Name? ");
    LUB* print = nullptr;
    if (lub_get(FOR_UNIT_PRINT, &print, nullptr, FOR_STMT_WRITE_SEQ_FMT) != 0) std::_Exit(9);
    lub_release(FOR_UNIT_PRINT, 0);
    put(print, "x");
    close_now(FOR_UNIT_PRINT);
    close_now(6);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Name? x\r\n");
}

TEST(Console, FailedWriteOfAPendingPromptStopsTheOtherStatement) {
  auto r = zt::run_child([] {
    LUB* six = connect(6);
    connect(FOR_UNIT_PRINT);
    leave_prompt(six, "Name? ");
    six->handle = plat::open_file("/dev/null", plat::kGenericRead, plat::kShareRead,
                                  plat::kOpenExisting, 0);
    six->status_flags |= lub_status::USER_HANDLES_ERRORS;
    const std::int32_t recno = six->recno;
    LUB* print = nullptr;
    if (lub_get(FOR_UNIT_PRINT, &print, nullptr, FOR_STMT_WRITE_SEQ_FMT) == 0) std::_Exit(9);
    if (print != nullptr || six->recno != recno || six->share->out_pending) std::_Exit(10);
    std::fprintf(stderr, "%x %u", for__last_error.code, for__last_error.os_error);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "c0000026 5") << "error 38 dispatched for unit 6 with the system error";
}

TEST(Console, TerminalVariantAfterAPromptFlush) {
  // Control-word bit 18: after the flush of a prompt the terminal stands at
  // a new line, so the next record gets no line feed before it.
  auto r = zt::run_child([] {
    LUB* six = connect(6, FOR_OPEN_CC_FORTRAN, nullptr, lub_mode::STANDARD_LAYOUT);
    connect(FOR_UNIT_PRINT);
    leave_prompt(six, " Name?");
    LUB* print = nullptr;
    if (lub_get(FOR_UNIT_PRINT, &print, nullptr, FOR_STMT_WRITE_SEQ_FMT) != 0) std::_Exit(9);
    lub_release(FOR_UNIT_PRINT, 0);
    if (!six->share->term_fresh) std::_Exit(10);
    put(six, " x");
    put(six, " y");
    close_now(FOR_UNIT_PRINT);
    close_now(6);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Name?x\r\ny\r\n");
}

TEST(Console, FortranLineFeedOwedAtClose) {
  auto r = zt::run_child([] {
    LUB* six = connect(6, FOR_OPEN_CC_FORTRAN);
    put(six, " A");
    put(six, " B");
    close_now(6);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "A\r\nB\r\n");
}

class NamePrompt : public zt_units::UnitFiles {};

// OPEN (3, FILE=' ') with NAME_PROMPT; prints the name on standard error.
void open_blank_name(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) std::_Exit(2);
  LUB* u = nullptr;
  if (lub_get(3, &u, nullptr, FOR_STMT_OPEN) != 0) std::_Exit(3);
  u->option_flags |= lub_option::NAME_PROMPT;
  for_open_block b{};
  b.file = " ";
  b.file_len = 1;
  for_cond_t c = open_unit(&b, u);
  if (c != 0) {
    std::fprintf(stderr, "error %u", c & 0xFFFF);
    return;
  }
  std::fprintf(stderr, "%s", u->name);
}

TEST_F(NamePrompt, AsksAgainUntilANonBlankLine) {
  static const char* const args[] = {"prog"};
  auto r = zt::run_child([&] {
    for__name_args = args;
    for__name_arg_count = 1;
    open_blank_name(dir);
  }, "\n   \r\n  answer.dat  \n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 3? ";
  EXPECT_EQ(r.out, prompt + prompt + prompt);
  EXPECT_EQ(r.err.substr(r.err.rfind('/') + 1), "answer.dat");
  EXPECT_TRUE(zt_units::exists(path("answer.dat")));
}

TEST_F(NamePrompt, TakesTheNextCommandLineArgumentFirst) {
  static const char* const args[] = {"prog", "  first.dat "};
  auto r = zt::run_child([&] {
    for__name_args = args;
    for__name_arg_count = 2;
    open_blank_name(dir);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.substr(r.err.rfind('/') + 1), "first.dat");
}

// The number of entries of a directory, . and .. aside.
int entries_in(const std::string& dir) {
  int n = 0;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
    ::closedir(d);
  }
  return n;
}

// A name given as a command-line argument or typed at the prompt: up to
// 256 characters (blanks around it do not count) it is opened; a longer
// one is error 43 and no file is made, never the file its first 256
// characters would name.
TEST_F(NamePrompt, NameLongerThan256CharactersIsError43) {
  const std::string fits = path("") + std::string(256 - path("").size(), 'f');
  const std::string too_long = path("") + std::string(300 - path("").size(), 'x');
  struct Case {
    const char* what;
    std::string argument;   // empty: none, the name is typed
    std::string typed;
    const char* result;     // the name opened, or the error
  } cases[] = {
      {"argument of 256 characters", "  " + fits + " ", "", "f"},
      {"argument of 300 characters", too_long, "", "error 43"},
      {"typed name of 256 characters", "", "  " + fits + "   \r\n", "f"},
      {"typed name after 200 blanks", "", std::string(200, ' ') + fits + "\n", "f"},
      {"typed name of 300 characters", "", too_long + "\r\n", "error 43"},
      {"typed name ending after 256 blanks", "", fits + std::string(256, ' ') + "x\n",
       "error 43"},
  };
  const std::string prompt = "File name missing or blank - please enter file name\r\nUNIT 3? ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* args[] = {"prog", c.argument.c_str()};
    auto r = zt::run_child([&] {
      for__name_args = args;
      for__name_arg_count = c.argument.empty() ? 1 : 2;
      open_blank_name(dir);
    }, c.typed);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.argument.empty() ? prompt : "");
    if (c.result[0] == 'f') {
      EXPECT_EQ(r.err, fits);
      EXPECT_EQ(entries_in(dir), 1);
      ::unlink(fits.c_str());
    } else {
      EXPECT_EQ(r.err, c.result);
      EXPECT_EQ(entries_in(dir), 0);
    }
  }
}

TEST_F(NamePrompt, EndOfInputStopsThePrompt) {
  static const char* const args[] = {"prog"};
  auto r = zt::run_child([&] {
    for__name_args = args;
    for__name_arg_count = 1;
    open_blank_name(dir);
  }, "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "error 24");
}

}  // namespace
