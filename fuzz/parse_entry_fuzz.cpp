//===- fuzz/parse_entry_fuzz.cpp - Fuzz target for ParseEntry ------------===//
#include <cstring>
#include <string>
#include <string_view>

#include "cddb/cddb_client.h"
#include "fuzz/fuzz_input.h"
#include "platform/system/last_error.h"

namespace {

// What the entry holds before the parse, to tell an EXTT value the parse
// left behind from one it read. It ends in a NUL byte, which no parsed
// field can hold: the text ends at its first NUL, and no escape decodes to
// one (a newline would not do: the escape \n decodes to it).
constexpr std::string_view kStale{"stale\0", 6};

// Whether " / " starts at a character of `text` in the code page in force:
// under Shift_JIS a space behind a lead byte is that character's second
// byte, not a separator.
bool HasSeparator(const std::string& text) {
  for (const char* p = text.c_str(); *p != '\0'; p = CharNextA(p))
    if (std::strncmp(p, " / ", 3) == 0) return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brisko::fuzz::Check;
  brisko::fuzz::ForEachCodePage(data, size, [](char* text) {
    const std::string original = text; // up to the first NUL
    CCddbClient client;
    client.m_lastError = 77;
    CDiscEntry entry;
    entry.m_frameOffsets = {1};
    entry.m_extendedTrackData = {std::string{kStale}};
    SetLastError(0);
    const BOOL ok = client.ParseEntry(text, entry);
    const int code = CCddbClient::StatusCode(original.c_str());
    if (ok) {
      Check(code >= 210 && code <= 219);
      Check(client.m_lastResponse.empty());
      Check(GetLastError() == 0 && client.m_lastError == 77);
    } else {
      // The copy is taken before any line is cut.
      Check(client.m_lastResponse == original);
      if (code >= 210 && code <= 219)
        Check(GetLastError() == 10043 && client.m_lastError == 0);
      else
        Check(GetLastError() == 0 && client.m_lastError == 77);
    }
    if (ok) {
      for (const std::string& title : entry.m_trackTitles)
        Check(title.find('\0') == std::string::npos);
      Check(entry.m_extendedTrackData.empty() || entry.m_extendedTrackData[0] != kStale);
      // The disc title splits at its first " / ": the artist holds none.
      Check(!HasSeparator(entry.m_artist));
    }
  });

  brisko::fuzz::ForEachCodePage(data, size, [](char* text) {
    // Every line as a keyword line: decoding escapes never lengthens a
    // value, and a value without a backslash stays as it is.
    for (char* line = text; line != nullptr;) {
      char* next = CCddbClient::CutLine(line);
      std::string keyword;
      std::string value;
      if (CCddbClient::SplitKeyValue(line, keyword, value)) {
        const std::string raw = std::strchr(line, '=') + 1;
        Check(keyword.size() + 1 + raw.size() == std::strlen(line));
        Check(value.size() <= raw.size());
        if (raw.find('\\') == std::string::npos) Check(value == raw);
      }
      line = next;
    }
  });
  return 0;
}
