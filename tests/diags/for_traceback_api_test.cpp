// What follows a severe report and where reports go: the terse traceback
// table with routines and lines from DWARF tables and from `.trace`
// records, "Unknown" for a module with neither, the 20-frame limit, the
// verbose blocks and the switches that change the traceback; then the log
// file, FORT0, the display switch, the dump flag and the debugger trap.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "for_entries.h"
#include "for_fmt.h"
#include "for_stmt.h"
#include "support/child.h"
#include "support/items.h"

extern "C" {
// Calls itself depth times and then calls fail, so a depth of 2 leaves three tb_recurse frames on
// the stack.
void tb_recurse(int depth, void (*fail)());
void tb_fault();
// Both line numbers are filled in when tb_recurse runs, so they hold nothing useful until
// learn_lines has been called in the same process.
extern int tb_recurse_line;
extern int tb_fail_line;
void tr_outer(void (*fail)());
void plain_call(void (*fail)());
#if ZZ_HAVE_FORTRAN_MODULE
void tb_module_call(void (*fail)());
#endif
}

namespace {

// Ends just before the file name, which the tests leave open; they compare only this many
// characters.
const std::string kReport = "vidive: severe (61): format/variable-type mismatch, unit 6, file ";
// The process ends with the message number as its exit status, the same 61 that the report shows.
constexpr int kStatus = 61;
const std::string kHeader =
    "Image              PC        Routine            Line        Source             \n";

// WRITE (6, '(F8.3)') 5: an INTEGER item for an F edit descriptor, without
// IOSTAT=, is a severe error.
void severe_write() {
  // The 6 is the length of the format text; the 6 in the call below is the unit.
  for_fmt_text f{6, "(F8.3)"};
  zt::Items it;
  it.value(9, {5u}).end();
  for_stmt_block blk{};
  for_write_seq_fmt(&blk, 6, for_cw::FORMAT_TEXT, it.desc(), it.args(), &f);
  // Should the statement return after all, the child ends with 99, and the tests that expect 61
  // fail instead of passing by accident.
  _exit(99);   // a severe report does not return
}

// WRITE (6, '(I1)') 12: an output conversion error, which is reported and
// continues.
void error_write() {
  // 12 needs two characters and I1 gives it one. The statement returns after the report, so the
  // child goes on and ends with status 0.
  for_fmt_text f{4, "(I1)"};
  zt::Items it;
  it.value(9, {12u}).end();
  for_stmt_block blk{};
  for_write_seq_fmt(&blk, 6, for_cw::FORMAT_TEXT, it.desc(), it.args(), &f);
}

// One table row with the column padding removed, so that the tests can compare plain strings.
struct Row {
  std::string image, pc, routine, line, source;
};

// The report line, then the table: the header and its rows.
struct Terse {
  std::string report;
  std::string header;
  std::vector<Row> rows;
  std::string rest;   // anything that is not a row
};

Terse parse_terse(const std::string& err) {
  Terse t;
  std::istringstream in(err);
  std::string line;
  // getline takes off only the line feed, so the report keeps its carriage return; the access
  // violation test expects that trailing \r.
  std::getline(in, t.report);
  std::getline(in, t.header);
  // Puts back the line feed that getline removed, so the whole line can be compared with kHeader.
  t.header += '\n';
  // Column widths are 17, 8, 17 and 10 with two blanks between them, and the source takes the
  // rest. A row whose columns are out of place does not match and ends up in rest.
  static const std::regex row("(.{17})  ([0-9A-F]{8})  (.{17})  (.{10})  (.*)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) {
      // Lines that are not rows are kept, so a test can prove by an empty rest that nothing else
      // was written.
      t.rest += line + "\n";
      continue;
    }
    // For a field of blanks only, find_last_not_of gives npos and npos + 1 is 0, so the whole
    // string is erased.
    auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    auto ltrim = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
    // The line number is padded on the left and the image and routine on the right, hence the two
    // ways of trimming. The source is taken as it stands.
    t.rows.push_back({trim(m[1]), m[2], trim(m[3]), ltrim(m[4]), m[5]});
  }
  return t;
}

// Picks the frames of one library and keeps their order, innermost first. Frames of the run-time
// library and of the test program vary and would make exact counts impossible.
std::vector<Row> rows_of(const Terse& t, const std::string& image) {
  std::vector<Row> out;
  for (const Row& r : t.rows)
    if (r.image == image) out.push_back(r);
  return out;
}

// The body runs in a child process because a severe report ends the process it happens in. It is a
// plain function pointer, so only lambdas without captures can be passed.
zt::ChildResult run(void (*body)(), const std::vector<std::string>& env = {}) {
  return zt::run_child(body, "", env);
}

class Traceback : public ::testing::Test {
 protected:
  // Skipping in SetUp keeps the test body from running at all. The ReportOutput tests use no
  // fixture, as they do not depend on the table.
  void SetUp() override {
    if (!ZZ_HAVE_STACK_WALK) GTEST_SKIP() << "built without the stack walker";
  }
};

// The lines of the calls in frames.cpp, as its routines record them.
void learn_lines() {
  // A depth of 1 runs both the recursive call and the call of fail, so both line variables are
  // set. This has to happen in the test's own process, since values stored in a child do not come
  // back.
  tb_recurse(1, [] {});
}

TEST_F(Traceback, SevereIoErrorShowsTheTerseTableWithDwarfLines) {
  if (!ZZ_HAVE_DWARF) GTEST_SKIP() << "built without the DWARF reader";
  learn_lines();
  // The failing write happens below three tb_recurse frames: depths 2, 1 and 0.
  auto r = run([] { tb_recurse(2, severe_write); });
  ASSERT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, kStatus);
  const Terse t = parse_terse(r.err);
  EXPECT_EQ(t.report.substr(0, kReport.size()), kReport);
  EXPECT_EQ(t.header, kHeader);
  EXPECT_EQ(t.rest, "");
  const std::vector<Row> frames = rows_of(t, "libtb_frames.so");
  // An assertion, because the checks below index the first three frames.
  ASSERT_EQ(frames.size(), 3u) << r.err;
  // Innermost first: the call of the failing statement, then two recursive
  // calls.
  EXPECT_EQ(frames[0].line, std::to_string(tb_fail_line));
  EXPECT_EQ(frames[1].line, std::to_string(tb_recurse_line));
  EXPECT_EQ(frames[2].line, std::to_string(tb_recurse_line));
  for (const Row& f : frames) {
    EXPECT_EQ(f.routine, "tb_recurse");
    EXPECT_EQ(f.source, "frames.cpp");
  }
  // The innermost frames belong to the run-time library that found the error, so the table starts
  // there and not at the caller.
  EXPECT_EQ(t.rows.front().image, "libzozidor.so");
}

// The line of the source file that holds the marker.
int line_of(const char* path, const std::string& marker) {
  // Lines count from 1, and the first line with the marker wins. A missing marker or an unreadable
  // file gives 0, which matches no real line.
  std::ifstream in(path);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (line.find(marker) != std::string::npos) return n;
  return 0;
}

// A fault is reported from its signal handler, where the heap is not to be
// trusted; the frames are named all the same, from the faulting store on.
TEST_F(Traceback, AccessViolationNamesTheRoutinesAndLines) {
  if (!ZZ_HAVE_DWARF) GTEST_SKIP() << "built without the DWARF reader";
#ifdef ZZ_SANITIZED
  // The lines of a report made in a signal handler are looked up by a copy
  // of the process, which under the sanitizers' run-time does not bring
  // them back; the report and its frames are checked there by
  // ProgramExceptions.AccessViolationReportsWithATracebackFromTheFault.
  GTEST_SKIP() << "the looking-up copy of the process does not run under the sanitizers";
#endif
  learn_lines();
  auto r = run([] { tb_recurse(1, tb_fault); });
  ASSERT_TRUE(r.exited()) << r.signal;
  // 0x9D is 157, the number that also appears in the report line.
  EXPECT_EQ(r.status, 0x9D);
  const Terse t = parse_terse(r.err);
  EXPECT_EQ(t.report, "vidive: severe (157): Program Exception - access violation\r");
  EXPECT_EQ(t.header, kHeader);
  const std::vector<Row> frames = rows_of(t, "libtb_frames.so");
  // tb_fault itself and the tb_recurse frames of depths 0 and 1.
  ASSERT_EQ(frames.size(), 3u) << r.err;
  EXPECT_EQ(frames[0].routine, "tb_fault") << r.err;
  // The expected line is looked up in the source by its marker, so edits to frames.cpp do not
  // break the test as long as the marker stays on the line of the store.
  EXPECT_EQ(frames[0].line, std::to_string(line_of(ZZ_SOURCE_DIR "/tests/diags/traceback/frames.cpp",
                                                   "tb_fault: the faulting store")));
  EXPECT_EQ(frames[1].line, std::to_string(tb_fail_line));
  EXPECT_EQ(frames[2].line, std::to_string(tb_recurse_line));
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].routine, "tb_recurse");
  for (const Row& f : frames) EXPECT_EQ(f.source, "frames.cpp");
}

