// Writing out, when a statement starts, the output record (a prompt) that
// another formatted unit on the same file left pending. The writer's record
// goes to a scratch file through the record output layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "for_alloc.h"
#include "for_catalog.h"
#include "for_diags.h"
#include "for_lub.h"
#include "platform/plat_file.h"
#include "support/child.h"

namespace {

// Units 6 (the writer that left a prompt) and 5 (a reader of the same
// console), both formatted and sharing one shared-file record.
class PendingPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test runs in its own process beside the others: its own file.
    std::snprintf(path, sizeof path, "/tmp/zz_lub_flush_prompt.%d.txt", static_cast<int>(getpid()));
    writer = connect(6);
    reader = connect(5);
    std::memset(record, ' ', sizeof record);
    std::memcpy(record + 6, "NAME?", 5);
    writer->buf = record;
    writer->buf_size = 40;
    writer->rec_bytes = 40;
    writer->rectype = FOR_RT_STREAM_LF;
    writer->handle = plat::open_file(path, plat::kGenericWrite, plat::kShareRead | plat::kShareWrite,
                                     plat::kCreateAlways, 0);
    writer->cur = record + 11;
    writer->cc = FOR_CC_FORTRAN;
    writer->mode_flags = lub_mode::PROMPT_PENDING | lub_mode::POSITION_UNKNOWN;
    writer->recno = 4;
    share.out_pending = 1;
    share.pending_lub = writer;
    share.last_writer = writer;
  }
  void TearDown() override {
    if (writer->handle != plat::kInvalidHandle) plat::close_file(writer->handle);
    std::remove(path);
    writer->buf = nullptr;
    lub_delete(6);
    lub_delete(5);
  }
  LUB* connect(std::int32_t unit) {
    LUB* lub = nullptr;
    EXPECT_EQ(lub_get(unit, &lub, nullptr, FOR_STMT_OPEN), 0u);
    lub->status_flags = lub_status::CONNECTED | lub_status::FORMATTED | lub_status::SEQUENTIAL;
    lub->share = &share;
    lub_release(unit, 0);
    return lub;
  }
  for_shared_file share = {};
  std::uint8_t record[48];
  char path[64] = {};
  LUB* writer = nullptr;
  LUB* reader = nullptr;
};

