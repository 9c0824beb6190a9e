//===- tests/cddb/entry_parser_test.cpp -----------------------------------===//
//
// ParseEntry on xmcd entries as servers send them, and on entries that break
// each rule of the walk. Entries are written with "\n" and sent with CR LF,
// without the final line break that the reader cuts off with the terminator.
//
//===----------------------------------------------------------------------===//
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cddb/cddb_client.h"
#include "cddb/entry_encoding.h"
#include "platform/winsock/winsock.h"
#include "platform/system/last_error.h"

namespace {

// The thread's last error expected after an entry with a 210 or 211 status breaks a rule of the
// walk. The texts with another status, or none, must leave the thread's error at 0 instead.
constexpr DWORD kProtocolError = WSAEPROTONOSUPPORT;

// The body as the reader leaves it: CR LF line breaks, the last one gone.
std::string Body(const std::string& lines) {
  // Takes bare "\n" line breaks only: text that already holds "\r\n" would come out with "\r\r\n".
  // One final pair at most is dropped, so "a\nb\n" becomes "a\r\nb", while "a\n\n" still ends in
  // one line break.
  std::string body;
  for (char c : lines) {
    if (c == '\n') body += '\r';
    body += c;
  }
  // The size check must come first. With fewer than two characters, size() - 2 wraps to a huge
  // position, and compare() throws std::out_of_range for it.
  if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) body.resize(body.size() - 2);
  return body;
}

// The bar goes before each item but the first, so empty items still count: {"", "b"} gives "|b"
// and ten empty strings give nine bars. An empty list and a list of one empty string both give "",
// so an expected "ed=[]" does not tell them apart.
std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "|" : "") + items[i];
  return text;
}

// A zero prints as "0", so here an empty result does mean an empty list. That is how the play
// order "3,,1" can be seen to yield 3,0,1.
std::string Join(const std::vector<std::int32_t>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + std::to_string(items[i]);
  return text;
}

// Every field of an entry in one line, for known answers.
std::string Describe(const CDiscEntry& e) {
  // Eight hex digits and the terminating NUL. The zero padding keeps the width fixed, so an ID
  // that was never read shows as 00000000.
  char id[9];
  std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(e.m_discId));
  // The submitting client, version and comment are separated by slashes even when empty:
  // "xmcd/2.0/" has no comment, and "//" means that none of the three was filled. The expected
  // strings below spell out this layout, so a change to a label or to the order breaks them all.
  return "off=" + Join(e.m_frameOffsets) + " len=" + std::to_string(e.m_discLength) +
         " rev=" + std::to_string(e.m_revision) + " sub=" + e.m_submitClient + "/" +
         e.m_submitVersion + "/" + e.m_submitComment + " id=" + id + " artist=" + e.m_artist +
         " title=" + e.m_title + " tt=[" + Join(e.m_trackTitles) + "] ed=[" +
         Join(e.m_extendedData) + "] et=[" + Join(e.m_extendedTrackData) + "] po=[" +
         Join(e.m_playOrder) + "]";
}

// A snapshot taken after one call. The entry is kept as Describe's text, and the two error values
// are separate: lastError belongs to the thread, clientError to the client's m_lastError.
struct Outcome {
  BOOL ok;
  std::string entry;
  DWORD lastError;
  std::int32_t clientError;
  std::string lastResponse;
};

// The entry is taken by value, so the default starts each parse from an empty one, and a caller
// that passes a filled entry must look for the result in the Outcome, not in its own variable.
Outcome Parse(const std::string& text, CDiscEntry entry = {}) {
  CCddbClient client;
  // A marker for "untouched": success and a status that is no entry must leave 77, while a broken
  // entry is expected to turn it into 0. Starting from 0 would hide that difference.
  client.m_lastError = 77;
  // Clears what an earlier case may have left in the thread, so that a nonzero value afterwards
  // comes from this parse.
  SetLastError(0);
  // ParseEntry gets a writable copy of its own. Whatever it does to the buffer, the caller's text
  // stays as it was and can be compared with lastResponse. The buffer is passed without a length,
  // so the text ends at its first NUL.
  std::string buffer = text;
  const BOOL ok = client.ParseEntry(buffer.data(), entry);
  return {ok, Describe(entry), GetLastError(), client.m_lastError, client.m_lastResponse};
}

