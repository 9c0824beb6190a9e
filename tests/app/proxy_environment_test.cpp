//===- tests/app/proxy_environment_test.cpp - The proxy variables --------===//
//
// The forms of http_proxy and no_proxy that the program accepts, as tables
// of known answers. The requests through such a proxy are in
// tests/lookup/title_lookup_test.cpp.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>

#include "app/settings/proxy_environment.h"

namespace {

TEST(ProxyExemptsTest, NamesAndDomainSuffixes) {
  struct TestCase {
    const char* noProxy;
    const char* host;
    bool exempt;
  };
  const TestCase cases[] = {
      {"", "cddb.example.org", false},
      {"*", "cddb.example.org", true},
      {"cddb.example.org", "cddb.example.org", true},
      {"example.org", "cddb.example.org", true},
      {".example.org", "cddb.example.org", true},
      {"*.example.org", "cddb.example.org", true},
      {"Example.ORG", "CDDB.example.org", true},
      {"ample.org", "cddb.example.org", false},
      {"cddb.example.org", "example.org", false},
      {"a, b ,127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.10", false},
      {"[::1]", "::1", true},
      {"x*", "cddb.example.org", false},
      // A trailing dot names the same host.
      {"example.org.", "cddb.example.org", true},
      {"example.org", "cddb.example.org.", true},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(std::string(c.noProxy) + " / " + c.host);
    EXPECT_EQ(ProxyExempts(ParseNoProxy(c.noProxy), c.host), c.exempt);
  }
}

TEST(ProxyExemptsTest, EntriesWithAPortMatchTheHost) {
  // The port of an entry is not looked at: the host goes direct on any.
  struct TestCase {
    const char* noProxy;
    const char* host;
    bool exempt;
  };
  const TestCase cases[] = {
      {"localhost:8880", "localhost", true},
      {"cddb.example.org:80", "cddb.example.org", true},
      {"example.org:8080", "cddb.example.org", true},
      {".example.org:1", "cddb.example.org", true},
      {"127.0.0.1:3128", "127.0.0.1", true},
      {"127.0.0.1:3128", "127.0.0.2", false},
      {"[::1]:8880", "::1", true},
      {"[::1]:8880", "::2", false},
      {"other:8880", "localhost", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(std::string(c.noProxy) + " / " + c.host);
    EXPECT_EQ(ProxyExempts(ParseNoProxy(c.noProxy), c.host), c.exempt);
  }
}

TEST(ProxyExemptsTest, AddressRangesInCidrForm) {
  // An address host lies in a range or not; a host name never matches a
  // range, as nothing is resolved.
  struct TestCase {
    const char* noProxy;
    const char* host;
    bool exempt;
  };
  const TestCase cases[] = {
      {"127.0.0.0/8", "127.0.0.1", true},
      {"127.0.0.0/8", "127.255.255.255", true},
      {"127.0.0.0/8", "128.0.0.1", false},
      {"10.1.2.3/32", "10.1.2.3", true},
      {"10.1.2.3/32", "10.1.2.4", false},
      {"192.168.0.0/16", "192.168.77.1", true},
      {"192.168.0.0/17", "192.168.128.1", false},
      {"192.168.0.0/17", "192.168.127.1", true},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"0.0.0.0/0", "::1", false},
      {"::1/128", "::1", true},
      {"::1/128", "::2", false},
      {"[::1]/128", "::1", true},
      {"fe80::/10", "fe80::1:2", true},
      {"fe80::/10", "febf::1", true},
      {"fe80::/10", "fec0::1", false},
      {"2001:db8::/32", "2001:db8:ffff::1", true},
      {"::/0", "::1", true},
      {"::/0", "127.0.0.1", false},
      {"127.0.0.1", "127.0.0.1", true},
      {"::1", "0:0::1", true},
      // Out of range or malformed prefix lengths match nothing.
      {"127.0.0.0/33", "127.0.0.1", false},
      {"::1/129", "::1", false},
      {"127.0.0.0/", "127.0.0.1", false},
      {"127.0.0.0/x", "127.0.0.1", false},
      // Names are never in a range, and addresses never in a domain.
      {"127.0.0.0/8", "localhost", false},
      {"0.0.1", "127.0.0.1", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(std::string(c.noProxy) + " / " + c.host);
    EXPECT_EQ(ProxyExempts(ParseNoProxy(c.noProxy), c.host), c.exempt);
  }
}

TEST(ParseProxyUrlTest, TheFormOfHttpProxy) {
  struct TestCase {
    const char* url;
    bool parses;
    const char* parsed; // host|port|user|password
  };
  const TestCase cases[] = {
      {"http://proxy", true, "proxy|80||"},
      {"http://proxy:3128/", true, "proxy|3128||"},
      {"HTTP://Proxy.lan:8080", true, "Proxy.lan|8080||"},
      {"http://u@p", true, "p|80|u|"},
      {"http://u:@p", true, "p|80|u|"},
      {"http://a%3Ab:c%25d@p:1", true, "p|1|a:b|c%d"},
      {"http://u:p@ss@p", true, "p|80|u|p@ss"},
      {"http://[::1]:3128", true, "::1|3128||"},
      {"http://10.0.0.1:65535", true, "10.0.0.1|65535||"},
      {"proxy:3128", false, ""},
      {"https://proxy", false, ""},
      {"http://", false, ""},
      {"http://u:p@", false, ""},
      {"http://proxy:0", false, ""},
      {"http://proxy:65536", false, ""},
      {"http://proxy:", false, ""},
      {"http://proxy:31x", false, ""},
      {"http://proxy/path", false, ""},
      {"http://u:%4@p", false, ""},
      {"http://[::1", false, ""},
      {"http://pro xy", false, ""},
      {"http://[::g]:1", false, ""},
      {"http://[proxy]:1", false, ""},
      // ASCII letters only, whatever the locale: Shift_JIS katakana bytes.
      {"http://\xB1\xDF:3128", false, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.url);
    ProxyAddress proxy;
    ASSERT_EQ(ParseProxyUrl(c.url, proxy), c.parses);
    if (c.parses) {
      EXPECT_EQ(proxy.host + "|" + std::to_string(proxy.port) + "|" + proxy.user + "|" +
                    proxy.password,
                c.parsed);
    }
  }
}

} // namespace
