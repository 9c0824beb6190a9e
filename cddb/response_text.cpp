//===- cddb/response_text.cpp - Response text helpers --------------------===//
//
// The small text operations that take a server's response apart: the body
// behind the HTTP header, line stepping, the status code, and the three kinds
// of line a response holds ("# comment", "name: value", "KEYWORD=value").
//
// Texts are bytes in the ANSI code page. On a double-byte code page (932) a
// trail byte can look like ASCII ("\" is the trail byte of several Shift_JIS
// characters), so unescaping and trimming move by whole characters. The byte
// searches for CR, LF, ":" and "=" need no such care: none of those bytes is
// ever a trail byte.
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>
#include <vector>

#include "cddb/cddb_client.h"
#include "cddb/text_scan_p.h"
#include "platform/system/code_page.h"

char* CCddbClient::BodyStart(char* text) {
  if (text == nullptr) return nullptr;
  // Some servers end their lines with LF alone. As with lines, a CR LF
  // blank line anywhere wins over an earlier bare "\n\n".
  if (char* headerEnd = std::strstr(text, "\r\n\r\n")) return headerEnd + 4;
  if (char* headerEnd = std::strstr(text, "\n\n")) return headerEnd + 2;
  return nullptr;
}

char* CCddbClient::NextLine(char* text) {
  if (text == nullptr) return nullptr;
  // A CR LF anywhere wins over an earlier bare LF.
  if (char* crlf = std::strstr(text, "\r\n")) return crlf + 2;
  if (char* lf = std::strchr(text, '\n')) return lf + 1;
  return nullptr;
}

char* CCddbClient::CutLine(char* text) {
  if (text == nullptr) return nullptr;
  if (char* crlf = std::strstr(text, "\r\n")) {
    *crlf = '\0';
    return crlf + 2;
  }
  if (char* lf = std::strchr(text, '\n')) {
    *lf = '\0';
    return lf + 1;
  }
  return nullptr;
}

int CCddbClient::StatusCode(const char* text) {
  // Checked byte by byte so that a short text is never read past its NUL.
  if (text == nullptr || text[0] == '\0' || text[1] == '\0' || text[2] == '\0') return -1;
  const char code[4] = {text[0], text[1], text[2], '\0'};
  return brisko::cddb::AtoiClamped(code);
}

BOOL CCddbClient::CommentText(const char* line, std::string& text) {
  if (line == nullptr || line[0] != '#') return FALSE;
  text.clear();
  // One byte behind the "#" is not enough to count as a comment's text.
  if (line[1] != '\0' && line[2] != '\0') {
    text = line + 1;
    Trim(text);
  }
  return TRUE;
}

BOOL CCddbClient::SplitNameValue(const char* line, std::string& name, std::string& value) {
  if (line == nullptr) return FALSE;
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr || colon == line) return FALSE;
  // A value must be at least two bytes: "name: x", not "name:x".
  if (colon[1] == '\0' || colon[2] == '\0') return FALSE;
  name.assign(line, colon);
  value.assign(colon + 1);
  Trim(name);
  Trim(value);
  return TRUE;
}

