//===- lookup/listing_chooser.cpp - The command line's list of candidates ----===//
#include "lookup/listing_chooser.h"

#include "platform/afx/ansi_text.h"

namespace {

std::string Printable(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

} // namespace

std::string ListedLine(int number, const CCandidate& candidate) {
  const std::string text = candidate.utf8 ? AnsiFromUtf8(candidate.text) : candidate.text;
  return std::to_string(number) + " " + Printable(AnsiFromUtf8(candidate.source)) + " " + Printable(text);
}

int CListingChooser::Choose(const std::vector<CCandidate>& candidates) {
  int number = 1;
  for (const CCandidate& candidate : candidates) m_out << ListedLine(number++, candidate) << "\n";
  m_out.flush();
  m_listed += static_cast<int>(candidates.size());
  return -1;
}
