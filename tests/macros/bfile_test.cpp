// Tests of the buffered sequential file layer: the open modes and their
// statuses, reading across buffer boundaries and at the end, writing with a
// failing buffer write, and the two closes.
#include <memory>

#include "host/dos/faultdos.h"
#include "macros/bfile.h"
#include "macro_env.h"

namespace {

using host::DosCall;
using macros::Fcb;

// Opens, reads, writes and closes small files through an Fcb block and checks the status, the
// block's fields and the bytes on disk. Reading and plain closing go through fcbopn, readb and
// fcbclo; writing goes through fcbopn, writeb and fcbclw, which adds the byte 26. Failures are
// made by a FaultDos wrapped round the real DOS layer.
class BFile : public qdtest::MacroEnv {
 protected:
  bool wants_messages() const override { return true; }
  // Byte i is (i * 7 + 3) mod 256, so the data starts 3, 10, 17 and neighbours always differ: a
  // byte lost or doubled at a buffer boundary shows up in the comparison. The values repeat every
  // 256 bytes.
  std::vector<uint8_t> pattern(int n) const {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + 3) & 0xFF);
    return v;
  }
};

// A blank-padded 80-character name field in a buffer of exactly 80 bytes,
// so a write past the field would be caught.
std::unique_ptr<char[]> field80(const std::string& name) {
  std::unique_ptr<char[]> f(new char[80]);
  for (int i = 0; i < 80; ++i) f[i] = i < static_cast<int>(name.size()) ? name[i] : ' ';
  return f;
}

// One fcbopn call: the state before it, the status expected and what is left behind. content_kept
// is looked at only when exists_after is true.
struct OpenCase {
  const char* label;
  bool exists;
  int mode;
  int status;
  bool open;        // handle valid afterwards
  bool exists_after;
  bool content_kept;
};

// The status alone does not tell whether the file is open. 40 comes with no handle in mode 0 but
// with a valid one in mode 2, and 30 comes with no handle in mode 1 but with a new file in mode 3.
// That is why handle and status are separate columns.
const OpenCase kOpenCases[] = {
    {"create new, missing", false, 0, 0, true, true, false},
    {"create new, exists", true, 0, 40, false, true, true},
    {"read, missing", false, 1, 30, false, false, false},
    {"read, exists", true, 1, 0, true, true, true},
    {"write, missing", false, 2, 0, true, true, false},
    {"write, exists (replaced)", true, 2, 40, true, true, false},
    {"read/write, missing (created)", false, 3, 30, true, true, false},
    {"read/write, exists", true, 3, 0, true, true, true},
};

