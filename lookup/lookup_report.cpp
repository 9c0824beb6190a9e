//===- lookup/lookup_report.cpp - What each source of a lookup said ----------===//
#include "lookup/lookup_report.h"

#include <algorithm>
#include <cctype>

#include "lookup/shown_text.h"
#include "platform/afx/ansi_text.h"

namespace {

// A server's status line is shown up to this many characters.
constexpr std::size_t kMaxDetailCharacters = 100;

// What a peer said, as shown: a bare HTTP status code ("503") with its
// protocol's name, anything else as it came.
std::string DetailText(const std::string& detail) {
  const bool code = !detail.empty() && std::all_of(detail.begin(), detail.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
  return ShownText(code ? "HTTP " + detail : detail, kMaxDetailCharacters);
}

// `text` followed by the detail in brackets, when there is one.
std::string WithDetail(const std::u8string_view text, const std::string& detail) {
  if (detail.empty()) return AnsiText(text);
  return AnsiText(text) + AnsiText(u8"（") + DetailText(detail) + AnsiText(u8"）");
}

} // namespace

std::string ReasonText(const SourceOutcome& outcome) {
  switch (outcome.result) {
  case SourceResult::Found:
    return AnsiText(u8"見つかりました");
  case SourceResult::NoEntry:
    return WithDetail(u8"このディスクの情報はありません", outcome.detail);
  case SourceResult::ServerRefused:
    // The server's own words, as sent, say most.
    if (!outcome.detail.empty()) return ShownText(outcome.detail, kMaxDetailCharacters);
    return AnsiText(u8"サーバーに断られました");
  case SourceResult::HostNotFound:
    return AnsiText(u8"サーバー名を解決できませんでした");
  case SourceResult::ConnectionFailed:
    return AnsiText(u8"接続を拒否されたか、届きませんでした");
  case SourceResult::CertificateRefused:
    return AnsiText(u8"サーバーの証明書を確認できませんでした");
  case SourceResult::TimedOut:
    return AnsiText(u8"時間内に応答がありませんでした");
  case SourceResult::ClosedEarly:
    return AnsiText(u8"応答の途中で接続が切れました");
  case SourceResult::Malformed:
    return AnsiText(u8"応答の形式が正しくないか、大きすぎます");
  case SourceResult::NoDisc:
    return AnsiText(u8"ドライブにディスクがありません");
  case SourceResult::AccessDenied:
    return AnsiText(u8"ドライブを開けません（アクセス権がありません）");
  case SourceResult::Busy:
    return WithDetail(u8"サービスが混み合っています", outcome.detail);
  case SourceResult::HttpStatus:
    return WithDetail(u8"想定外の応答です", outcome.detail);
  case SourceResult::Cancelled:
    return AnsiText(u8"中止しました");
  case SourceResult::NotChosen:
    return AnsiText(u8"候補が選択されませんでした");
  case SourceResult::DiscChanged:
    return AnsiText(u8"ディスクが交換されました");
  case SourceResult::Failed:
    break;
  }
  return WithDetail(u8"取得できませんでした", outcome.detail);
}

std::string LookupFailureText(const LookupReport& report) {
  std::string text = AnsiText(u8"情報を取得できませんでした");
  bool clientRefused = false;
  for (const LookupReport::Attempt& attempt : report.attempts) {
    // The drive's own failure, before any source, names no source.
    text += "\r\n";
    if (!attempt.source.empty()) text += ShownText(attempt.source) + AnsiText(u8"：");
    text += ReasonText(attempt.outcome);
    clientRefused = clientRefused || attempt.outcome.clientRefused;
  }
  // Once, however many servers of the service refused.
  if (clientRefused)
    text += "\r\n" + AnsiText(u8"登録したクライアント名が必要です"
                              u8"（brisko.conf の [hello] client / version で設定）");
  return text;
}
