//===- cddb/cddb_client.cpp - Client object and request framing ----------===//
#include "cddb/cddb_client.h"

CCddbClient::CCddbClient() = default;

CCddbClient::~CCddbClient() = default;
