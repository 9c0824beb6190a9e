//===- app/settings/error_line.cpp - One line about a setting on the error stream --===//
#include "app/settings/error_line.h"

#include "lookup/shown_text.h"

namespace {

constexpr std::string_view kEllipsis = "...";

// The byte length of each UTF-8 character in turn (the texts are shown
// safely first, so they are UTF-8).
class CharacterSteps {
public:
  explicit CharacterSteps(std::string_view text) : m_text(text) {}

  // The length in bytes of the next character; 0 at the end.
  std::size_t Next() {
    if (m_at >= m_text.size()) return 0;
    const auto first = static_cast<unsigned char>(m_text[m_at]);
    std::size_t step = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    if (step > m_text.size() - m_at) step = m_text.size() - m_at;
    m_at += step;
    return step;
  }

private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

std::size_t CharacterCount(std::string_view text) {
  CharacterSteps steps(text);
  std::size_t count = 0;
  while (steps.Next() != 0) ++count;
  return count;
}

// The first `count` characters of `text` (all of it when it has fewer).
std::string_view Leading(std::string_view text, std::size_t count) {
  CharacterSteps steps(text);
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t step = steps.Next();
    if (step == 0) break;
    bytes += step;
  }
  return text.substr(0, bytes);
}

} // namespace

std::string HideUserInfo(std::string_view text) {
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  std::size_t start = text.find("://");
  start = start != std::string_view::npos && start < at ? start + 3 : 0;
  return std::string(text.substr(0, start)) + "***" + std::string(text.substr(at));
}

std::string FitErrorLine(std::string_view head, std::string_view quotedText, std::string_view tail) {
  // What the user wrote is outside data like a server's: shown safely.
  const std::string shown = ShownText(quotedText);
  const std::string_view quoted = shown;
  const std::size_t fixed = CharacterCount(head) + CharacterCount(tail);
  const std::size_t length = fixed + CharacterCount(quoted);
  std::string line(head);
  if (length <= kMaxErrorLineCharacters) {
    line += quoted;
    line += tail;
    return line;
  }
  if (fixed + kEllipsis.size() <= kMaxErrorLineCharacters) {
    line += Leading(quoted, kMaxErrorLineCharacters - fixed - kEllipsis.size());
    line += kEllipsis;
    line += tail;
    return line;
  }
  line += quoted;
  line += tail;
  std::string cut(Leading(line, kMaxErrorLineCharacters - kEllipsis.size()));
  cut += kEllipsis;
  return cut;
}