#if ZZ_HAVE_FORTRAN_MODULE
// A module procedure of a Fortran program built with -g.
TEST_F(Traceback, FortranModuleProcedureIsNamedWithItsLine) {
  if (!ZZ_HAVE_DWARF) GTEST_SKIP() << "built without the DWARF reader";
  // No learn_lines is needed here, because the expected line comes from the marker in the Fortran
  // source.
  auto r = run([] { tb_module_call(severe_write); });
  EXPECT_EQ(r.status, kStatus);
  const std::vector<Row> frames = rows_of(parse_terse(r.err), "libtb_fortran.so");
  ASSERT_EQ(frames.size(), 1u) << r.err;
  EXPECT_EQ(frames[0].routine, "tb_module_call");
  EXPECT_EQ(frames[0].source, "module_call.f90");
  const int line =
      line_of(ZZ_SOURCE_DIR "/tests/diags/traceback/module_call.f90", "the traceback's line");
  EXPECT_EQ(frames[0].line, std::to_string(line));
}
#endif

TEST_F(Traceback, TraceSectionGivesRoutineSourceAndLine) {
  auto r = run([] { tr_outer(severe_write); });
  ASSERT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, kStatus);
  const Terse t = parse_terse(r.err);
  const std::vector<Row> frames = rows_of(t, "libtb_traced.so");
  // The innermost frame comes first, so TR_INNER stands before the TR_OUTER that was called by the
  // test.
  ASSERT_EQ(frames.size(), 2u) << r.err;
  EXPECT_EQ(frames[0].routine, "TR_INNER");
  EXPECT_EQ(frames[0].line, "1061");
  EXPECT_EQ(frames[0].source, "tr_inner.f90");
  EXPECT_EQ(frames[1].routine, "TR_OUTER");
  EXPECT_EQ(frames[1].line, "111");
  EXPECT_EQ(frames[1].source, "tr_outer.f90");
}

// The row is still written with its image and PC; only the three columns that need tables fall
// back to Unknown.
TEST_F(Traceback, ModuleWithoutTablesShowsUnknown) {
  auto r = run([] { plain_call(severe_write); });
  ASSERT_TRUE(r.exited()) << r.signal;
  const Terse t = parse_terse(r.err);
  const std::vector<Row> frames = rows_of(t, "libtb_plain.so");
  ASSERT_EQ(frames.size(), 1u) << r.err;
  EXPECT_EQ(frames[0].routine, "Unknown");
  EXPECT_EQ(frames[0].line, "Unknown");
  EXPECT_EQ(frames[0].source, "Unknown");
  EXPECT_EQ(t.rest, "");
}

TEST_F(Traceback, DeepStackShowsExactlyTwentyFrames) {
  // A depth of 40 gives 41 tb_recurse frames alone, more than twice the limit.
  auto r = run([] { tb_recurse(40, severe_write); });
  ASSERT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, kStatus);
  const Terse t = parse_terse(r.err);
  EXPECT_EQ(t.header, kHeader);
  // Counts the rows of every image, as the limit holds for the whole table and includes the
  // run-time library's own frames.
  EXPECT_EQ(t.rows.size(), 20u) << r.err;
  EXPECT_EQ(t.rest, "");
}

