//===- tests/cddb/receive_response_test.cpp - Collecting one response -----===//
//
// The reader against a scripted server on loopback, on the virtual clock:
// the server acts inside the reader's waits for data, at the virtual
// millisecond its script says, so the elapsed virtual time of every case is
// exact. A server that answers at once costs no time at all.
//
//===----------------------------------------------------------------------===//
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/client_socket.h"
#include "cddb/response_buffer.h"
#include "platform/system/last_error.h"
#include "platform/system/tick_clock.h"
#include "platform/system/virtual_tick_clock.h"
#include "platform/winsock/winsock.h"
#include "tests/cddb/test_client.h"
#include "tests/support/scripted_peer.h"

namespace {

using brisko::platform::ScopedTickClock;
using brisko::platform::VirtualTickClock;
using brisko::test::PeerScript;
using brisko::test::ScriptedPeer;
using brisko::test::TestClient;

// The reader does not strip the header, so the expected texts below start with it. Its closing
// blank line is what tells the reader where the first body line begins.
const std::string kHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
// An array and not a pointer, so that sizeof gives the length; the senders subtract 1 to leave out
// the terminating zero.
const char kRequest[] = "GET /~cddb/cddb.cgi?cmd=stat&hello=a+b+c+d&proto=4 HTTP/1.0\r\n\r\n";

// A snapshot taken before the client and the buffer go out of scope. clientError starts at -1,
// which is neither the preset 77 nor the 0 that a failure writes.
struct Outcome {
  BOOL result = FALSE;
  std::string text;          // the buffer's text when the reader returned
  std::size_t capacity = 0;  // the buffer's capacity then
  DWORD lastError = 0;       // the thread's
  std::string lastResponse;  // the client's m_lastResponse
  std::int32_t clientError = -1;
  std::uint64_t elapsed = 0; // virtual milliseconds spent in the reader
  std::uint64_t waits = 0;   // the reader's timed waits for data
  std::uint64_t sleeps = 0;  // and its sleeps
};

// Puts one virtual clock under both the reader and the scripted server. GoogleTest builds a new
// fixture for each test, but the cases looped over inside one test share the clock, so times and
// counts have to be taken as differences.
class ReceiveResponseTest : public ::testing::Test {
protected:
  // Runs the reader once against a server playing `script`; the client
  // starts with m_lastResponse "previous" and m_lastError 77.
  Outcome Collect(const PeerScript& script, BOOL singleLine) {
    // The peer gets the fixture's clock, so its pauses pass in the same virtual time as the
    // reader's waits. It has to stay alive until CollectFrom returns, because the script is played
    // during the read.
    ScriptedPeer peer{script, &m_clock};
    CClientSocket socket;
    // EXPECT is used in this helper because the fatal ASSERT macros need a function that returns
    // void.
    EXPECT_TRUE(socket.Create());
    EXPECT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port(), 5000));
    EXPECT_TRUE(socket.Send(kRequest, sizeof kRequest - 1));
    return CollectFrom(socket, singleLine);
  }

  // Kept apart from Collect so that a test can hand in a socket it has prepared itself, such as
  // one whose handle is already closed.
  Outcome CollectFrom(CClientSocket& socket, BOOL singleLine) {
    TestClient client;
    client.m_lastResponse = "previous";
    client.m_lastError = 77;
    // A successful read must leave this 0 in place; an older code on the thread would otherwise be
    // taken for the reader's.
    SetLastError(0);
    CResponseBuffer holder;
    Outcome outcome;
    // Starting values for the three differences below.
    const std::uint64_t started = m_clock.NowMilliseconds();
    const std::uint64_t waits = m_clock.WaitCount();
    const std::uint64_t sleeps = m_clock.SleepCount();
    // A null buffer of size 0 makes the reader allocate from the start, in steps of 4096. The
    // caller's-buffer test further down covers the other way in.
    outcome.result =
        client.ReceiveResponse(socket, nullptr, 0, "\r\n.\r\n", holder, 4096, singleLine);
    outcome.elapsed = m_clock.NowMilliseconds() - started;
    outcome.waits = m_clock.WaitCount() - waits;
    outcome.sleeps = m_clock.SleepCount() - sleeps;
    outcome.lastError = GetLastError();
    // Data() can be null, and a std::string must not be built from that. The copy stops at the
    // first zero byte, which is also how the reader marks the end of the text when it cuts the
    // terminator off.
    outcome.text = holder.Data() != nullptr ? holder.Data() : "";
    outcome.capacity = holder.Capacity();
    outcome.lastResponse = client.m_lastResponse;
    outcome.clientError = client.m_lastError;
    return outcome;
  }

  // Must stay declared before m_useClock, which is built from it; members are destroyed in reverse
  // order, so the clock also outlives the object that refers to it.
  VirtualTickClock m_clock;
  ScopedTickClock m_useClock{m_clock};
};

