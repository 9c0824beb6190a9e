//===- tests/platform/user_name_test.cpp ----------------------------------===//
#include "platform/system/user_name.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/system/last_error.h"

namespace {

// The account name of the real user id, as the account database has it.
std::string ExpectedUserName() {
  // getpwuid may return a pointer to storage that a later call overwrites, so the name is copied
  // into a string at once. A uid without an entry gives an empty string, on which the tests skip.
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : std::string{};
}

TEST(UserName, CopiesTheAccountNameWithItsNul) {
  const std::string expected = ExpectedUserName();
  if (expected.empty()) GTEST_SKIP() << "the account database has no entry for this uid";
  char buffer[257];
  DWORD size = sizeof buffer;
  ASSERT_EQ(GetUserNameA(buffer, &size), TRUE);
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(size, expected.size() + 1) << "the count includes the terminating NUL";
}

TEST(UserName, TooSmallBufferReportsTheSizeNeededAndStaysUntouched) {
  const std::string expected = ExpectedUserName();
  if (expected.empty()) GTEST_SKIP() << "the account database has no entry for this uid";
  const DWORD needed = static_cast<DWORD>(expected.size() + 1);
  struct TestCase {
    DWORD given;
  };
  // For the name "anna", needed is 5 and the sizes tried are 0, 1 and 4. The name is not empty
  // here, so needed is at least 2 and a size of 1 is too small for every name.
  const TestCase cases[] = {{0}, {1}, {needed - 1}};
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.given);
    // The real buffer is one byte longer than needed, whatever size the call is told. A wrong
    // write of the whole name with its NUL thus stays in bounds and shows up as changed asterisks.
    std::string buffer(needed + 1, '*');
    DWORD size = c.given;
    SetLastError(0);
    EXPECT_EQ(GetUserNameA(buffer.data(), &size), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer, std::string(needed + 1, '*')) << "a failed call wrote into the buffer";
  }
  // Exactly the size needed is enough.
  std::string buffer(needed, '*');
  DWORD size = needed;
  ASSERT_EQ(GetUserNameA(buffer.data(), &size), TRUE);
  EXPECT_EQ(std::string(buffer.c_str()), expected);
}

TEST(UserName, NullBufferOrSizeFails) {
  DWORD size = 0;
  EXPECT_EQ(GetUserNameA(nullptr, &size), FALSE);
  char buffer[16];
  EXPECT_EQ(GetUserNameA(buffer, nullptr), FALSE);
}

} // namespace
