//===- tests/app/proxy_environment_test.cpp - The proxy variables --------===//
//
// The forms of http_proxy and no_proxy that the program accepts, as tables
// of known answers. The requests through such a proxy are in
// title_lookup_test.cpp.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <string>

#include "app/proxy_environment.h"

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