// Every match is replaced and the search starts again from the beginning,
// so text that a replacement forms with its neighbours is found again: "\\\n"
// ends up as a backslash and a line feed. Rescanning from the start after
// each replacement would cost time quadratic in the length of a line full of
// escapes, so the same result is built in one pass: `out` holds the text
// already known to contain no match, and a replacement is pushed back in
// front of the unread input so that it can combine with what precedes it.
void CCddbClient::ReplaceAll(std::string& target, const std::string& searched,
                             const std::string& replacement) {
  // A match on a character boundary is a byte match too; most values hold
  // no escape at all.
  if (searched.empty() || target.find(searched) == std::string::npos) return;
  const UINT codePage = GetACP();
  const std::size_t k = searched.size();
  // A replacement that contains the searched text would be found again
  // forever; such a replacement is not searched again.
  const bool rescanReplacement = replacement.find(searched) == std::string::npos;

  std::string out;
  out.reserve(target.size());
  std::vector<char> startsCharacter; // parallel to `out`: 1 where a character begins
  startsCharacter.reserve(target.size());
  std::size_t floor = 0;      // no match may begin before this position of `out`
  bool awaitingTrail = false; // the last byte of `out` is a lead byte
  std::string pending;        // replacement bytes still to be read, before the input
  std::size_t pendingAt = 0;
  std::size_t inputAt = 0;

  for (;;) {
    char byte = 0;
    if (pendingAt < pending.size()) {
      byte = pending[pendingAt++];
    } else if (inputAt < target.size()) {
      byte = target[inputAt++];
    } else {
      break;
    }
    // The same rule as CharNextA: a lead byte followed by NUL stands alone.
    const bool isTrail = awaitingTrail && byte != '\0';
    awaitingTrail =
        !isTrail && brisko::platform::IsLeadByteInCodePage(codePage, static_cast<BYTE>(byte));
    out.push_back(byte);
    startsCharacter.push_back(!isTrail);

    if (out.size() < floor + k) continue;
    const std::size_t start = out.size() - k;
    if (!startsCharacter[start] || out.compare(start, k, searched) != 0) continue;

    out.resize(start);
    startsCharacter.resize(start);
    awaitingTrail = false; // the match began on a character boundary
    if (rescanReplacement) {
      pending = replacement + pending.substr(pendingAt);
      pendingAt = 0;
    } else {
      for (char c : replacement) {
        const bool trail = awaitingTrail && c != '\0';
        awaitingTrail =
            !trail && brisko::platform::IsLeadByteInCodePage(codePage, static_cast<BYTE>(c));
        out.push_back(c);
        startsCharacter.push_back(!trail);
      }
      floor = out.size();
    }
  }
  target.swap(out);
}

BOOL CCddbClient::SplitKeyValue(const char* line, std::string& keyword, std::string& value) {
  if (line == nullptr) return FALSE;
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return FALSE;
  keyword.assign(line, equals);
  // The escapes are decoded in one pass from left to right, so an escaped
  // backslash never joins the letter behind it into a second escape: the
  // stored D:\\new is D:\new, not "D:", a backslash and a line break. A
  // backslash that starts no escape stays as it is, and a backslash that is
  // the trail byte of a double-byte character starts none.
  const UINT codePage = GetACP();
  std::string decoded;
  for (const char* p = equals + 1; *p != '\0';) {
    if (brisko::platform::IsLeadByteInCodePage(codePage, static_cast<BYTE>(*p)) && p[1] != '\0') {
      decoded.append(p, 2);
      p += 2;
    } else if (*p == '\\' && (p[1] == '\\' || p[1] == 'n' || p[1] == 't')) {
      decoded += p[1] == 'n' ? '\n' : p[1] == 't' ? '\t' : '\\';
      p += 2;
    } else {
      decoded += *p++;
    }
  }
  value.swap(decoded);
  return TRUE;
}

void CCddbClient::Trim(std::string& text) {
  const UINT codePage = GetACP();
  const std::size_t size = text.size();
  // Walk whole characters from the front: a lead byte takes its trail byte
  // along, so a trail byte is never mistaken for white space or ASCII, and a
  // lead byte at the very end stands alone instead of reaching past it.
  auto next = [&](std::size_t i) {
    const bool lead = brisko::platform::IsLeadByteInCodePage(codePage, static_cast<BYTE>(text[i]));
    return (lead && i + 1 < size && text[i + 1] != '\0') ? i + 2 : i + 1;
  };
  std::size_t begin = 0;
  while (begin < size && brisko::cddb::IsCSpace(text[begin])) begin = next(begin);
  std::size_t end = begin; // one past the last character that is not white space
  for (std::size_t i = begin; i < size;) {
    const bool space = brisko::cddb::IsCSpace(text[i]);
    i = next(i);
    if (!space) end = i;
  }
  text = text.substr(begin, end - begin);
}