TEST_F(Traceback, FullSourceSpecShowsThePath) {
  if (!ZZ_HAVE_DWARF) GTEST_SKIP() << "built without the DWARF reader";
  auto r = run([] { tb_recurse(0, severe_write); }, {"FOR_FULL_SRC_FILE_SPEC=yes"});
  const std::vector<Row> frames = rows_of(parse_terse(r.err), "libtb_frames.so");
  ASSERT_EQ(frames.size(), 1u) << r.err;
  // Without the switch the same column holds only frames.cpp, as the DWARF test above expects.
  EXPECT_EQ(frames[0].source, std::string(ZZ_SOURCE_DIR) + "/tests/diags/traceback/frames.cpp");
}

TEST(ReportOutput, DisableStackTraceLeavesTheReportAlone) {
  auto r = run([] { tb_recurse(1, severe_write); }, {"FOR_DISABLE_STACK_TRACE=T"});
  EXPECT_EQ(r.status, kStatus);
  EXPECT_EQ(r.err.substr(0, kReport.size()), kReport);
  // The first line feed is also the last byte, so there is exactly one line. Empty output would
  // satisfy this too, as both sides would then be the largest size_t, but the comparison above
  // rules that out.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(ReportOutput, ReportThatContinuesHasNoTraceback) {
  auto r = run([] { tb_recurse(1, error_write); });
  // Status 0 shows that the child ran on to its normal end after the error.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.substr(0, 20), "vidive: error (63): ");
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST_F(Traceback, VerboseModeWritesOneBlockPerFrame) {
  if (!ZZ_HAVE_DWARF) GTEST_SKIP() << "built without the DWARF reader";
  // A depth of 30 goes well past the 20 rows of the terse table and is meant to fill the report
  // buffer.
  auto r = run([] { tb_recurse(30, severe_write); }, {"FOR_ENABLE_VERBOSE_STACK_TRACE=1"});
  ASSERT_TRUE(r.exited()) << r.signal;
  EXPECT_EQ(r.status, kStatus);
  // The report line ends in CR LF and the verbose text uses bare line feeds, so the first CR LF
  // marks where the blocks begin.
  const std::size_t eol = r.err.find("\r\n");
  ASSERT_NE(eol, std::string::npos);
  const std::string body = r.err.substr(eol + 2);
  const std::string intro = "\n\nTraceback symbolic or hex stack dump follows:\n\n";
  ASSERT_EQ(body.substr(0, intro.size()), intro);
  // Describes a whole block, blank lines included, so that any change of layout leaves text over
  // in rest.
  static const std::regex block(
      "\n\n--------- Frame # ([0-9]+) ---------------------------------------\n"
      "Image:          (.*)\nRoutine name:   (.*)\nSource file:    (.*)\nLine number:    (.*)\n\n"
      "Info from StackFrame is:\n\n"
      "PC.Offset:      [0-9A-F]{8}  PC.Segment:      0000  PC.Mode:      AddrModeFlat\n"
      "Return.Offset:  [0-9A-F]{8}  Return.Segment:  0000  Return.Mode:  AddrModeFlat\n"
      "Frame.Offset:   [0-9A-F]{8}  Frame.Segment:   0000  Frame.Mode:   AddrModeFlat\n"
      "Stack.Offset:   [0-9A-F]{8}  Stack.Segment:   0000  Stack.Mode:   AddrModeFlat\n"
      "Params\\[0\\]:      [0-9A-F]{8}  Params\\[1\\]:   [0-9A-F]{8}  Params\\[2\\]:   [0-9A-F]{8}  "
      "Params\\[3\\]:   [0-9A-F]{8}\n");
  std::string rest = body.substr(intro.size());
  unsigned n = 0, recursions = 0;
  std::smatch m;
  // match_continuous ties each match to the start of rest. Without it the search would skip over
  // malformed text and hide it.
  while (std::regex_search(rest, m, block, std::regex_constants::match_continuous)) {
    EXPECT_EQ(m[1], std::to_string(n));
    if (m[3] == "tb_recurse") {
      ++recursions;
      // Verbose blocks show the full source path although FOR_FULL_SRC_FILE_SPEC is not set.
      EXPECT_EQ(m[4], std::string(ZZ_SOURCE_DIR) + "/tests/diags/traceback/frames.cpp");
      // 16 is the length of /libtb_frames.so, so only the end of the image path is compared.
      EXPECT_EQ(m[2].str().substr(m[2].str().size() - 16), "/libtb_frames.so");
    }
    ++n;
    // The match refers into rest, so everything needed from it has to be read before this
    // assignment replaces the string.
    rest = m.suffix();
  }
  EXPECT_TRUE(rest.empty()) << rest.substr(0, 400);
  // No 20-frame limit: the blocks go on until the next one would not fit
  // in the 16384-byte report buffer.
  EXPECT_GT(n, 20u);
  // Makes sure that the checks inside the loop really ran on frames of tb_recurse.
  EXPECT_GT(recursions, 5u);
  EXPECT_LE(r.err.size(), 16383u);
  // Together with the line above, this puts the output between 15159 and 16383 bytes: the buffer
  // was nearly full when the blocks stopped.
  EXPECT_GT(r.err.size() + 525 + 700, 16383u);
}

// ---- Where reports go -------------------------------------------------------------

std::string temp_path(const char* name) {
  // The process id keeps the files of test runs going on at the same time apart.
  return std::string(ZZ_BINARY_DIR) + "/tb_" + name + "_" + std::to_string(getpid());
}

// Binary mode keeps the CR LF of the reports as written. A file that cannot be opened reads as
// empty.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ReportOutput, LogFileAppendsAcrossRunsWithDisplayDisabled) {
  const std::string log = temp_path("log");
  // Reports are appended, so a file left by an earlier run would spoil the comparison.
  std::remove(log.c_str());
  const std::vector<std::string> env = {"FOR_DIAGNOSTIC_LOG_FILE=" + log,
                                        "FOR_DISABLE_DIAGNOSTIC_DISPLAY=1",
                                        "FOR_DISABLE_STACK_TRACE=1"};
  auto first = run(severe_write, env);
  auto second = run(severe_write, env);
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(first.status, kStatus);
  const std::string text = file_text(log);
  // If the log has no line feed, npos + 1 is 0 and the line comes out empty, which makes the next
  // check fail.
  const std::string line = text.substr(0, text.find('\n') + 1);
  EXPECT_EQ(line.substr(0, kReport.size()), kReport);
  // Two equal lines and nothing more show both that the second run appended and that no traceback
  // was written.
  EXPECT_EQ(text, line + line);
  std::remove(log.c_str());
}

