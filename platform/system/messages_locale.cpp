//===- platform/system/messages_locale.cpp - The language of messages -----===//
#include "platform/system/messages_locale.h"

#include <cstdlib>

namespace brisko::platform {

// Picks the first non-empty locale variable and tests it for Japanese, reading the environment
// anew at each call.
std::string MessagesLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool IsJapaneseLocaleName(std::string_view name) {
  if (name.substr(0, 2) != "ja") return false;
  // The size test must come first: for "ja", name[2] lies past the view's end.
  return name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@';
}

bool MessagesAreJapanese() { return IsJapaneseLocaleName(MessagesLocaleName()); }

} // namespace brisko::platform
