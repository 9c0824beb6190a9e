//===- platform/system/messages_locale.h - The language of messages -*- C++ -*-===//
//
// Which language the user reads messages in, decided as the C library
// decides its messages category: from LC_ALL, then LC_MESSAGES, then LANG,
// the first one set and not empty. Used where a text's language is chosen
// (the disc's CD-Text block, Qt's own texts), never for the character set,
// which follows LC_CTYPE (code_page.h).
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <string_view>

namespace brisko::platform {

// The locale name messages follow; "" when none of the three is set.
std::string MessagesLocaleName();

// Whether a locale name as those variables give it is Japanese: "ja",
// "ja_JP", "ja_JP.UTF-8", "ja.SJIS", "ja@..."; not "jam" nor "C".
bool IsJapaneseLocaleName(std::string_view name);

// Whether messages are read in Japanese.
bool MessagesAreJapanese();

} // namespace brisko::platform