// One read and its expected end. Rows give "" for text on failure and for lastResponse on success,
// as Check does not compare those there.
struct TestCase {
  const char* label;
  PeerScript script;
  BOOL singleLine;
  BOOL result;
  std::string text;         // checked on success
  DWORD lastError;
  std::string lastResponse; // checked on failure
  std::uint64_t elapsed;
};

// Compares lastResponse with the row on failure alone. On success it must still be the "previous"
// that CollectFrom set, whatever the row says. Failures write 0 to the client's error whatever
// their cause, so the cause can be told just from the thread's last error.
void Check(const TestCase& c, const Outcome& o) {
  EXPECT_EQ(o.result, c.result);
  EXPECT_EQ(o.lastError, c.lastError);
  EXPECT_EQ(o.elapsed, c.elapsed);
  if (c.result) {
    EXPECT_EQ(o.text, c.text);
    // Success touches neither of the client's two values.
    EXPECT_EQ(o.lastResponse, "previous");
    EXPECT_EQ(o.clientError, 77);
  } else {
    EXPECT_EQ(o.lastResponse, c.lastResponse);
    EXPECT_EQ(o.clientError, 0);
  }
}

TEST_F(ReceiveResponseTest, MultiLineResponses) {
  // The terminator is found in the middle, but the cut is counted from the end of the data. The
  // last five bytes are CR LF and XYZ, so the text that remains ends in "200 ok", CR LF and the
  // dot.
  const std::string afterTerminator = kHeader + "200 ok\r\n.\r\nXYZ";
  // A time-out and a close both report WSAETIMEDOUT and store what has arrived, but without a
  // single byte they leave "previous" in place. A reset stores the data too, yet before any byte
  // it empties the field. Where a zero byte arrives, the search for the terminator and the stored
  // text both end at it, so the read can finish only by close or time-out.
  const TestCase cases[] = {
      {"one piece ending in the terminator",
       PeerScript{}.Send(kHeader + "210 ok\r\nline\r\n.\r\n").Close(), FALSE, TRUE,
       kHeader + "210 ok\r\nline", 0, "", 0},
      {"the terminator split over two pieces",
       PeerScript{}.Send(kHeader + "210 x\r\n.\r").Pause(0).Send("\n"), FALSE, TRUE,
       kHeader + "210 x", 0, "", 0},
      {"bytes after the terminator: the zero goes 5 bytes before the end",
       PeerScript{}.Send(afterTerminator), FALSE, TRUE,
       afterTerminator.substr(0, afterTerminator.size() - 5), 0, "", 0},
      {"a pause of exactly the time-out is not yet a time-out",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2000).Send("b\r\n.\r\n"), FALSE, TRUE,
       kHeader + "210 a\r\nb", 0, "", 2000},
      {"a pause one millisecond longer is",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2001).Send("b\r\n.\r\n"), FALSE, FALSE, "",
       WSAETIMEDOUT, kHeader + "210 a\r\n", 2001},
      {"the time-out counts from the last byte",
       PeerScript{}.Send(kHeader).Pause(1500).Send("210 a\r\n").Pause(1500).Send("b\r\n.\r\n"),
       FALSE, TRUE, kHeader + "210 a\r\nb", 0, "", 3000},
      {"nothing ever arrives", PeerScript{}, FALSE, FALSE, "", WSAETIMEDOUT, "previous", 2001},
      // A close ends the read the moment it arrives, in the state the
      // time-out leaves.
      {"the server closes before the terminator",
       PeerScript{}.Send(kHeader + "210 ok\r\npartial").Close(), FALSE, FALSE, "", WSAETIMEDOUT,
       kHeader + "210 ok\r\npartial", 0},
      {"the server closes a while after the last byte",
       PeerScript{}.Send(kHeader + "210 ok\r\n").Pause(700).Close(), FALSE, FALSE, "",
       WSAETIMEDOUT, kHeader + "210 ok\r\n", 700},
      {"the server closes without a byte", PeerScript{}.Close(), FALSE, FALSE, "", WSAETIMEDOUT,
       "previous", 0},
      {"a zero byte hides the terminator behind it",
       PeerScript{}.Send(kHeader + "210 x\r\n" + std::string(1, '\0') + "y\r\n.\r\n").Close(),
       FALSE, FALSE, "", WSAETIMEDOUT, kHeader + "210 x\r\n", 0},
      {"... also while the connection stays open",
       PeerScript{}.Send(kHeader + "210 x\r\n" + std::string(1, '\0') + "y\r\n.\r\n"), FALSE,
       FALSE, "", WSAETIMEDOUT, kHeader + "210 x\r\n", 2001},
      {"a reset after some data", PeerScript{}.Send(kHeader + "210").Pause(300).Reset(), FALSE,
       FALSE, "", WSAECONNRESET, kHeader + "210", 300},
      {"a reset before any byte empties the last response", PeerScript{}.Reset(), FALSE, FALSE,
       "", WSAECONNRESET, "", 0},
      {"a single-line answer does not end a read without the flag",
       PeerScript{}.Send(kHeader + "202 No match\r\n"), FALSE, FALSE, "", WSAETIMEDOUT,
       kHeader + "202 No match\r\n", 2001},
      {"... and the close ends it at once",
       PeerScript{}.Send(kHeader + "500 Unknown developer email\r\n").Close(), FALSE, FALSE, "",
       WSAETIMEDOUT, kHeader + "500 Unknown developer email\r\n", 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Both reset rows expect WSAECONNRESET, so this test picks them out and skips them where a
    // reset cannot be observed by the reader.
    if (c.lastError == WSAECONNRESET && !ScriptedPeer::ResetReachesTheReader()) continue;
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, SingleLineResponsesOfAQuery) {
  // With the flag set, the read ends at the first complete body line unless its code announces a
  // list, as 211 does. That line keeps its CR LF, since there is no terminator to cut. A partial
  // "20" decides nothing: the reader waits for the line feed, or for the close in its place.
  // Without the blank line behind the header no body line can be found, so even a closed
  // connection gives a failure.
  const TestCase cases[] = {
      {"202 in one piece", PeerScript{}.Send(kHeader + "202 No match for disc ID a00ab60c.\r\n"),
       TRUE, TRUE, kHeader + "202 No match for disc ID a00ab60c.\r\n", 0, "", 0},
      {"header and body in two pieces",
       PeerScript{}.Send(kHeader).Pause(40).Send("202 No match\r\n"), TRUE, TRUE,
       kHeader + "202 No match\r\n", 0, "", 40},
      {"the first line in two pieces",
       PeerScript{}.Send(kHeader + "20").Pause(0).Send("0 rock a00ab60c Artist / Title\r\n"),
       TRUE, TRUE, kHeader + "200 rock a00ab60c Artist / Title\r\n", 0, "", 0},
      {"211 reads on to the terminator",
       PeerScript{}.Send(kHeader + "211 Found inexact matches\r\n").Pause(0).Send(
           "rock a00ab60c X / Y\r\n.\r\n"),
       TRUE, TRUE, kHeader + "211 Found inexact matches\r\nrock a00ab60c X / Y", 0, "", 0},
      {"an empty first line gives -1 and ends the read", PeerScript{}.Send(kHeader + "\r\n"),
       TRUE, TRUE, kHeader + "\r\n", 0, "", 0},
      {"the close completes a line without a line feed",
       PeerScript{}.Send(kHeader + "202 No match").Close(), TRUE, TRUE, kHeader + "202 No match",
       0, "", 0},
      {"a line without a line feed on an open connection times out",
       PeerScript{}.Send(kHeader + "202 No match"), TRUE, FALSE, "", WSAETIMEDOUT,
       kHeader + "202 No match", 2001},
      {"no header end before the close",
       PeerScript{}.Send("HTTP/1.0 200 OK\r\n202 No match\r\n").Close(), TRUE, FALSE, "",
       WSAETIMEDOUT, "HTTP/1.0 200 OK\r\n202 No match\r\n", 0},
      {"a list closed before its terminator",
       PeerScript{}.Send(kHeader + "211 Found inexact matches\r\nrock a00ab60c X / Y\r\n").Close(),
       TRUE, FALSE, "", WSAETIMEDOUT,
       kHeader + "211 Found inexact matches\r\nrock a00ab60c X / Y\r\n", 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, LinesEndedByLineFeedsAlone) {
  const std::string lfHeader = "HTTP/1.0 200 OK\nContent-Type: text/plain\n\n";
  // The bare form of the terminator has three bytes, LF, dot, LF, and just those are cut. In the
  // row with both forms, cutting three bytes would leave a stray CR LF at the end of the text; the
  // expected text ends in the bare terminator because the five bytes behind it went.
  const TestCase cases[] = {
      {"the terminator with bare line feeds",
       PeerScript{}.Send(lfHeader + "210 ok\nline\n.\n").Close(), FALSE, TRUE,
       lfHeader + "210 ok\nline", 0, "", 0},
      {"... split over two pieces", PeerScript{}.Send(lfHeader + "210 ok\n.").Pause(0).Send("\n"),
       FALSE, TRUE, lfHeader + "210 ok", 0, "", 0},
      {"a single line after a bare-LF header",
       PeerScript{}.Send(lfHeader + "202 No match\n"), TRUE, TRUE, lfHeader + "202 No match\n", 0,
       "", 0},
      {"a bare-LF list reads on to its terminator",
       PeerScript{}.Send(lfHeader + "211 Found\n").Pause(0).Send("rock a00ab60c X / Y\n.\n"), TRUE,
       TRUE, lfHeader + "211 Found\nrock a00ab60c X / Y", 0, "", 0},
      // CR LF stays the first choice: where both forms have arrived, the
      // CR LF terminator ends the data, and its five bytes are cut.
      {"both terminators in one piece",
       PeerScript{}.Send(kHeader + "210 ok\r\n.\r\nx\n.\n\r\n.\r\n"), FALSE, TRUE,
       kHeader + "210 ok\r\n.\r\nx\n.\n", 0, "", 0},
      {"a bare line feed is no CR LF terminator's end",
       PeerScript{}.Send(kHeader + "210 ok\r\n.\r").Pause(0).Send("\n"), FALSE, TRUE,
       kHeader + "210 ok", 0, "", 0},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, DataArrivingMidWaitIsReadAtOnce) {
  // The reader waits up to 250 ms at a time; data ends the wait the moment
  // it comes, never at the next quarter second.
  for (const std::uint32_t pause : {1u, 100u, 249u, 250u, 251u, 1999u}) {
    // The pauses lie on both sides of the 250 ms step, and 1999 is the last millisecond before the
    // time-out is reached.
    SCOPED_TRACE(pause);
    const Outcome o = Collect(
        PeerScript{}.Send(kHeader + "210 a\r\n").Pause(pause).Send("b\r\n.\r\n"), FALSE);
    EXPECT_EQ(o.result, TRUE);
    // Rounding up to full waits would show here: a pause of 251 would cost 500 instead.
    EXPECT_EQ(o.elapsed, pause);
    EXPECT_EQ(o.sleeps, 0u); // the reader never sleeps blind
  }
}

TEST_F(ReceiveResponseTest, WaitsInQuarterSecondsUntilTheTimeOut) {
  // An empty script sends nothing and leaves the connection open, so the time-out is what ends the
  // read.
  const Outcome o = Collect(PeerScript{}, FALSE);
  EXPECT_EQ(o.result, FALSE);
  // Eight waits of 250 ms reach exactly the time-out, which is not yet
  // one; a last wait of 1 ms passes it.
  EXPECT_EQ(o.waits, 9u);
  // 8 * 250 + 1 = 2001, the same figure the time-out rows of the other tests expect.
  EXPECT_EQ(o.elapsed, 2001u);
  EXPECT_EQ(o.sleeps, 0u);
}

TEST_F(ReceiveResponseTest, TheTickCounterWrapDoesNoHarm) {
  // Start 1000 ms before the 32-bit tick count wraps to 0.
  m_clock.Advance(0xFFFFFFFFull - 1000);
  // A wait that begins at tick 4294966295 and lasts 2000 ms ends at tick 999. Subtracted as
  // unsigned 32-bit numbers these still give 2000, while comparing the ticks themselves would go
  // wrong, because the later one is smaller.
  const TestCase cases[] = {
      {"exactly the time-out across the wrap",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2000).Send("b\r\n.\r\n"), FALSE, TRUE,
       kHeader + "210 a\r\nb", 0, "", 2000},
      {"longer than the time-out across the wrap",
       PeerScript{}.Send(kHeader + "210 a\r\n").Pause(2250).Send("b\r\n.\r\n"), FALSE, FALSE, "",
       WSAETIMEDOUT, kHeader + "210 a\r\n", 2001},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.label);
    Check(c, Collect(c.script, c.singleLine));
  }
}

TEST_F(ReceiveResponseTest, TheBufferGrowsInStepsOf4096WhenAReadFillsIt) {
  // The buffer grows once the data reaches its capacity less one byte. 4094 bytes leave room in
  // the first 4095-byte read, but 4095 fill it and bring 8192. The next read is offered 8192 -
  // 4095 - 1 = 4096 bytes, so 8190 in total still fit and 8191 bring 12288.
  struct GrowthCase {
    std::size_t size; // bytes sent, terminator included, in one piece
    std::size_t capacity;
  };
  // The first data read is offered 4095 bytes (the first pass only makes
  // the buffer); each later read what is left but the last byte.
  const GrowthCase cases[] = {
      {100, 4096},  {4094, 4096},  {4095, 8192},   {4096, 8192},
      {8190, 8192}, {8191, 12288}, {20000, 20480}, {20479, 24576},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.size);
    std::string body;
    // Leaves five bytes for the terminator, so the total is exactly c.size. The 26-letter pattern
    // exposes misplaced data: 4096 is not a multiple of 26, so a block copied one step too far
    // would not match.
    for (std::size_t i = 0; body.size() < c.size - 5; ++i) body += static_cast<char>('a' + i % 26);
    const Outcome o = Collect(PeerScript{}.Send(body + "\r\n.\r\n"), FALSE);
    EXPECT_EQ(o.result, TRUE);
    EXPECT_EQ(o.text, body);
    EXPECT_EQ(o.capacity, c.capacity);
  }
}

