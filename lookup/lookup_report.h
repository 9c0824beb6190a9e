//===- lookup/lookup_report.h - What each source of a lookup said ---*- C++ -*-===//
//
// A lookup keeps, for each source it tried, the source's name and outcome,
// so that a failure can tell the user what went wrong where. The wording
// the user reads lives here, in UTF-8.
//
//===----------------------------------------------------------------------===//
#pragma once

#include <string>
#include <vector>

#include "lookup/lookup_source.h"

struct LookupReport {
  struct Attempt {
    // The source's name, as the settings give it; empty for the drive
    // itself, when it refused the lookup before any source was asked.
    std::string source;
    SourceOutcome outcome;
  };
  // In the order the sources were tried.
  std::vector<Attempt> attempts;
};

// The reason of one outcome as the failure text words it: a status line
// the server sent, as sent (shown safely, cut at 100 characters), or a
// short Japanese sentence.
std::string ReasonText(const SourceOutcome& outcome);

// The text shown when no source supplied an entry: "情報を取得できませんでした",
// then one line per source tried, its name, "：" and its reason (the
// drive's own failure: the reason alone), then, when
// a service refused the client by its name, one line on where a registered
// name is set. Lines are separated by CR LF; the text has no line end of
// its own.
std::string LookupFailureText(const LookupReport& report = {});