TEST_F(PendingPrompt, ReadOnAnotherUnitWritesThePromptWithoutALineEnd) {
  // WRITE (6,'(A,$)') 'NAME?' then READ (5,*) NAME
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(5, &lub, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(lub, reader);
  EXPECT_EQ(record[5], '$') << "blank control character becomes $";
  EXPECT_EQ(writer->mode_flags & lub_mode::PROMPT_PENDING, 0u);
  EXPECT_EQ(writer->mode_flags & lub_mode::POSITION_UNKNOWN, 0u);
  EXPECT_EQ(writer->recno, 5);
  EXPECT_EQ(share.out_pending, 0);
  lub_release(5, 0);
}

TEST_F(PendingPrompt, PlusControlCharacterBecomesNul) {
  record[5] = '+';
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(5, &lub, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(record[5], 0);
  lub_release(5, 0);
}

TEST_F(PendingPrompt, ControlCharacterIsFoundAfterBufferedRecords) {
  writer->pend_end = record + 16;   // a complete record waits before the prompt
  writer->cur = record + 16 + 11;
  record[16 + 5] = ' ';
  record[5] = 'x';
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(5, &lub, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(record[21], '$');
  EXPECT_EQ(record[5], 'x');
  writer->pend_end = nullptr;
  lub_release(5, 0);
}

TEST_F(PendingPrompt, ListCarriageControlWritesThePromptAsItIs) {
  writer->cc = FOR_CC_LIST;
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(5, &lub, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(record[5], ' ') << "no control character to rewrite";
  EXPECT_EQ(share.out_pending, 0);
  lub_release(5, 0);
  std::FILE* f = std::fopen(path, "rb");
  char text[32] = {};
  const std::size_t n = std::fread(text, 1, sizeof text, f);
  std::fclose(f);
  EXPECT_EQ(std::string(text, n), "      NAME?") << "written without a line end";
}

TEST_F(PendingPrompt, LookingStatementsLeaveThePendingRecord) {
  for (std::int32_t type : {4, 22, 23, 26, 27, 29, 36}) {
    LUB* lub = nullptr;
    ASSERT_EQ(lub_get(5, &lub, nullptr, type), 0u) << type;
    EXPECT_EQ(share.out_pending, 1) << type;
    lub_release(5, 0);
  }
  EXPECT_EQ(writer->recno, 4);
}

TEST_F(PendingPrompt, SequentialWriteContinuesItsOwnPendingRecord) {
  // WRITE (6,'(A,$)') 'A' then WRITE (6,'(A)') 'B'
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(6, &lub, nullptr, FOR_STMT_WRITE_SEQ_FMT), 0u);
  EXPECT_EQ(share.out_pending, 1);
  lub_release(6, 0);
  // Another unit's sequential WRITE does flush it.
  ASSERT_EQ(lub_get(5, &lub, nullptr, FOR_STMT_WRITE_SEQ_FMT), 0u);
  EXPECT_EQ(share.out_pending, 0);
  lub_release(5, 0);
}

TEST_F(PendingPrompt, UnformattedUnitsDoNotFlush) {
  reader->status_flags = lub_status::CONNECTED | lub_status::UNFORMATTED;
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(5, &lub, nullptr, FOR_STMT_READ), 0u);
  EXPECT_EQ(share.out_pending, 1);
  lub_release(5, 0);
}

TEST_F(PendingPrompt, FailedWriteOfThePromptStopsTheStatement) {
  // The writer's file can no longer be written; its own last statement had
  // IOSTAT=, so the failure is returned rather than reported.
  plat::close_file(writer->handle);
  writer->handle = plat::kInvalidHandle;
  writer->status_flags |= lub_status::USER_HANDLES_ERRORS;
  std::uint32_t block[2] = {0, 0};
  LUB* lub = reinterpret_cast<LUB*>(0x1234);
  EXPECT_EQ(lub_get(5, &lub, block, FOR_STMT_READ), 0xC0000026u);
  EXPECT_EQ(lub, nullptr);
  EXPECT_EQ(block[1], 0u) << "the unit was released";
  EXPECT_EQ(for__lub_table[10].busy, 0);
  EXPECT_EQ(writer->recno, 4) << "no record was counted";
  EXPECT_EQ(share.out_pending, 0);
}

TEST_F(PendingPrompt, WalkFlushesWithItsStatementType) {
  LUB* lub = nullptr;
  std::int32_t pos = -1;
  ASSERT_EQ(lub_next(&lub, &pos, FOR_STMT_INQUIRE), 0u);
  EXPECT_EQ(lub, reader);
  EXPECT_EQ(share.out_pending, 1);
  lub_release(5, 0);
  pos = -1;
  ASSERT_EQ(lub_next(&lub, &pos, FOR_STMT_CLOSE), 0u);
  EXPECT_EQ(share.out_pending, 0);
  lub_release(lub->unit, 0);
}

// The failure goes back to the statement (which returns or reports it as
// every lookup failure); the unit is left free and the record pending.
TEST_F(PendingPrompt, UnusedStatementTypeIsAConsistencyCheckFailure) {
  for (std::int32_t type : {5, 11, 18, 0, 39}) {
    LUB* lub = reader;
    for__bug_site = {"none", 0};
    EXPECT_EQ(lub_get(5, &lub, nullptr, type), FOR_S_BUG_CHECK) << type;
    EXPECT_EQ(lub, nullptr) << type;
    EXPECT_STREQ(for__bug_site.module, "for_lub_mgt") << type;
    EXPECT_EQ(for__lub_table[lub_slot_of(5)].busy, 0) << type;
    EXPECT_EQ(share.out_pending, 1) << type;
  }
  // Types 24 and 30 are not checked: they flush.
  LUB* lub = nullptr;
  ASSERT_EQ(lub_get(5, &lub, nullptr, 24), 0u);
  EXPECT_EQ(share.out_pending, 0);
  lub_release(5, 0);
}

}  // namespace