// Sets up its own connection because Collect passes no caller's buffer. The response has 45 bytes
// and cannot fit in the 16 offered.
TEST_F(ReceiveResponseTest, ACallersBufferIsFilledFirstAndCopiedWhenFull) {
  ScriptedPeer peer{PeerScript{}.Send(std::string(40, 'a') + "\r\n.\r\n"), &m_clock};
  CClientSocket socket;
  ASSERT_TRUE(socket.Create());
  ASSERT_TRUE(socket.ConnectToHost("127.0.0.1", peer.Port(), 5000));
  ASSERT_TRUE(socket.Send(kRequest, sizeof kRequest - 1));
  // Too small on purpose: the first read takes 15 bytes, and the other 25 letters have to follow
  // in the holder.
  char own[16];
  CResponseBuffer holder;
  TestClient client;
  EXPECT_EQ(client.ReceiveResponse(socket, own, sizeof own, "\r\n.\r\n", holder, 4096, FALSE),
            TRUE);
  // The first read was offered all but the last byte of the caller's buffer.
  EXPECT_EQ(std::string{own}, std::string(15, 'a'));
  // The new buffer is the old size plus one step, 4112 bytes, and not a plain multiple of 4096.
  EXPECT_EQ(holder.Capacity(), 16u + 4096u);
  // Fatal, because the next line builds a string from the pointer.
  ASSERT_NE(holder.Data(), nullptr);
  EXPECT_EQ(std::string{holder.Data()}, std::string(40, 'a'));
}