// Written with "\n" like the other pieces. Entry and most callers pass it through Body; the cases
// with bare line feeds use it as it stands.
const char* const kStatus = "210 rock 7a0c3f0a CD database entry follows (until terminating `.')\n";
// Each value here is repeated in HeaderFields, so the two must change together. Only two words
// follow the submitting label, which leaves the submitter's comment empty.
const char* const kHeader = "# xmcd\n"
                            "#\n"
                            "# Track frame offsets:\n"
                            "#\t150\n"
                            "#\t18265\n"
                            "#\n"
                            "# Disc length: 3822 seconds\n"
                            "#\n"
                            "# Revision: 5\n"
                            "# Processed by: cddbd v1.5.2PL0 Copyright (c) Steve Scherf et al.\n"
                            "# Submitted via: xmcd 2.0\n"
                            "#\n";
// The fields kHeader fills, with the disc ID of the entry's DISCID line.
std::string HeaderFields(const char* discId = "7a0c3f0a") {
  // The ID comes last so that callers can append " artist=..." directly. Cases that fail before
  // the DISCID line is read pass "00000000", since the header fields are already filled by then.
  return std::string{"off=150,18265 len=3822 rev=5 sub=xmcd/2.0/ id="} + discId;
}

// Body runs over the joined text, so the keyword lines must use bare "\n", and only their very
// last line break is dropped. Without one at the end, as in "DISCID=7a0c3f0a", nothing is cut.
std::string Entry(const std::string& keywordLines) {
  return Body(std::string{kStatus} + kHeader + keywordLines);
}

TEST(EntryParser, ReadsAnEntryAsAProtocolLevel4ServerSendsIt) {
  std::string lines = "DISCID=7a0c3f0a\nDTITLE=Some Artist / Some Album\n";
  for (int i = 0; i < 10; ++i) lines += "TTITLE" + std::to_string(i) + "=Track " + std::to_string(i + 1) + "\n";
  lines += "EXTD=\n";
  for (int i = 0; i < 10; ++i) lines += "EXTT" + std::to_string(i) + "=\n";
  lines += "PLAYORDER=\n";
  // The offsets are set off from the "#" by spaces here and by a tab in kHeader; both forms must
  // read alike.
  std::string header = "# xmcd\n#\n# Track frame offsets:\n";
  const int offsets[] = {150, 18265, 39072, 59000, 80112, 101223, 122334, 143445, 164556, 185667};
  for (int offset : offsets) header += "#       " + std::to_string(offset) + "\n";
  header += "#\n# Disc length: 3822 seconds\n#\n# Revision: 5\n# Submitted via: xmcd 2.0\n#\n";

  const Outcome out = Parse(Body(std::string{kStatus} + header + lines));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry,
            "off=150,18265,39072,59000,80112,101223,122334,143445,164556,185667 len=3822 rev=5 "
            "sub=xmcd/2.0/ id=7a0c3f0a artist=Some Artist title=Some Album "
            "tt=[Track 1|Track 2|Track 3|Track 4|Track 5|Track 6|Track 7|Track 8|Track 9|Track 10] "
            "ed=[] et=[|||||||||] po=[]");
  // Success empties the client's last response and leaves both error values as Parse set them.
  EXPECT_EQ(out.lastResponse, "");
  EXPECT_EQ(out.lastError, 0u);
  EXPECT_EQ(out.clientError, 77);
}