TEST_F(BFile, OpenModesAndStatuses) {
  for (const OpenCase& c : kOpenCases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    std::filesystem::remove(path_of("T.DAT"));
    if (c.exists) write_file("T.DAT", old);
    auto name = field80("T.DAT");
    uint8_t buf[16];
    Fcb fcb;
    // No case expects -99, so a status that fcbopn leaves unset fails the test.
    int status = -99;
    macros::fcbopn(name.get(), fcb, buf, 16, c.mode, 2, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(fcb.handle >= 0, c.open);
    EXPECT_EQ(file_exists("T.DAT"), c.exists_after);
    if (c.open) {
      EXPECT_EQ(fcb.buffer, buf);
      EXPECT_EQ(fcb.size, 16);
      // Positions in the buffer count from 1, so 1 with bytes at 0 means that nothing has been
      // read or stored yet.
      EXPECT_EQ(fcb.next, 1);
      EXPECT_EQ(fcb.bytes, 0);
      EXPECT_EQ(fcb.offset, 0);
      EXPECT_EQ(macros::fcbclo(fcb), 0);
      EXPECT_EQ(fcb.handle, -1);
    }
    if (c.exists_after) {
      EXPECT_EQ(read_file("T.DAT") == old, c.content_kept);
    }
    // The caller's field is left as it was: blank after the name.
    EXPECT_EQ(std::string(name.get(), 80), std::string("T.DAT") + std::string(75, ' '));
  }
}

TEST_F(BFile, BadModeAndEmptyName) {
  uint8_t buf[16];
  // -1 and 4 lie just outside the valid modes 0 to 3. The handle is set to 7 beforehand, so the -1
  // checked below must have been stored by the refused call.
  for (int mode : {-1, 4, 50}) {
    Fcb fcb;
    fcb.handle = 7;
    int status = 0;
    macros::fcbopn("T.DAT", fcb, buf, 16, mode, 2, status);
    EXPECT_EQ(status, 50) << mode;
    EXPECT_EQ(fcb.handle, -1);
  }
  auto blank = field80("");
  Fcb fcb;
  int status = 0;
  // Mode 2 would create a missing file, so the 10 comes from the blank name and not from the mode.
  macros::fcbopn(blank.get(), fcb, buf, 16, 2, 0x31, status);
  EXPECT_EQ(status, 10);
  EXPECT_EQ(fcb.handle, -1);
}

TEST_F(BFile, NameFillingTheWholeFieldIsReadWithinIt) {
  // 80 characters, no blank, no NUL: the name must be taken from the field
  // alone (the sanitizer catches a look past it).
  std::string longname(80, 'A');
  auto name = field80(longname);
  uint8_t buf[16];
  Fcb fcb;
  int status = 0;
  macros::fcbopn(name.get(), fcb, buf, 16, 1, 0x20, status);
  EXPECT_EQ(status, 30);
  EXPECT_EQ(fcb.handle, -1);
}

// One DOS call made to fail during fcbopn. skip is the number of calls of that kind let through
// first.
struct FaultCase {
  const char* label;
  bool exists;
  int mode;
  DosCall call;
  int error;
  int skip;
  int status;
};

// Creating a file takes an Open that finds nothing, a Create, a Close and a second Open. The
// reopen case therefore skips one Open to hit the second. A failure on the creating path gives 20,
// a refused Open for reading gives 30.
const FaultCase kFaultCases[] = {
    {"create fails", false, 0, DosCall::Create, host::kErrAccessDenied, 0, 20},
    {"create fails when replacing", true, 2, DosCall::Create, host::kErrAccessDenied, 0, 20},
    {"reopen after create fails", false, 2, DosCall::Open, host::kErrAccessDenied, 1, 20},
    {"close after create fails", false, 3, DosCall::Close, host::kErrInvalidHandle, 0, 20},
    {"open refused on read", true, 1, DosCall::Open, host::kErrSharingViolation, 0, 30},
};

TEST_F(BFile, FailingDosCalls) {
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(path_of("T.DAT"));
    if (c.exists) write_file("T.DAT", {'x'});
    host::FaultDos fault(host::real_dos());
    host::set_dos(&fault);
    fault.fail(c.call, c.error, c.skip, 1);
    uint8_t buf[16];
    Fcb fcb;
    int status = 0;
    macros::fcbopn("T.DAT", fcb, buf, 16, c.mode, 2, status);
    // The fault object is local to this pass, so it must be taken out before it goes out of scope.
    host::set_dos(nullptr);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(fcb.handle, -1);
  }
}

TEST_F(BFile, TooManyOpenFilesShowsMessage2048) {
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  // The very first Open is refused for lack of handles. Even in mode 2 this must not be taken for
  // a missing file, which would lead to a Create.
  fault.fail(DosCall::Open, host::kErrTooManyOpen, 0, 1);
  push({'x', 's'});  // 'x' answers the message, 's' must stay
  uint8_t buf[16];
  Fcb fcb;
  int status = 0;
  macros::fcbopn("T.DAT", fcb, buf, 16, 2, 0x31, status);
  host::set_dos(nullptr);
  EXPECT_NE(status, 0);
  EXPECT_EQ(fcb.handle, -1);
  EXPECT_FALSE(file_exists("T.DAT"));  // no create after the refusal
  EXPECT_EQ(host::kb_read(), 's');
}

