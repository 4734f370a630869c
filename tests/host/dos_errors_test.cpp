// Host failures as DOS errors: the errno mapping, the extended details, and
// the critical-error hook for hardware-like failures.
#include <cerrno>

#include <gtest/gtest.h>

#include "host/dos/dos_real.h"

namespace {

// Checks how a host errno becomes a DOS error and which details go with it. fail_errno returns the
// negated code, and ext_error then gives the positive one; with a critical handler set, a full
// disk or an I/O error is passed to it and a different code is returned. As a handler, record
// keeps the last error and a count in the two globals.
host::ExtError g_seen;
int g_calls = 0;
void record(const host::ExtError& e) {
  g_seen = e;
  ++g_calls;
}

TEST(DosErrors, ErrnoMapping) {
  struct Case {
    // missing is the code wanted for ENOENT, which can mean a missing file or a missing path; the
    // other rows pass 2 and still expect their own code.
    int err, missing, code;
  };
  const Case cases[] = {
      {ENOENT, host::kErrFileNotFound, host::kErrFileNotFound},
      {ENOENT, host::kErrPathNotFound, host::kErrPathNotFound},
      {ENOTDIR, 2, host::kErrPathNotFound},
      {EACCES, 2, host::kErrAccessDenied},
      {EROFS, 2, host::kErrAccessDenied},
      {ENOTEMPTY, 2, host::kErrAccessDenied},
      {EMFILE, 2, host::kErrTooManyOpen},
      {EXDEV, 2, host::kErrNotSameDevice},
      {ENOSPC, 2, host::kErrWriteFault},
      {EFBIG, 2, host::kErrWriteFault},  // the file-size limit is a full disk
      {EIO, 2, host::kErrGeneralFailure},
  };
  host::set_critical_handler(nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(host::dosimpl::fail_errno(c.err, c.missing), -c.code) << c.err;
    EXPECT_EQ(host::real_dos().ext_error().code, c.code) << c.err;
  }
}

TEST(DosErrors, HardwareFailuresGoThroughTheCriticalHandler) {
  g_calls = 0;
  host::set_critical_handler(record);
  // The caller gets the handled code, while the handler sees the write fault itself.
  EXPECT_EQ(host::dosimpl::fail_errno(ENOSPC), -host::kErrCriticalHandled);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_seen.code, host::kErrWriteFault);
  EXPECT_EQ(g_seen.cls, 11);
  EXPECT_EQ(host::dosimpl::fail_errno(EIO), -host::kErrCriticalHandled);
  EXPECT_EQ(g_seen.code, host::kErrGeneralFailure);
  // Ordinary failures do not.
  EXPECT_EQ(host::dosimpl::fail_errno(ENOENT), -host::kErrFileNotFound);
  EXPECT_EQ(g_calls, 2);
  // The handler setting outlasts the test, so it is taken out again; otherwise later failures
  // would go to record.
  host::set_critical_handler(nullptr);
}

TEST(DosErrors, ExtendedDetails) {
  struct Case {
    int code, cls, action, locus;
  };
  const Case cases[] = {
      {host::kErrFileNotFound, 8, 3, 2}, {host::kErrTooManyOpen, 1, 4, 1},
      {host::kErrAccessDenied, 3, 3, 2}, {host::kErrSharingViolation, 10, 2, 2},
      {host::kErrFileExists, 12, 3, 2},  {host::kErrInvalidHandle, 7, 4, 1},
  };
  for (const Case& c : cases) {
    host::ExtError e = host::ext_error_for(c.code);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.cls, c.cls) << c.code;
    EXPECT_EQ(e.action, c.action) << c.code;
    EXPECT_EQ(e.locus, c.locus) << c.code;
  }
}

}  // namespace