// DYEAR and DGENRE stand between the disc title and the track titles. They are skipped because
// they have the form keyword=value; a line without "=" at that place would end the blocks. The
// space at the start of the EXTD value is kept.
TEST(EntryParser, PassesOverYearAndGenreLines) {
  const Outcome out = Parse(Entry("DISCID=7a0c3f0a\n"
                                  "DTITLE=Some Artist / Some Album\n"
                                  "DYEAR=1999\n"
                                  "DGENRE=Progressive Rock\n"
                                  "TTITLE0=One\n"
                                  "TTITLE1=Two\n"
                                  "EXTD= YEAR: 1999\n"
                                  "EXTT0=\n"
                                  "EXTT1=\n"
                                  "PLAYORDER=\n"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry, HeaderFields() +
                           " artist=Some Artist title=Some Album tt=[One|Two] ed=[ YEAR: 1999] "
                           "et=[|] po=[]");
}

// Continued values are joined with nothing between them, so "Alle" and "gro con brio" make
// "Allegro con brio", and the space in "1 and 2" comes from the second DTITLE line itself. Only
// the first disc ID counts: neither the one after the comma nor the one on the second DISCID line
// shows up in the result.
TEST(EntryParser, JoinsValuesContinuedOnTheNextLine) {
  const Outcome out = Parse(Entry("DISCID=7a0c3f0a,7a0c3f0b\n"
                                  "DISCID=7a0c3f0c\n"
                                  "DTITLE=The Very Long Name of an Orchestra / Symphonies Nos. 1\n"
                                  "DTITLE= and 2, with Overtures\n"
                                  "TTITLE0=Symphony No. 1 in C major, Op. 21: I. Adagio molto - Alle\n"
                                  "TTITLE0=gro con brio\n"
                                  "TTITLE1=II. Andante cantabile con moto\n"
                                  "EXTD=\n"
                                  "EXTT0=\n"
                                  "EXTT1=\n"
                                  "PLAYORDER=\n"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry, HeaderFields() +
                           " artist=The Very Long Name of an Orchestra "
                           "title=Symphonies Nos. 1 and 2, with Overtures "
                           "tt=[Symphony No. 1 in C major, Op. 21: I. Adagio molto - Allegro con brio|"
                           "II. Andante cantabile con moto] ed=[] et=[|] po=[]");
}

// The parser reads text decoded where it entered: a Shift_JIS entry's "ソ"
// (0x83 0x5C, whose second byte is a backslash) is a whole character before
// the escapes are read, and its ideographic space (0x81 0x40) no white space.
TEST(EntryParser, ReadsJapaneseTitlesDecodedFromUtf8AndShiftJis) {
  struct TestCase {
    const char* name;
    const char* artist;
    const char* album;
    const char* track0; // written with a trailing ideographic space, which stays
    const char* track1; // "ソ" then "nata"
  };
  // Both rows must give the same entry. In the Shift_JIS row the second track starts with 0x83
  // 0x5C followed by "n": read byte by byte, the 0x5C and the "n" would look like an escaped line
  // feed.
  const TestCase cases[] = {
      {"UTF-8", "坂本龍一", "音楽図鑑", "ソナタ\xE3\x80\x80", "ソnata"},
      {"Shift_JIS", "\x8D\xE2\x96\x7B\x97\xB4\x88\xEA", "\x89\xB9\x8A\x79\x90\x7D\x8A\xD3",
       "\x83\x5C\x83\x69\x83\x5E\x81\x40", "\x83\x5Cnata"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The album is followed by an ASCII space, which must be trimmed. The second track ends in a
    // real escape, a backslash and "n" before the "2", which must become a line feed in the title.
    const std::string bytes = std::string{"DISCID=7a0c3f0a\nDTITLE="} + c.artist + " / " + c.album +
                              " \n" + "TTITLE0=" + c.track0 + "\n" + "TTITLE1=" + c.track1 +
                              "\\n2\n" + "EXTD=\nEXTT0=\nEXTT1=\n";
    // Only the keyword lines are decoded, before the ASCII status and header are put in front. The
    // false stands for a locale that is not Japanese, so the bytes alone have to show that the
    // second row is Shift_JIS.
    const Outcome out = Parse(Entry(DecodeOutsideText(bytes, false).utf8));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.entry, HeaderFields() + " artist=坂本龍一 title=音楽図鑑 tt=[ソナタ\xE3\x80\x80|ソnata\n2] "
                                          "ed=[] et=[|] po=[]");
  }
}

// The two EXTD values are joined first, then their escapes are decoded, then the text is cut at
// line feeds. So "at the hall" and " in 1999." end up in one piece, the two line feeds in a row
// leave an empty piece, and the doubled backslashes become single ones in D:\music\. The play
// order keeps its numbers as written.
TEST(EntryParser, ReadsExtendedDataAndPlayOrder) {
  const Outcome out = Parse(Entry("DISCID=7a0c3f0a\n"
                                  "DTITLE=Quartet / Live at the Hall\n"
                                  "TTITLE0=Opening\n"
                                  "TTITLE1=Ballad\n"
                                  "TTITLE2=Closing\n"
                                  "EXTD=Recorded live\\nat the hall\n"
                                  "EXTD= in 1999.\\n\\nD:\\\\music\\\\\n"
                                  "EXTT0=Take one\n"
                                  "EXTT0= (continued)\n"
                                  "EXTT1=\n"
                                  "EXTT2=Solo\\tpiano\n"
                                  "PLAYORDER=2,0,1\n"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry, HeaderFields() +
                           " artist=Quartet title=Live at the Hall tt=[Opening|Ballad|Closing] "
                           "ed=[Recorded live|at the hall in 1999.||D:\\music\\] "
                           "et=[Take one (continued)||Solo\tpiano] po=[2,0,1]");
}

TEST(EntryParser, SplitsTheDiscTitleAtTheFirstSpacedSlash) {
  struct TestCase {
    const char* dtitle; // the DTITLE lines, "\n" between continued lines
    const char* artist;
    const char* title;
  };
  // A slash with a space on both sides wins over an earlier bare one: "AC/DC / Back In Black"
  // splits after "AC/DC", but "AC/DC/Live" has no spaced slash and splits after "AC". Without any
  // slash the whole value is the title and the artist stays empty.
  const TestCase cases[] = {
      {"AC/DC / Back In Black", "AC/DC", "Back In Black"},
      {"Simon & Garfunkel / Bridge Over Troubled Water", "Simon & Garfunkel",
       "Bridge Over Troubled Water"},
      {"Various / Hits 1/2", "Various", "Hits 1/2"},
      {"Emerson, Lake & Palmer / Works / Volume 1", "Emerson, Lake & Palmer", "Works / Volume 1"},
      // Without " / ", the first "/" still splits.
      {"Artist/Title", "Artist", "Title"},
      {"AC/DC/Live", "AC", "DC/Live"},
      {"Artist /Title", "Artist", "Title"},
      {"Artist/ Title", "Artist", "Title"},
      {"Artist /", "Artist", ""},
      {" / Title", "", "Title"},
      {"No Artist Here", "", "No Artist Here"},
      // A long title continued on a second DTITLE line is split once joined.
      {"The Very Long Name of an Orchestra /\nDTITLE= Symphonies",
       "The Very Long Name of an Orchestra", "Symphonies"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.dtitle);
    // With no line behind the title, the parse still succeeds and all four lists stay empty.
    const Outcome out = Parse(Entry(std::string{"DISCID=7a0c3f0a\nDTITLE="} + c.dtitle + "\n"));
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.entry, HeaderFields() + " artist=" + c.artist + " title=" + c.title +
                             " tt=[] ed=[] et=[] po=[]");
  }
}

TEST(EntryParser, DecodesEscapesInOnePassFromLeftToRight) {
  struct TestCase {
    const char* stored; // the value as the entry holds it
    const char* title;  // the track title read from it
  };
  // A second pass would damage the first row: once D:\\tapes\\new has become D:\tapes\new, its \t
  // and \n would be taken for a tab and a line feed. A backslash that starts no known escape, or
  // that ends the value, stays.
  const TestCase cases[] = {
      {"D:\\\\tapes\\\\new", "D:\\tapes\\new"},
      {"Part one\\nPart two", "Part one\nPart two"},
      {"Left\\tRight", "Left\tRight"},
      {"Back\\\\slash at the end\\\\", "Back\\slash at the end\\"},
      {"\\\\\\n", "\\\n"}, // an escaped backslash, then a line feed
      {"50\\% off", "50\\% off"}, // no escape: the backslash stays
      {"C:\\", "C:\\"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.stored);
    const Outcome out =
        Parse(Entry(std::string{"DISCID=7a0c3f0a\nDTITLE=A / B\nTTITLE0="} + c.stored + "\n"));
    EXPECT_TRUE(out.ok);
    // Unlike extended data, a track title is not cut at a decoded line feed: "Part one" and "Part
    // two" remain one item.
    EXPECT_EQ(out.entry,
              HeaderFields() + " artist=A title=B tt=[" + c.title + "] ed=[] et=[] po=[]");
  }
}

TEST(EntryParser, ReadsNinetyNineTracks) {
  std::string header = "# xmcd\n#\n# Track frame offsets:\n";
  std::string lines = "DISCID=a3126d63\nDTITLE=Various / Ninety-Nine\n";
  std::string expectedOffsets;
  std::string expectedTitles;
  for (int i = 0; i < 99; ++i) {
    // The offsets run from 150 to 150 + 98 * 3000 = 294150.
    const std::string offset = std::to_string(150 + i * 3000);
    header += "#\t" + offset + "\n";
    lines += "TTITLE" + std::to_string(i) + "=Track " + std::to_string(i + 1) + "\n";
    expectedOffsets += (i ? "," : "") + offset;
    expectedTitles += (i ? "|" : "") + ("Track " + std::to_string(i + 1));
  }
  // Three words follow the submitting label here, so the third one fills the submitter's comment
  // that the shared header leaves empty.
  header += "#\n# Disc length: 3998 seconds\n# Revision: 0\n# Submitted via: brisko-tests 1.0 generated\n";
  // There is no final line break, so Body cuts nothing and the play order has to be read up to the
  // end of the text. It names two of the 99 tracks and must not be filled up with the rest.
  lines += "EXTD=\nPLAYORDER=98,1";
  const Outcome out = Parse(Body(std::string{kStatus} + header + lines));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry, "off=" + expectedOffsets + " len=3998 rev=0 sub=brisko-tests/1.0/generated " +
                           "id=a3126d63 artist=Various title=Ninety-Nine tt=[" + expectedTitles +
                           "] ed=[] et=[] po=[98,1]");
}

TEST(EntryParser, FollowsEachRuleOfTheWalk) {
  const std::string titles = "DISCID=7a0c3f0a\nDTITLE=A / B\n";
  struct TestCase {
    const char* name;
    // The complete text for ParseEntry. Each row calls Body or Entry itself, because some need
    // their own status or header, bare line feeds or a NUL byte.
    std::string text;
    BOOL ok;
    // Also checked for rows that fail, since the fields read before the broken line keep their
    // values.
    std::string entry;
  };
  // Fits only rows that use the shared header and the titles above; rows with another header or
  // disc ID write out their expected line.
  const std::string fields = HeaderFields() + " artist=A title=B";
  // Expected when the walk stops right behind the disc title. A line such as "garbage", which has
  // no "=", does this without failing, and the TTITLE0, EXTD and PLAYORDER lines after it are not
  // read.
  const std::string noBlocks = fields + " tt=[] ed=[] et=[] po=[]";
  // Track items follow line order, not the number in the keyword: only neighbouring lines with the
  // same keyword are joined, so TTITLE1=b, TTITLE0=a, TTITLE1=c gives b|a|c. Numbers out of range
  // stop at the 32-bit limits: a length of 4294967296 reads as 2147483647 instead of wrapping to
  // 0. An empty piece inside the play order counts as 0, but a trailing comma adds nothing. A
  // TTITLE or EXTT line without "=" fails the parse, while another line without "=", such as
  // "DONE", only ends the blocks.
  const TestCase cases[] = {
      // Header.
      {"211 like 210", Body(std::string{"211 rock 7a0c3f0a\n"} + kHeader + titles), TRUE, noBlocks},
      {"revision without a space", Body(std::string{kStatus} +
           "# xmcd\n# Track frame offsets:\n#\t150\n#\n# Disc length: 60 seconds\n"
           "# Revision:5\n# Submitted via: xmcd 2.0\n" + titles), TRUE,
       "off=150 len=60 rev=0 sub=xmcd/2.0/ id=7a0c3f0a artist=A title=B tt=[] ed=[] et=[] po=[]"},
      {"no revision line", Body(std::string{kStatus} +
           "# xmcd\n# Track frame offsets:\n#\t150\n#\n# Disc length: 60 seconds\n"
           "# Submitted via: xmcd 2.0 beta extra\n" + titles), TRUE,
       "off=150 len=60 rev=0 sub=xmcd/2.0/beta id=7a0c3f0a artist=A title=B tt=[] ed=[] et=[] po=[]"},
      {"both labels in one line", Body(std::string{kStatus} +
           "# xmcd\n# Track frame offsets:\n#\n# Disc length: 60\n"
           "# Revision: 7 Submitted via: xmcd 2.0 beta\n" + titles), TRUE,
       "off= len=60 rev=7 sub=ia:/xmcd/2.0 id=7a0c3f0a artist=A title=B tt=[] ed=[] et=[] po=[]"},
      {"the label's cut inside a character before it", Body(std::string{kStatus} +
           "# xmcd\n# Track frame offsets:\n#\n# Disc length: 60\n"
           "# Revis\xe2\x84\xa2\xe2\x84\xa2" "ab\xe2\x80\x98 Submitted via: xmcd 2.0\n" + titles), TRUE,
       "off= len=60 rev=0 sub=Submitted/via:/xmcd id=7a0c3f0a artist=A title=B tt=[] ed=[] et=[] po=[]"},
      {"out-of-range numbers are clamped", Body(std::string{kStatus} +
           "# xmcd\n# Track frame offsets:\n#\t99999999999\n#\t-99999999999\n#\n"
           "# Disc length: 4294967296 seconds\n# Submitted via: xmcd 2.0\n" + titles), TRUE,
       "off=2147483647,-2147483648 len=2147483647 rev=0 sub=xmcd/2.0/ id=7a0c3f0a artist=A "
       "title=B tt=[] ed=[] et=[] po=[]"},
      // DISCID and DTITLE.
      {"two disc IDs in one value", Entry("DISCID=0a0b0c0d,7a0c3f0a\nDTITLE=A / B\n"), TRUE,
       HeaderFields("0a0b0c0d") + " artist=A title=B tt=[] ed=[] et=[] po=[]"},
      {"disc ID without hex digits", Entry("DISCID=zzzzzzzz\nDTITLE=A / B\n"), TRUE,
       HeaderFields("00000000") + " artist=A title=B tt=[] ed=[] et=[] po=[]"},
      {"title without a slash", Entry("DISCID=7a0c3f0a\nDTITLE=  Just a Title \n"), TRUE,
       HeaderFields() + " artist= title=Just a Title tt=[] ed=[] et=[] po=[]"},
      {"title with two slashes", Entry("DISCID=7a0c3f0a\nDTITLE=AC/DC / Back / Black\n"), TRUE,
       HeaderFields() + " artist=AC/DC title=Back / Black tt=[] ed=[] et=[] po=[]"},
      // Blocks.
      {"same track keyword twice is one title", Entry(titles + "TTITLE0=x\nTTITLE0=y\nTTITLE1=z\n"),
       TRUE, fields + " tt=[xy|z] ed=[] et=[] po=[]"},
      {"track keywords out of order append in line order",
       Entry(titles + "TTITLE1=b\nTTITLE0=a\nTTITLE1=c\n"), TRUE, fields + " tt=[b|a|c] ed=[] et=[] po=[]"},
      {"empty track title", Entry(titles + "TTITLE0=\nTTITLE1=b\n"), TRUE,
       fields + " tt=[|b] ed=[] et=[] po=[]"},
      {"a line without = ends all blocks",
       Entry(titles + "garbage\nTTITLE0=a\nEXTD=x\nPLAYORDER=1\n"), TRUE, noBlocks},
      {"unknown keywords between later blocks",
       Entry(titles + "TTITLE0=a\nDNOTE=x\nEXTD=d\nXFOO=1\nEXTT0=e\nXBAR=2\nPLAYORDER=1\n"), TRUE,
       fields + " tt=[a] ed=[d] et=[e] po=[1]"},
      {"a track title after the extended data ends the rest",
       Entry(titles + "TTITLE0=a\nEXTD=d\nTTITLE1=b\nEXTT0=e\nPLAYORDER=1\n"), TRUE,
       fields + " tt=[a] ed=[d] et=[] po=[]"},
      {"extended data cut at line feeds", Entry(titles + "EXTD=a\\nb\nEXTD=c\n"), TRUE,
       fields + " tt=[] ed=[a|bc] et=[] po=[]"},
      {"extended data ending in a line feed", Entry(titles + "EXTD=a\\n\n"), TRUE,
       fields + " tt=[] ed=[a] et=[] po=[]"},
      {"two line feeds in a row", Entry(titles + "EXTD=a\\n\\nb\n"), TRUE,
       fields + " tt=[] ed=[a||b] et=[] po=[]"},
      {"extended track keywords", Entry(titles + "EXTT0=a\nEXTT0=b\nEXTT1=c\nEXTT0=d\n"), TRUE,
       fields + " tt=[] ed=[] et=[ab|c|d] po=[]"},
      {"play order", Entry(titles + "PLAYORDER=3,1,2\n"), TRUE, fields + " tt=[] ed=[] et=[] po=[3,1,2]"},
      {"play order with an empty piece", Entry(titles + "PLAYORDER=3,,1\n"), TRUE,
       fields + " tt=[] ed=[] et=[] po=[3,0,1]"},
      {"play order with a trailing comma", Entry(titles + "PLAYORDER=3,1,\n"), TRUE,
       fields + " tt=[] ed=[] et=[] po=[3,1]"},
      {"last line no play order", Entry(titles + "TTITLE0=a\nDONE\n"), TRUE,
       fields + " tt=[a] ed=[] et=[] po=[]"},
      {"text ends inside the track titles", Entry(titles + "TTITLE0=a\nTTITLE1=b"), TRUE,
       fields + " tt=[a|b] ed=[] et=[] po=[]"},
      {"bare LF line breaks", std::string{kStatus} + kHeader + titles + "TTITLE0=a\nPLAYORDER=1", TRUE,
       fields + " tt=[a] ed=[] et=[] po=[1]"},
      // Failures: what the steps before filled stays.
      {"format line not a comment", Body(std::string{kStatus} + "xmcd\n" + kHeader), FALSE,
       "off= len=0 rev=0 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"format comment without xmcd", Body(std::string{kStatus} + "# cddb\n"), FALSE,
       "off= len=0 rev=0 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"status line alone", Body(kStatus), FALSE,
       "off= len=0 rev=0 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"text ends in the offsets", Body(std::string{kStatus} + "# xmcd\n# Track frame offsets:\n#\t150"),
       FALSE, "off=150 len=0 rev=0 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"disc length label alone", Body(std::string{kStatus} + "# xmcd\n# Track frame offsets:\n#\n"
                                       "# Disc length:\n# Submitted via: xmcd 2.0\n" + titles),
       FALSE, "off= len=0 rev=0 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"no submitting line", Body(std::string{kStatus} + "# xmcd\n# Track frame offsets:\n#\n"
                                  "# Disc length: 60\n# Revision: 5\n" + titles),
       FALSE, "off= len=60 rev=5 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"one word behind the submitting label",
       Body(std::string{kStatus} + "# xmcd\n# Track frame offsets:\n#\n# Disc length: 60\n"
                                   "# Submitted via: xmcd\n" + titles),
       FALSE, "off= len=60 rev=0 sub=xmcd// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
      {"no DISCID line", Entry("DTITLE=A / B\nTTITLE0=x\n"), FALSE,
       HeaderFields("00000000") + " artist= title= tt=[] ed=[] et=[] po=[]"},
      {"disc ID of seven characters", Entry("DISCID=7a0c3f0\nDTITLE=A / B\n"), FALSE,
       HeaderFields("00000000") + " artist= title= tt=[] ed=[] et=[] po=[]"},
      {"no title line behind the disc ID", Entry("DISCID=7a0c3f0a\nTTITLE0=x\n"), FALSE,
       HeaderFields() + " artist= title= tt=[] ed=[] et=[] po=[]"},
      {"text ends at the disc ID", Entry("DISCID=7a0c3f0a"), FALSE,
       HeaderFields() + " artist= title= tt=[] ed=[] et=[] po=[]"},
      {"track title line without =", Entry(titles + "TTITLE0=a\nTTITLE1 b\n"), FALSE,
       fields + " tt=[a] ed=[] et=[] po=[]"},
      {"extended track line without =", Entry(titles + "EXTT0=a\nEXTT1\n"), FALSE,
       fields + " tt=[] ed=[] et=[a] po=[]"},
      {"a NUL byte ends the text", std::string{kStatus} + "# xmcd\n# Track frame offsets:\n" +
                                       std::string(1, '\0') + "#\t150\n#\n# Disc length: 60\n",
       FALSE, "off= len=0 rev=0 sub=// id=00000000 artist= title= tt=[] ed=[] et=[] po=[]"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = Parse(c.text);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.entry, c.entry);
    EXPECT_EQ(out.lastError, c.ok ? 0u : kProtocolError);
    // A broken entry resets the client's own error to 0 and reports through the thread's last
    // error, so the two have to be checked together.
    EXPECT_EQ(out.clientError, c.ok ? 77 : 0);
    // A failed parse leaves an intact copy of the text, up to a NUL in it.
    EXPECT_EQ(out.lastResponse, c.ok ? "" : std::string{c.text.c_str()});
  }
}