TEST_F(ReceiveResponseTest, ALargeResponseInSmallPiecesArrivesWholeAndInOrder) {
  PeerScript script;
  std::string all;
  for (int i = 0; i < 200; ++i) {
    // The filler runs from 0 to 49 letters, so the pieces differ in length and meet the growth
    // boundaries at changing places; the number in the line exposes a lost or swapped piece.
    std::string line = "line " + std::to_string(i) + " " + std::string(i % 50, 'x') + "\r\n";
    all += line;
    script.Send(line).Pause(0);
  }
  // The CR LF of the last line together with these three bytes forms the terminator, which is thus
  // split over two pieces.
  script.Send(".\r\n");
  const Outcome o = Collect(script, FALSE);
  EXPECT_EQ(o.result, TRUE);
  // Cutting the five bytes also takes the last line's CR LF, hence the two bytes less.
  EXPECT_EQ(o.text, all.substr(0, all.size() - 2));
  EXPECT_EQ(o.capacity % 4096, 0u);
  EXPECT_GT(o.capacity, all.size());
}

TEST_F(ReceiveResponseTest, AStreamWithoutEndStopsPastOneMebibyte) {
  // Twice the limit and no terminator, so nothing but the size check can end this read while data
  // keeps coming.
  const Outcome o = Collect(PeerScript{}.Send(std::string(2 * 1024 * 1024, 'x')), FALSE);
  EXPECT_EQ(o.result, FALSE);
  EXPECT_EQ(o.lastError, static_cast<DWORD>(WSAENOBUFS));
  EXPECT_EQ(o.clientError, 0);
  EXPECT_GT(o.lastResponse.size(), 1024u * 1024u);
  // The reader may pass the limit by its last read, but by no more than 64 KiB.
  EXPECT_LE(o.lastResponse.size(), 1024u * 1024u + 64u * 1024u);
  EXPECT_EQ(o.lastResponse.find_first_not_of('x'), std::string::npos);
}

