//===- lookup/lookup_report.cpp - What each source of a lookup said ----------===//
#include "lookup/lookup_report.h"

#include <algorithm>
#include <cctype>

#include "lookup/shown_text.h"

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
std::string WithDetail(const std::string& text, const std::string& detail) {
  if (detail.empty()) return text;
  return text + "（" + DetailText(detail) + "）";
}

} // namespace

std::string ReasonText(const SourceOutcome& outcome) {
  switch (outcome.result) {
  case SourceResult::Found:
    return "見つかりました";
  case SourceResult::NoEntry:
    return WithDetail("このディスクの情報はありません", outcome.detail);
  case SourceResult::ServerRefused:
    // The server's own words, as sent, say most.
    if (!outcome.detail.empty()) return ShownText(outcome.detail, kMaxDetailCharacters);
    return "サーバーに断られました";
  case SourceResult::HostNotFound:
    return "サーバー名を解決できませんでした";
  case SourceResult::ConnectionFailed:
    return "接続を拒否されたか、届きませんでした";
  case SourceResult::CertificateRefused:
    return "サーバーの証明書を確認できませんでした";
  case SourceResult::TimedOut:
    return "時間内に応答がありませんでした";
  case SourceResult::ClosedEarly:
    return "応答の途中で接続が切れました";
  case SourceResult::Malformed:
    return "応答の形式が正しくないか、大きすぎます";
  case SourceResult::NoDisc:
    return "ドライブにディスクがありません";
  case SourceResult::AccessDenied:
    return "ドライブを開けません（アクセス権がありません）";
  case SourceResult::Busy:
    return WithDetail("サービスが混み合っています", outcome.detail);
  case SourceResult::HttpStatus:
    return WithDetail("想定外の応答です", outcome.detail);
  case SourceResult::Cancelled:
    return "中止しました";
  case SourceResult::NotChosen:
    return "候補が選択されませんでした";
  case SourceResult::DiscChanged:
    return "ディスクが交換されました";
  case SourceResult::Failed:
    break;
  }
  return WithDetail("取得できませんでした", outcome.detail);
}

std::string LookupFailureText(const LookupReport& report) {
  std::string text = "情報を取得できませんでした";
  bool clientRefused = false;
  for (const LookupReport::Attempt& attempt : report.attempts) {
    // The drive's own failure, before any source, names no source.
    text += "\r\n";
    if (!attempt.source.empty()) text += ShownText(attempt.source) + "：";
    text += ReasonText(attempt.outcome);
    clientRefused = clientRefused || attempt.outcome.clientRefused;
  }
  // Once, however many servers of the service refused.
  if (clientRefused)
    text += "\r\n登録したクライアント名が必要です"
            "（brisko.conf の [hello] client / version で設定）";
  return text;
}
