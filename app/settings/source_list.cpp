//===- app/settings/source_list.cpp - The sources of titles as text ----------------===//
#include "app/settings/source_list.h"

#include <algorithm>

#include "app/settings/address_syntax.h"

namespace {

constexpr std::string_view kKnownSources[] = {"cddb", "musicbrainz", "cdtext"};

} // namespace

void ParseSourceList(std::string_view text, std::vector<std::string>& sources,
                     std::vector<std::string>& unknown) {
  // Clearing comes before the split, so `text` must not point into either vector's strings.
  sources.clear();
  unknown.clear();
  for (const std::string_view entry : CommaListEntries(text)) {
    const std::string name = AsciiLower(entry);
    // Repeats are dropped only for known names, which keep their first place: "CDDB, foo, cddb,
    // foo" gives cddb once in `sources` and foo twice in `unknown`.
    if (std::find(std::begin(kKnownSources), std::end(kKnownSources), name) ==
        std::end(kKnownSources))
      unknown.emplace_back(entry);
    else if (std::find(sources.begin(), sources.end(), name) == sources.end())
      sources.push_back(name);
  }
}

std::string SourceListText(const std::vector<std::string>& sources) {
  std::string text;
  for (const std::string& source : sources) {
    // No comma leads or trails; an empty list gives an empty text.
    if (!text.empty()) text += ", ";
    text += source;
  }
  return text;
}