TEST(ReportOutput, LogFileAndConsoleBothGetTheReport) {
  const std::string log = temp_path("log2");
  std::remove(log.c_str());
  auto r = run(error_write, {"FOR_DIAGNOSTIC_LOG_FILE=" + log});
  EXPECT_EQ(r.err.substr(0, 20), "vidive: error (63): ");
  // The log must hold the very bytes that went to standard error.
  EXPECT_EQ(file_text(log), r.err);
  std::remove(log.c_str());
  // A log file that cannot be opened is passed over.
  auto bad = run(error_write, {"FOR_DIAGNOSTIC_LOG_FILE=/nonexistent/dir/log"});
  // The console report stays the same, with no extra complaint about the log file.
  EXPECT_EQ(bad.err, r.err);
}

TEST(ReportOutput, Fort0TakesStandardErrorInAppendMode) {
  const std::string path = temp_path("fort0");
  { std::ofstream(path) << "earlier\n"; }
  auto r = run(severe_write, {"FORT0=" + path, "FOR_DISABLE_STACK_TRACE=1"});
  EXPECT_EQ(r.status, kStatus);
  // Standard error of the child now leads to the file, so nothing arrives on the original one.
  EXPECT_EQ(r.err, "");
  const std::string text = file_text(path);
  // The 8 bytes written beforehand are still at the front, so the file was not truncated; the
  // report follows directly after them.
  EXPECT_EQ(text.substr(0, 8), "earlier\n");
  EXPECT_EQ(text.substr(8, kReport.size()), kReport);
  std::remove(path.c_str());
}

