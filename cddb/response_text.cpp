//===- cddb/response_text.cpp - Response text helpers --------------------===//
//
// The small text operations that take a server's response apart: the body
// behind the HTTP header, line stepping, the status code, and the three kinds
// of line a response holds ("# comment", "name: value", "KEYWORD=value").
//
// Texts are UTF-8, decoded where the response entered (run_command.cpp): no
// byte of a character beyond ASCII looks like ASCII, so every search,
// unescape and trim can go byte by byte. (A Shift_JIS character whose second
// byte is a backslash was a whole character before it got here.)
//
//===----------------------------------------------------------------------===//
#include <cstring>
#include <string>

#include "cddb/cddb_client.h"
#include "cddb/text_scan_p.h"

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
  // Most values hold no escape at all.
  if (searched.empty() || target.find(searched) == std::string::npos) return;
  const std::size_t k = searched.size();
  // A replacement that contains the searched text would be found again
  // forever; such a replacement is not searched again.
  const bool rescanReplacement = replacement.find(searched) == std::string::npos;

  std::string out;
  out.reserve(target.size());
  std::size_t floor = 0;      // no match may begin before this position of `out`
  std::string pending;        // replacement bytes still to be read, before the input
  std::size_t pendingAt = 0;
  std::size_t inputAt = 0;

  for (;;) {
    if (pendingAt < pending.size()) {
      out.push_back(pending[pendingAt++]);
    } else if (inputAt < target.size()) {
      out.push_back(target[inputAt++]);
    } else {
      break;
    }
    if (out.size() < floor + k) continue;
    const std::size_t start = out.size() - k;
    if (out.compare(start, k, searched) != 0) continue;

    out.resize(start);
    if (rescanReplacement) {
      pending = replacement + pending.substr(pendingAt);
      pendingAt = 0;
    } else {
      out += replacement;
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
  // backslash that starts no escape stays as it is.
  std::string decoded;
  for (const char* p = equals + 1; *p != '\0';) {
    if (*p == '\\' && (p[1] == '\\' || p[1] == 'n' || p[1] == 't')) {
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
  std::size_t begin = 0;
  while (begin < text.size() && brisko::cddb::IsCSpace(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && brisko::cddb::IsCSpace(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
}
