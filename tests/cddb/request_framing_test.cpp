//===- tests/cddb/request_framing_test.cpp - Hello, base64, GET requests --===//
#include <gtest/gtest.h>

#include <string>

#include "cddb/cddb_client.h"
#include "tests/cddb/test_client.h"

namespace {

using brisko::test::TestClient;

// The request tests below spell these defaults out as "Tavrel+1.15&proto=4" in their expected
// strings, since apart from one step of the first HelloParameters test they leave the name,
// version and level as constructed. Changing one of the three defaults here therefore breaks those
// byte-for-byte comparisons too.
TEST(CddbClient, StartsWithTheDefaultSettings) {
  const CCddbClient client;
  EXPECT_EQ(client.m_lastResponse, "");
  EXPECT_EQ(client.m_lastError, 0);
  EXPECT_EQ(client.m_timeout, 2000u);
  EXPECT_EQ(client.m_clientName, "Tavrel");
  EXPECT_EQ(client.m_clientVersion, "1.15");
  EXPECT_EQ(client.m_protocolLevel, 4);
  EXPECT_EQ(client.m_proxyHost, "");
  EXPECT_EQ(client.m_proxyPort, 80);
  EXPECT_EQ(client.m_proxyUser, "");
  EXPECT_EQ(client.m_proxyPassword, "");

  // The constructor's BOOL chooses the CGI script: TRUE gives cddb.cgi, FALSE gives submit.cgi.
  // BuildRequest copies that path into the request line.
  const CCddbServer query{TRUE};
  EXPECT_EQ(query.m_host, "");
  EXPECT_EQ(query.m_port, 80);
  EXPECT_EQ(query.m_scriptPath, "/~cddb/cddb.cgi");
  EXPECT_EQ(CCddbServer{FALSE}.m_scriptPath, "/~cddb/submit.cgi");
}

TEST(Base64Encode, MatchesTheKnownAnswers) {
  struct TestCase {
    // A std::string rather than a char pointer, because one input holds a zero byte at which a C
    // string would end.
    std::string input;
    const char* expected;
  };
  // The text is 89 bytes long, so its prefixes of 57 to 60 bytes cover all three padding cases at
  // that length: 57 and 60 divide by three and need no padding, 58 ends in "==" and 59 in "=". The
  // 57-byte prefix encodes to exactly 76 characters, the MIME line limit, where an encoder that
  // wraps its output would begin to insert breaks.
  const std::string fox(
      "The quick brown fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog.");
  const TestCase cases[] = {
      // RFC 4648, section 10.
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // Both ends of the alphabet and a zero byte.
      {std::string{"\xFB\xFF\xBF\x00\x10", 5}, "+/+/ABA="},
      // 57 bytes and more: still one line, no line breaks.
      {fox.substr(0, 57), "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4gVGhlIHF1aWNrIGJy"},
      {fox.substr(0, 58),
       "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4gVGhlIHF1aWNrIGJybw=="},
      {fox.substr(0, 59),
       "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4gVGhlIHF1aWNrIGJyb3c="},
      {fox.substr(0, 60),
       "VGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZy4gVGhlIHF1aWNrIGJyb3du"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.input.size());
    // The length is passed separately, so the fourth byte of "\xFB\xFF\xBF\x00\x10" is encoded as
    // data and the last two bytes still give "ABA=".
    EXPECT_EQ(CCddbClient::Base64Encode(c.input.data(), c.input.size()), c.expected);
  }
}

// The user and host names "alice" and "pc1" are not set here; they come with TestClient. The four
// words are joined by "+" in the order user, host, client name, version.
TEST(HelloParameters, CarriesNamesClientAndProtocolLevel) {
  TestClient client;
  EXPECT_EQ(client.HelloParameters(), "hello=alice+pc1+Tavrel+1.15&proto=4");

  // The client name and version go in as they are set, unescaped.
  client.m_clientName = "Other;x";
  client.m_clientVersion = "2.0b";
  client.m_protocolLevel = 6;
  // An empty host name keeps its place between the separators, hence the "++" in the result.
  // Dropping the field would shift the client name into the host's position.
  client.m_hostName = "";
  EXPECT_EQ(client.HelloParameters(), "hello=alice++Other;x+2.0b&proto=6");
}

// Because a space turns into "_" and a literal "+" into "%2B", a name cannot add a word to the
// "+"-separated hello list, nor end the parameter with a raw "&".
TEST(HelloParameters, MakesEachSystemNameOneSafeWord) {
  struct TestCase {
    const char* name;
    const char* word;
  };
  // The replacement works byte by byte, without merging runs: CR LF becomes two underscores, and
  // so does the vertical tab with the form feed after it.
  const TestCase cases[] = {
      // The unreserved set passes as it is.
      {"plain-name_1.x~", "plain-name_1.x~"},
      {"AZaz09", "AZaz09"},
      // White space becomes "_".
      {"John Smith", "John_Smith"},
      {"tab\there\r\nnew\v\f", "tab_here__new__"},
      // Everything else is escaped: the URL's delimiters ...
      {"a+b&c%d#e?f", "a%2Bb%26c%25d%23e%3Ff"},
      {"a;b=c/d:e@f", "a%3Bb%3Dc%2Fd%3Ae%40f"},
      // ... and the rest of printable ASCII that is not unreserved ...
      {"!\"$'()*,<>[\\]^`{|}", "%21%22%24%27%28%29%2A%2C%3C%3E%5B%5C%5D%5E%60%7B%7C%7D"},
      // ... control bytes ...
      {"bell\x07" "del\x7F", "bell%07del%7F"},
      // ... and bytes from 0x80 up, lead and trail bytes alike: the
      // Shift_JIS "\x83\x5C" sends no raw backslash.
      {"\x83\x5C\x83\x8B", "%83%5C%83%8B"},
      {"\xE5\xA4\xAA", "%E5%A4%AA"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    client.m_userName = c.name;
    // The same text goes into both fields, so one expected word checks that user and host name are
    // converted alike.
    client.m_hostName = c.name;
    const std::string word = c.word;
    EXPECT_EQ(client.HelloParameters(), "hello=" + word + "+" + word + "+Tavrel+1.15&proto=4");
  }
}

// An empty proxyHost selects the direct form, with a path alone in the request line and no header
// lines. A non-empty one selects the absolute URL plus the lines from ProxyHeaders. In both forms
// a blank line ends the request.
TEST(BuildRequest, FramesTheSixRequestsByteForByte) {
  struct TestCase {
    const char* label;
    const char* command;
    const char* proxyHost;
    const char* proxyUser;
    const char* proxyPassword;
    int serverPort;
    bool cddbScript;
    const char* expected;
  };
  // Commands arrive with their words already joined by "+", and BuildRequest inserts them after
  // "cmd=" unchanged.
  const char* const kStat = "stat";
  const char* const kQuery = "cddb+query+a00ab60c+12+150+20452+232";
  const char* const kRead = "cddb+read+rock+a00ab60c";
  // The user name decides whether credentials are sent. "alice" with "s3cret" encodes
  // "alice:s3cret" as YWxpY2U6czNjcmV0, and a user without a password still keeps the colon, so
  // "proxyuser:" becomes cHJveHl1c2VyOg==.
  const TestCase cases[] = {
      {"stat direct", kStat, "", "", "", 80, true,
       "GET /~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\n\r\n"},
      {"query direct", kQuery, "", "", "", 80, true,
       "GET /~cddb/cddb.cgi?cmd=cddb+query+a00ab60c+12+150+20452+232"
       "&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\n\r\n"},
      {"read direct", kRead, "", "", "", 80, true,
       "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+a00ab60c&hello=alice+pc1+Tavrel+1.15&proto=4"
       " HTTP/1.0\r\n\r\n"},
      {"stat direct, submission script", kStat, "", "", "", 80, false,
       "GET /~cddb/submit.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\n\r\n"},
      // Through a proxy: absolute URL without port, Host names the server.
      {"stat proxied", kStat, "proxy.local", "", "", 80, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4"
       " HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
      {"query proxied", kQuery, "proxy.local", "", "", 80, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+query+a00ab60c+12+150+20452+232"
       "&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
      {"read proxied", kRead, "proxy.local", "", "", 80, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+read+rock+a00ab60c"
       "&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
      {"proxied, server port not 80 and submission script", kStat, "proxy.local", "", "", 8880,
       false,
       "GET http://cddb.example.org:8880/~cddb/submit.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15"
       "&proto=4 HTTP/1.0\r\nHost: cddb.example.org:8880\r\n\r\n"},
      {"password without user sends no credentials", kStat, "proxy.local", "", "s3cret", 80, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4"
       " HTTP/1.0\r\nHost: cddb.example.org\r\n\r\n"},
      {"read proxied with credentials", kRead, "proxy.local", "alice", "s3cret", 80, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=cddb+read+rock+a00ab60c"
       "&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0\r\n"
       "Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\nHost: cddb.example.org\r\n\r\n"},
      {"user with empty password", kStat, "proxy.local", "proxyuser", "", 80, true,
       "GET http://cddb.example.org/~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4"
       " HTTP/1.0\r\nProxy-Authorization: Basic cHJveHl1c2VyOg==\r\nHost: cddb.example.org\r\n\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    TestClient client;
    client.m_proxyHost = c.proxyHost;
    client.m_proxyUser = c.proxyUser;
    client.m_proxyPassword = c.proxyPassword;
    CCddbServer server{c.cddbScript ? TRUE : FALSE};
    // Set for direct cases as well, whose expected text shows that the host does not appear in a
    // direct request.
    server.m_host = "cddb.example.org";
    server.m_port = c.serverPort;
    EXPECT_EQ(client.BuildRequest(server, c.command), c.expected);
  }
}

TEST(BuildRequest, NamesTheServerToAProxyAsAUrlDoes) {
  // Through a proxy the URL and the Host line carry an IPv6 address in
  // brackets and any port but 80; a direct request names neither.
  struct TestCase {
    const char* host;
    int port;
    const char* proxied; // the URL's authority, which the Host line repeats
  };
  // Without brackets a port could not be told from the last group of an IPv6 address: "fe80::1:2"
  // with port 443 would read "fe80::1:2:443". Port 443 is written out because the URL's scheme is
  // http, whose default is 80.
  const TestCase cases[] = {
      {"cddb.example.org", 80, "cddb.example.org"},
      {"cddb.example.org", 8080, "cddb.example.org:8080"},
      {"127.0.0.1", 1, "127.0.0.1:1"},
      {"127.0.0.1", 65535, "127.0.0.1:65535"},
      {"::1", 80, "[::1]"},
      {"::1", 8880, "[::1]:8880"},
      {"fe80::1:2", 443, "[fe80::1:2]:443"},
      {"::ffff:10.0.0.1", 80, "[::ffff:10.0.0.1]"},
  };
  // Starts at the path, so the direct form can put it right after "GET " and the proxied form
  // right after the authority.
  const std::string rest = "/~cddb/cddb.cgi?cmd=stat&hello=alice+pc1+Tavrel+1.15&proto=4 HTTP/1.0";
  for (const TestCase& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " port " + std::to_string(c.port));
    CCddbServer server{TRUE};
    server.m_host = c.host;
    server.m_port = c.port;
    TestClient client;
    EXPECT_EQ(client.BuildRequest(server, "stat"), "GET " + rest + "\r\n\r\n");
    // The same client is used again with just the proxy host changed, which shows that this field
    // alone switches the form of the request.
    client.m_proxyHost = "proxy.local";
    EXPECT_EQ(client.BuildRequest(server, "stat"), "GET http://" + std::string(c.proxied) + rest +
                                                       "\r\nHost: " + c.proxied + "\r\n\r\n");
    // No password is set, so the encoded text is "u:", giving "dTo=". ProxyHeaders returns its
    // lines joined by CR LF but without one at the end; BuildRequest supplies the line ends around
    // them.
    client.m_proxyUser = "u";
    EXPECT_EQ(client.ProxyHeaders(server),
              "Proxy-Authorization: Basic dTo=\r\nHost: " + std::string(c.proxied));
  }
}

TEST(ProxyHeaders, LongCredentialsStayOnOneLineBeforeTheHostLine) {
  TestClient client;
  client.m_proxyHost = "proxy.local";
  client.m_proxyUser = std::string(40, 'u');
  // 40 bytes of user, the colon and 30 bytes of password make 71.
  client.m_proxyPassword = std::string(30, 'p'); // 71 bytes of credentials
  CCddbServer server{TRUE};
  server.m_host = "cddb.example.org";
  const std::string credentials = client.m_proxyUser + ":" + client.m_proxyPassword;
  // The expected value uses the encoder itself, so this test covers line breaks and header order;
  // the correctness of the encoding rests on the known answers above.
  const std::string encoded = CCddbClient::Base64Encode(credentials.data(), credentials.size());
  // 71 bytes fill 23 groups of three with two bytes left over, so 24 groups of four characters, 96
  // in all. That is beyond the 76 characters at which MIME encoders break lines, and a break here
  // would split the header.
  ASSERT_EQ(encoded.size(), 96u);
  EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(client.ProxyHeaders(server),
            "Proxy-Authorization: Basic " + encoded + "\r\nHost: cddb.example.org");
}

} // namespace
