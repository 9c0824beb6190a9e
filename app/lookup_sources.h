//===- app/lookup_sources.h - The sources a lookup asks, in order -*- C++ -*-===//
#pragma once

#include <memory>
#include <vector>

#include "app/lookup_config.h"
#include "lookup/lookup_source.h"

// The sources of `config` in the order a lookup asks them: each CDDB server
// of the settings, with the proxy of `config` unless its no_proxy entries
// exempt that server.
std::vector<std::unique_ptr<CLookupSource>> MakeSources(const LookupConfig& config);
