//===- app/settings/inet_address_p.h - inet_pton and its address types ----*- C++ -*-===//
//
// inet_pton, AF_INET, AF_INET6 and in6_addr: <arpa/inet.h> on Linux,
// Windows Sockets' <ws2tcpip.h> on Windows (where it needs no WSAStartup).
//
//===----------------------------------------------------------------------===//
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif
