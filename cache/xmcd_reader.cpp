//===- cache/xmcd_reader.cpp - Reading a cached xmcd file ----------------===//
//
// The file is decoded whole before ParseEntry reads it: in the encoding its
// "# Entry charset:" line names, so that a file reads the same under every
// locale; a file without one (written by an older version, or another
// tool's ~/.cddb) goes through the detection every entry from outside goes
// through (cddb/entry_encoding.h). The "# Locale charset:" line older
// versions wrote named the locale of the day, not the entry's encoding, and
// is passed over.
//
//===----------------------------------------------------------------------===//
#include "cache/xmcd_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "cache/xmcd_layout.h"
#include "cache/xmcd_writer.h"
#include "cddb/entry_fields.h"
#include "cddb/cddb_client.h"
#include "cddb/entry_encoding.h"
#include "platform/system/code_page.h"
#ifdef _WIN32
#include "platform/system/wide_text.h"
#endif

namespace {

// Closes the descriptor on every path.
class CFileDescriptor {
public:
  explicit CFileDescriptor(int fd) : m_fd{fd} {}
  ~CFileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;
  int Get() const { return m_fd; }

private:
  int m_fd;
};

// The rest of the first comment line that starts with `label` (the labels
// stand at the start of a line of the comment header), without its line
// end; nothing without one.
std::optional<std::string> LabelledLine(const std::string& text, const char* label) {
  const std::size_t labelSize = std::strlen(label);
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    const std::size_t begin = at + labelSize;
    return text.substr(begin, text.find_first_of("\r\n", begin) - begin);
  }
  return std::nullopt;
}

// The encoding the file's "# Entry charset:" line names, or nothing without
// one (or with a name of no encoding read here).
std::optional<EntryEncoding> RecordedEncoding(const std::string& text) {
  std::optional<std::string> name = LabelledLine(text, kXmcdCharsetLabel);
  if (!name) return std::nullopt;
  CCddbClient::Trim(*name);
  return EntryEncodingFromName(*name);
}

// The number the file's "# Keyword lines:" line gives, or nothing without one.
std::optional<std::size_t> RecordedKeywordCount(const std::string& text) {
  const std::optional<std::string> line = LabelledLine(text, kXmcdKeywordCountLabel);
  if (!line) return std::nullopt;
  std::size_t count = 0;
  std::size_t i = line->find_first_not_of(' ');
  const std::size_t digits = i;
  for (; i < line->size() && (*line)[i] >= '0' && (*line)[i] <= '9' && count < kMaxXmcdFileBytes; ++i)
    count = count * 10 + static_cast<std::size_t>((*line)[i] - '0');
  if (i == digits) return std::nullopt;
  return count;
}

// What the file's "# Source:" line says, or "" without one.
std::string RecordedSource(const std::string& text) {
  std::string source = LabelledLine(text, kXmcdSourceLabel).value_or(std::string{});
  CCddbClient::Trim(source);
  return source;
}

} // namespace

