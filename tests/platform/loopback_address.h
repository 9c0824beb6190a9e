//===- tests/platform/loopback_address.h - 127.0.0.1 for the socket stand-in -*- C++ -*-===//
#pragma once

#include <cstdint>

#include "platform/winsock/winsock.h"

namespace brisko::test {

// 127.0.0.1 on `port`, as the socket stand-in's connect takes it.
inline sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  return address;
}

} // namespace brisko::test
