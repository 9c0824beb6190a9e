//===- tests/support/descriptors.h - Open descriptors of the process -*- C++ -*-===//
#pragma once

#include <cstddef>

namespace brisko::test {

// How many descriptors the process has open now (entries of /proc/self/fd;
// on Windows its handles of type "File": files, devices, sockets).
std::size_t OpenDescriptorCount();

#ifndef _WIN32

// How many of them are sockets. Qt opens descriptors of its own as it goes
// (the event notifiers of its threads), so a test of socket handling under
// Qt counts these.
std::size_t OpenSocketCount();

// The number the next descriptor opened would get.
int LowestFreeDescriptor();

// Lowers the soft limit on open descriptors for its lifetime, so that a
// test can make socket creation fail; restores the old limit. With
// LowestFreeDescriptor() as the limit, the next open fails with EMFILE.
class ScopedDescriptorLimit {
public:
  explicit ScopedDescriptorLimit(std::size_t limit);
  ~ScopedDescriptorLimit();
  ScopedDescriptorLimit(const ScopedDescriptorLimit&) = delete;
  ScopedDescriptorLimit& operator=(const ScopedDescriptorLimit&) = delete;

private:
  unsigned long long m_oldSoftLimit = 0;
};

#endif // _WIN32

} // namespace brisko::test
