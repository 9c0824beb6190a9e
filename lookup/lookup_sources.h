//===- lookup/lookup_sources.h - The sources a lookup asks, in order -*- C++ -*-===//
#pragma once

#include <memory>
#include <vector>

#include "lookup/lookup_config.h"
#include "lookup/lookup_source.h"

// The sources of `config` in the order its `sources` names them: for "cddb"
// each CDDB server of the settings, with the proxy of `config` unless its
// no_proxy entries exempt that server; "musicbrainz", the web service at
// its URL; "cdtext", the disc's own titles. The cache is not among them:
// the lookup asks it before any of them.
std::vector<std::unique_ptr<CLookupSource>> MakeSources(const LookupConfig& config);