TEST_F(BFile, ReadAcrossBufferBoundariesAndAtEnd) {
  struct Case {
    int file_bytes, buffer, chunk;
  };
  // 1300/512/7 splits a chunk: 73 chunks use 511 bytes, so the next takes one byte from the first
  // buffer and six from the second. It also leaves 5 bytes after 185 chunks. 1024/512/1 ends
  // exactly on a buffer boundary, and the empty file is at its end on the first read.
  const Case cases[] = {{1300, 512, 7}, {1024, 512, 1}, {10, 4, 3}, {5, 512, 5}, {0, 16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file_bytes << "/" << c.buffer << "/" << c.chunk);
    const std::vector<uint8_t> data = pattern(c.file_bytes);
    write_file("R.DAT", data);
    std::vector<uint8_t> buf(static_cast<size_t>(c.buffer));
    Fcb fcb;
    int status = 0;
    macros::fcbopn("R.DAT", fcb, buf.data(), c.buffer, 1, 0x20, status);
    ASSERT_EQ(status, 0);
    std::vector<uint8_t> got;
    int whole = c.file_bytes / c.chunk;
    for (int i = 0; i < whole; ++i) {
      // Holds the largest chunk in the table; a case with a chunk above 16 needs a larger array.
      uint8_t part[16];
      macros::readb(fcb, part, c.chunk, status);
      ASSERT_EQ(status, 0) << "chunk " << i;
      got.insert(got.end(), part, part + c.chunk);
    }
    // What is left is shorter than a chunk: that read meets the end.
    for (int i = whole * c.chunk; i < c.file_bytes; ++i) {
      uint8_t b = 0;
      macros::readb(fcb, &b, 1, status);
      ASSERT_EQ(status, 0);
      got.push_back(b);
    }
    EXPECT_EQ(got, data);
    uint8_t b = 0;
    macros::readb(fcb, &b, 1, status);
    EXPECT_EQ(status, -1);
    macros::readb(fcb, &b, 1, status);  // and stays at the end
    EXPECT_EQ(status, -1);
    EXPECT_EQ(macros::fcbclo(fcb), 0);
  }
}

TEST_F(BFile, OffsetIsThatOfTheBuffersFirstByte) {
  write_file("R.DAT", pattern(1100));
  uint8_t buf[512];
  Fcb fcb;
  int status = 0;
  macros::fcbopn("R.DAT", fcb, buf, 512, 1, 0x20, status);
  uint8_t b;
  macros::readb(fcb, &b, 1, status);
  EXPECT_EQ(fcb.offset, 0);
  EXPECT_EQ(fcb.bytes, 512);
  // With the byte read above this makes 513 reads, so the last one takes byte 512 of the file and
  // forces the second buffer in.
  for (int i = 0; i < 512; ++i) macros::readb(fcb, &b, 1, status);
  EXPECT_EQ(fcb.offset, 512);
  EXPECT_EQ(b, pattern(1100)[512]);
  (void)macros::fcbclo(fcb);
}

TEST_F(BFile, ReadErrorAndClosedHandleEndWithMinusOne) {
  write_file("R.DAT", pattern(600));
  uint8_t buf[512];
  Fcb fcb;
  int status = 0;
  macros::fcbopn("R.DAT", fcb, buf, 512, 1, 0x20, status);
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  // The first Read fills the buffer with bytes 0 to 511 and succeeds. The failure is reported to
  // the request for the next byte, not to the one that used up the first buffer.
  fault.fail(DosCall::Read, host::kErrGeneralFailure, 1, 1);  // the second buffer
  std::vector<uint8_t> first(512);
  macros::readb(fcb, first.data(), 512, status);
  EXPECT_EQ(status, 0);
  uint8_t b;
  macros::readb(fcb, &b, 1, status);
  EXPECT_EQ(status, -1);
  host::set_dos(nullptr);
  (void)macros::fcbclo(fcb);
  // The fault is gone by now, so this -1 comes from the closed block. End of file, a read error
  // and a closed block all give the same status.
  macros::readb(fcb, &b, 1, status);
  EXPECT_EQ(status, -1);
}

TEST_F(BFile, ShortReadsAreUsedAsTheyCome) {
  const std::vector<uint8_t> data = pattern(40);
  write_file("R.DAT", data);
  uint8_t buf[32];
  Fcb fcb;
  int status = 0;
  macros::fcbopn("R.DAT", fcb, buf, 32, 1, 0x20, status);
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  // Every Read returns at most 5 bytes, so the 40 bytes need at least eight of them. A short Read
  // must not be taken for the end of the file.
  fault.short_transfer(DosCall::Read, 5, 0, -1);
  std::vector<uint8_t> got(40);
  macros::readb(fcb, got.data(), 40, status);
  host::set_dos(nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(got, data);
  (void)macros::fcbclo(fcb);
}

TEST_F(BFile, WriteAndCloseAppendExactlyOne26) {
  // The sizes sit around the 512-byte buffer: after 511 bytes the closing 26 just fits, after 512
  // the full buffer must go out before it can be stored. With 0 the file holds the 26 alone.
  for (int n : {0, 1, 511, 512, 513, 1500}) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> data = pattern(n);
    std::vector<uint8_t> buf(512);
    Fcb fcb;
    int status = -1;
    macros::fcbopn("W.DAT", fcb, buf.data(), 512, 2, 0x31, status);
    // 40 is the normal answer once an earlier pass has left W.DAT behind.
    ASSERT_TRUE(status == 0 || status == 40);
    if (n > 0) {
      macros::writeb(fcb, data.data(), n, status);
      EXPECT_EQ(status, 0);
    }
    macros::fcbclw(fcb, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fcb.handle, -1);
    std::vector<uint8_t> want = data;
    want.push_back(26);
    EXPECT_EQ(read_file("W.DAT"), want);
  }
}