bool ParseXmcdText(const std::string& text, CDiscEntry& entry, std::string& problem) {
  if (text.size() > kMaxXmcdFileBytes) {
    problem = "larger than 1 MiB";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    problem = "not a text file (it holds a NUL byte)";
    return false;
  }
  // Our own files end with PLAYORDER: one cut short anywhere lacks it, where
  // ParseEntry alone would take the titles up to the cut. Other tools' end
  // anywhere after the track titles; theirs must end with a whole line and
  // hold a title for every track.
  if (const std::optional<std::size_t> count = RecordedKeywordCount(text)) {
    const std::size_t lines = EntryFields(text).size();
    if (lines != *count || !EndsWithWholeLine(text)) {
      problem = "cut short (it holds " + std::to_string(lines) + " of its " + std::to_string(*count) +
                " keyword lines" + (lines == *count ? ", the last without its line end)" : ")");
      return false;
    }
  } else if (IsOwnXmcdText(text)) {
    const std::size_t end = text.find_last_not_of("\r\n");
    const std::size_t lastLine = end == std::string::npos ? 0 : text.rfind('\n', end);
    if (end == std::string::npos ||
        text.compare(lastLine == std::string::npos ? 0 : lastLine + 1, 10, "PLAYORDER=") != 0) {
      problem = "cut short (it does not end with the PLAYORDER line)";
      return false;
    }
  } else if (!EndsWithWholeLine(text)) {
    problem = "cut short (its last line has no line end)";
    return false;
  }
  const std::optional<EntryEncoding> recorded = RecordedEncoding(text);
  DecodedText decoded;
  if (recorded) {
    decoded.encoding = *recorded;
    decoded.utf8 = DecodeEntryText(text, *recorded);
  } else {
    decoded = DecodeOutsideText(text);
  }
  // The status line a "cddb read" answer starts with, which ParseEntry
  // expects, ended as the file's lines are: a CR LF anywhere in the text
  // wins over an earlier bare LF.
  const std::string ordered = InParseOrder(decoded.utf8);
  const char* lineEnd = ordered.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string answer = "210 cached entry follows" + (lineEnd + ordered);
  CCddbClient client;
  CDiscEntry parsed;
  if (!client.ParseEntry(answer.data(), parsed)) {
    problem = "not a complete xmcd entry";
    return false;
  }
  if (!IsOwnXmcdText(text) && parsed.m_trackTitles.size() < parsed.m_frameOffsets.size()) {
    problem = "cut short (it has " + std::to_string(parsed.m_trackTitles.size()) + " track titles for " +
              std::to_string(parsed.m_frameOffsets.size()) + " tracks)";
    return false;
  }
  // The keyword lines in the order they stand in the file.
  parsed.m_fields = EntryFields(decoded.utf8);
  parsed.m_source = RecordedSource(decoded.utf8);
  parsed.m_encoding = decoded.encoding;
  entry = std::move(parsed);
  return true;
}

std::vector<std::uint32_t> ListedDiscIds(const std::string& text) {
  std::vector<std::uint32_t> ids;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, 7, "DISCID=") == 0) {
      // Hexadecimal words separated by commas, blanks around them allowed.
      std::uint32_t id = 0;
      int digits = 0;
      bool valid = true;
      for (std::size_t i = start + 7; i <= end; ++i) {
        const char c = i < end ? text[i] : ',';
        const int digit = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit >= 0) {
          id = id << 4 | static_cast<std::uint32_t>(digit);
          valid = valid && ++digits <= 8;
        } else if (c == ',') {
          if (valid && digits > 0) ids.push_back(id);
          id = 0;
          digits = 0;
          valid = true;
        } else if (c != ' ' && c != '\t' && c != '\r') {
          valid = false;
        }
      }
    }
    start = end + 1;
  }
  return ids;
}

XmcdFileResult ReadXmcdFile(const std::string& path, CDiscEntry& entry, std::string& problem,
                            std::vector<std::uint32_t>* discIds) {
#ifdef _WIN32
  // Binary, so that the text arrives as written; not inherited by children.
  // The path in UTF-16, whatever the ANSI code page.
  const CFileDescriptor file{
      ::_wopen(brisko::platform::WideFromUtf8(path).c_str(), O_RDONLY | O_BINARY | O_NOINHERIT)};
#else
  // Non-blocking, so that a FIFO in its place cannot hold the lookup.
  const CFileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
#endif
  if (file.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return XmcdFileResult::Absent;
    problem = brisko::platform::SystemErrorText(errno);
    return XmcdFileResult::Refused;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    problem = brisko::platform::SystemErrorText(errno);
    return XmcdFileResult::Refused;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = "not a regular file";
    return XmcdFileResult::Refused;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxXmcdFileBytes) {
    problem = "larger than 1 MiB";
    return XmcdFileResult::Refused;
  }
  // Read to the end in pieces rather than trusting the size: the file may
  // have grown since fstat, and one byte past the cap is enough to know.
  std::string text;
  char piece[64 * 1024];
  while (text.size() <= kMaxXmcdFileBytes) {
    const ssize_t got = ::read(file.Get(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = brisko::platform::SystemErrorText(errno);
      return XmcdFileResult::Refused;
    }
    if (got == 0) break;
    text.append(piece, static_cast<std::size_t>(got));
  }
  if (!ParseXmcdText(text, entry, problem)) return XmcdFileResult::Refused;
  if (discIds != nullptr) *discIds = ListedDiscIds(text);
  return XmcdFileResult::Read;
}
