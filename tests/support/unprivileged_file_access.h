//===- tests/support/unprivileged_file_access.h - Files as a user sees them -*- C++ -*-===//
//
// Root reads any file whatever its mode, so a file of mode 000 refuses only
// a user. While this object lives, the calling thread's file accesses are
// checked as the user nobody's (setfsuid: the thread alone, and root's
// file capabilities with it), so that such a file refuses as it does a user
// outside the group cdrom. Not root, the mode refuses by itself: nothing
// changes. Linux only.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace brisko::test {

class ScopedUnprivilegedFileAccess {
public:
  static constexpr uid_t kNobody = 65534;

  ScopedUnprivilegedFileAccess() : m_root{::geteuid() == 0} {
    if (m_root) ::setfsuid(kNobody);
  }
  ~ScopedUnprivilegedFileAccess() {
    if (m_root) ::setfsuid(0);
  }
  ScopedUnprivilegedFileAccess(const ScopedUnprivilegedFileAccess&) = delete;
  ScopedUnprivilegedFileAccess& operator=(const ScopedUnprivilegedFileAccess&) = delete;

  // Whether the thread's accesses are a user's now (setfsuid(-1) changes
  // nothing and tells the current one).
  static bool Unprivileged() { return ::setfsuid(static_cast<uid_t>(-1)) != 0; }

private:
  bool m_root;
};

} // namespace brisko::test