TEST_F(BFile, FailedBufferWriteReturnsToPositionOne) {
  // The buffer is exactly 512 bytes on the heap: a byte stored past it
  // would be caught by the sanitizer.
  std::vector<uint8_t> buf(512);
  Fcb fcb;
  int status = 0;
  macros::fcbopn("W.DAT", fcb, buf.data(), 512, 2, 0x31, status);
  const std::vector<uint8_t> data = pattern(512);
  macros::writeb(fcb, data.data(), 512, status);
  ASSERT_EQ(status, 0);
  // A full buffer is not written at once: next stands one past its end until another byte needs
  // room.
  EXPECT_EQ(fcb.next, 513);

  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  fault.fail(DosCall::Write, host::kErrWriteProtect, 0, 1);
  uint8_t more = 'z';
  // This one byte forces the full buffer out, and that write fails. Position 1 afterwards keeps
  // later bytes inside the buffer.
  macros::writeb(fcb, &more, 1, status);
  EXPECT_EQ(status, 10);
  EXPECT_EQ(fcb.next, 1);

  // A failure right at the closing byte: position 1 again, status 1.
  macros::writeb(fcb, data.data(), 512, status);
  ASSERT_EQ(status, 0);
  // The first fault was good for one call only, so it is set again. The 512 bytes just stored fill
  // the buffer, and the closing 26 then needs the write that fails.
  fault.fail(DosCall::Write, host::kErrWriteProtect, 0, 1);
  macros::fcbclw(fcb, status);
  host::set_dos(nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fcb.next, 1);
  EXPECT_EQ(fcb.handle, -1);
}

TEST_F(BFile, ShortBufferWriteIsAFailure) {
  std::vector<uint8_t> buf(16);
  Fcb fcb;
  int status = 0;
  macros::fcbopn("W.DAT", fcb, buf.data(), 16, 2, 0x31, status);
  host::FaultDos fault(host::real_dos());
  host::set_dos(&fault);
  fault.short_transfer(DosCall::Write, 10, 0, 1);
  const std::vector<uint8_t> data = pattern(17);
  // The 17th byte forces out the 16 in the buffer, of which only 10 are taken. The status 10 below
  // is the write failure code, as in the test above, not that byte count.
  macros::writeb(fcb, data.data(), 17, status);
  host::set_dos(nullptr);
  EXPECT_EQ(status, 10);
  (void)macros::fcbclo(fcb);
}

TEST_F(BFile, CloseForWritingReportsFailures) {
  struct Case {
    const char* label;
    DosCall call;
  };
  for (const Case& c : {Case{"last write", DosCall::Write}, Case{"close", DosCall::Close}}) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> buf(64);
    Fcb fcb;
    int status = 0;
    macros::fcbopn("W.DAT", fcb, buf.data(), 64, 2, 0x31, status);
    const std::vector<uint8_t> data = pattern(10);
    macros::writeb(fcb, data.data(), 10, status);
    // The 10 bytes fit in the buffer of 64, so nothing has been written yet and the Write that
    // fails is the one made by fcbclw. In both cases the block ends up closed, even when the Close
    // itself fails.
    host::FaultDos fault(host::real_dos());
    host::set_dos(&fault);
    fault.fail(c.call, host::kErrGeneralFailure, 0, 1);
    macros::fcbclw(fcb, status);
    host::set_dos(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fcb.handle, -1);
  }
}

TEST_F(BFile, PlainCloseOfAClosedBlock) {
  // A new Fcb counts as closed without any call to fcbopn.
  Fcb fcb;
  EXPECT_EQ(macros::fcbclo(fcb), -1);
  int status = 0;
  macros::fcbclw(fcb, status);  // nothing open: a failure, not a crash
  EXPECT_EQ(status, 1);
}

}  // namespace