// Keeps the aborting cases from leaving core files behind. It is called inside the child, so the
// test program's own limit is unchanged.
void no_core() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

// The cases show that a value starting with y in either case turns the dump on, and that
// f77_dump_flag, when set, decides alone: with n there, the y in varnelfort_dump_flag has no
// effect.
TEST(ReportOutput, DumpFlagEndsByAbort) {
  struct Case {
    const char* what;
    std::vector<std::string> env;
    bool aborts;
  };
  const Case cases[] = {
      {"f77_dump_flag y", {"f77_dump_flag=y"}, true},
      {"varnelfort_dump_flag Y", {"varnelfort_dump_flag=Yes"}, true},
      {"only the first flag set counts", {"f77_dump_flag=n", "varnelfort_dump_flag=y"}, false},
      {"T is not Y", {"f77_dump_flag=T"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = c.env;
    env.push_back("FOR_DISABLE_STACK_TRACE=1");
    auto r = run([] { no_core(); severe_write(); }, env);
    // The report is written in every case, also when the process then ends by abort.
    EXPECT_EQ(r.err.substr(0, kReport.size()), kReport) << c.what;
    if (c.aborts)
      EXPECT_EQ(r.signal, SIGABRT) << c.what;
    else
      EXPECT_EQ(r.status, kStatus) << c.what;
  }
}

TEST(ReportOutput, DebuggerSwitchesDoNothingWithoutADebugger) {
  auto r = run(severe_write, {"FOR__IS_DEBUGGER_PRESENT=1", "FOR_GENERATE_DEBUG_EXCEPTION=1",
                              "FOR_DISABLE_STACK_TRACE=1"});
  EXPECT_TRUE(r.exited());
  // An unhandled trap would kill the child by signal; the usual status shows that none was raised.
  EXPECT_EQ(r.status, kStatus);
}

// Runs severe_write in a process traced by its parent and returns the
// signals the tracer saw it stop with, in order, ending with its exit.
std::string stops_under_tracer(const char* variable) {
  // Calls zt::run_child directly because the lambda captures variable and so cannot become the
  // function pointer that run takes. The tracer is itself a child, which forks the process to be
  // traced.
  auto r = zt::run_child([variable] {
    const pid_t pid = fork();
    if (pid == 0) {
      // Must come before the statement that fails, so that the trap stops the process and is seen
      // by the parent.
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      setenv(variable, "1", 1);
      setenv("FOR_DISABLE_STACK_TRACE", "1", 1);
      // Does not return, so the traced process never reaches the tracer's loop below.
      severe_write();
    }
    std::string seen;
    for (;;) {
      int st = 0;
      if (waitpid(pid, &st, 0) != pid) break;
      if (WIFEXITED(st)) { seen += "exit " + std::to_string(WEXITSTATUS(st)); break; }
      // Neither exited nor stopped means killed by a signal. The text then lacks its exit part and
      // the test fails.
      if (!WIFSTOPPED(st)) break;
      const int sig = WSTOPSIG(st);
      seen += (sig == SIGTRAP ? std::string("trap ") : std::to_string(sig) + " ");
      // The trap is swallowed, because delivering it would kill the process by default. Other
      // signals are passed on, so they act as they would without a tracer.
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(sig == SIGTRAP ? 0 : sig));
    }
    // Standard output carries the result out of the child process; the caller reads it back as
    // r.out.
    std::printf("%s", seen.c_str());
  });
  return r.out;
}

TEST(ReportOutput, DebuggerGetsTheTrapWhenAttached) {
  // Exactly one trap, after which the process carries on to its usual status 61.
  EXPECT_EQ(stops_under_tracer("FOR__IS_DEBUGGER_PRESENT"), "trap exit 61");
  EXPECT_EQ(stops_under_tracer("FOR_GENERATE_DEBUG_EXCEPTION"), "trap exit 61");
}

}  // namespace