TEST(EntryParser, WalksAMegabyteOfEmptyLinesToTheDiscId) {
  // 1 << 20 is 1048576 bare line feeds, added without Body. The walk has to pass each of these
  // empty lines before it meets DISCID, so stack use or rescanning that grows with every line
  // would show up here.
  std::string text = std::string{kStatus} + kHeader + std::string(1 << 20, '\n') +
                     "DISCID=7a0c3f0a\nDTITLE=A / B\nTTITLE0=x";
  const Outcome out = Parse(text);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry, HeaderFields() + " artist=A title=B tt=[x] ed=[] et=[] po=[]");
}

TEST(EntryParser, AStatusOutsideTheEntryRangeSetsNoError) {
  // A 200 is a success code but announces no entry, so it is refused like the 401, even with an
  // xmcd line behind it. The empty text and the lone "2" are too short to hold a status.
  const char* const texts[] = {"401 No such CD entry in database", "200 x\r\n# xmcd", "", "2"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const Outcome out = Parse(text);
    EXPECT_FALSE(out.ok);
    // This is what separates a refusal from a broken entry: neither error value changes, and the
    // response is kept whole, so the server's own status line can still be read from the client.
    EXPECT_EQ(out.lastError, 0u);
    EXPECT_EQ(out.clientError, 77);
    EXPECT_EQ(out.lastResponse, text);
  }
  // Parse always passes a buffer, so the null text needs a direct call. The "before" makes visible
  // that the old response is dropped even though nothing was parsed.
  CCddbClient client;
  client.m_lastResponse = "before";
  CDiscEntry entry;
  EXPECT_FALSE(client.ParseEntry(nullptr, entry));
  EXPECT_EQ(client.m_lastResponse, "");
}

TEST(EntryParser, EmptiesTheListsItFillsBeforeFillingThem) {
  // Each list starts with values that the new entry does not contain. The text has no EXTD or
  // PLAYORDER line, so a parser that emptied a list only on meeting its keyword would leave "old"
  // and 9 behind, and appended offsets would show as 1,2,3,150,18265.
  CDiscEntry entry;
  entry.m_frameOffsets = {1, 2, 3};
  entry.m_trackTitles = {"old"};
  entry.m_extendedData = {"old"};
  entry.m_extendedTrackData = {"old"};
  entry.m_playOrder = {9};
  const Outcome out = Parse(Entry("DISCID=7a0c3f0a\nDTITLE=A / B\nTTITLE0=t\nEXTT0=e\n"), entry);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.entry, HeaderFields() + " artist=A title=B tt=[t] ed=[] et=[e] po=[]");
}

} // namespace
