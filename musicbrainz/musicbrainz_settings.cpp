//===- musicbrainz/musicbrainz_settings.cpp - The User-Agent -------------===//
#include "musicbrainz/musicbrainz_settings.h"

// Joins the product name, version and home page into the User-Agent text.
std::string MusicBrainzUserAgent() {
  return std::string{"Brisko/"} + BRISKO_VERSION + " ( " + BRISKO_HOME_PAGE + " )";
}