// The limit counts the header and the terminator and includes the last byte: exactly 1048576 bytes
// pass and 1048577 fail, whichever read brings the terminator in.
TEST_F(ReceiveResponseTest, OneMebibyteIsTheLimitHoweverTheBytesArrive) {
  constexpr std::size_t kMebibyte = 1024 * 1024;
  // A response of `size` bytes, terminator included, as `cuts` pieces.
  const auto response = [](std::size_t size) {
    // Lines are added until the text is long enough, then resize trims it to the byte. A line
    // starts with a letter, so no terminator can form before the one appended at the end.
    std::string text = kHeader + "210 ok\r\n";
    while (text.size() < size - 5) text += "line of an entry\r\n";
    text.resize(size - 5, 'x');
    return text + "\r\n.\r\n";
  };
  struct Cut {
    const char* label;
    std::vector<std::size_t> pieces; // sizes of the leading pieces; the rest follows
  };
  // For a response of exactly 1 MiB the cuts leave 4000 bytes, the five of the terminator, one
  // byte, and 65536 bytes after fifteen pieces of 64 KiB. The larger sizes put the bytes beyond
  // the limit in the last piece.
  const Cut cuts[] = {
      {"in one piece", {}},
      {"the last read crossing the limit with the terminator", {kMebibyte - 4000}},
      {"the terminator alone in the last piece", {kMebibyte - 5}},
      {"the last byte alone", {kMebibyte - 1}},
      {"in pieces of 64 KiB", std::vector<std::size_t>(15, 64 * 1024)},
  };
  for (const std::size_t size : {kMebibyte - 1, kMebibyte, kMebibyte + 1, kMebibyte + 4000}) {
    const std::string all = response(size);
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(testing::Message() << size << " bytes, " << cut.label);
      PeerScript script;
      std::size_t at = 0;
      for (const std::size_t piece : cut.pieces) {
        // Pause(0) separates the pieces without spending virtual time, so the time-out plays no
        // part here.
        script.Send(all.substr(at, piece)).Pause(0);
        at += piece;
      }
      // The leading pieces may not add up to more than the smallest size, or substr throws. At
      // kMebibyte - 1 the cut before the last byte already takes the whole response, and this
      // remainder is empty.
      script.Send(all.substr(at));
      const Outcome o = Collect(script, FALSE);
      if (size <= kMebibyte) {
        EXPECT_EQ(o.result, TRUE);
        EXPECT_EQ(o.text.size(), size - 5);
      } else {
        EXPECT_EQ(o.result, FALSE);
        EXPECT_EQ(o.lastError, static_cast<DWORD>(WSAENOBUFS));
        EXPECT_EQ(o.clientError, 0);
      }
    }
  }
}

TEST_F(ReceiveResponseTest, ASingleLineAnswerPastTheLimitFailsToo) {
  constexpr std::size_t kMebibyte = 1024 * 1024;
  for (const std::size_t size : {kMebibyte, kMebibyte + 1}) {
    // A 202 line that makes the response `size` bytes, line feed included.
    std::string all = kHeader + "202 ";
    // The 2 is for the CR LF, so the response has exactly `size` bytes.
    all += std::string(size - all.size() - 2, 'x') + "\r\n";
    // 0 sends the response in one piece. size - 1 holds back the line feed, so the line is
    // completed by the very byte that reaches or passes the limit.
    for (const std::size_t split : {std::size_t{0}, size - 1}) {
      SCOPED_TRACE(testing::Message() << size << " bytes, split at " << split);
      PeerScript script;
      if (split > 0) script.Send(all.substr(0, split)).Pause(0);
      script.Send(all.substr(split));
      const Outcome o = Collect(script, TRUE);
      EXPECT_EQ(o.result, size <= kMebibyte ? TRUE : FALSE);
    }
  }
}

TEST_F(ReceiveResponseTest, APollFailureLeavesSelectsCode) {
  CClientSocket socket;
  ASSERT_TRUE(socket.Create());
  // Closes the handle behind the object's back, so that the object still takes it for open and the
  // reader's first wait fails on it.
  ASSERT_EQ(closesocket(socket.m_socket), 0); // the handle is stale now
  const Outcome o = CollectFrom(socket, FALSE);
  // Drops the closed handle before the object is destroyed, so that no clean-up can act on a
  // number the system may have given to another socket.
  socket.m_socket = INVALID_SOCKET;
  EXPECT_EQ(o.result, FALSE);
  EXPECT_EQ(o.lastError, static_cast<DWORD>(WSAENOTSOCK));
  // The failure comes before any read, so the old text stays, unlike after a reset, which empties
  // it.
  EXPECT_EQ(o.lastResponse, "previous");
  EXPECT_EQ(o.clientError, 0);
}

} // namespace
