# The Debian package (scripts/package): exactly what `cmake --install` puts in
# place, under /usr. Its dependencies are a Japanese font and the shared
# libraries the binary links, as dpkg-shlibdeps finds them, so they follow the
# build machine's Qt.

set(BRISKO_PACKAGE_MAINTAINER "The Brisko developers <brisko@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisko)
# All four parts, as the version record has them (CPack keeps three by default).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brisko developers")
set(CPACK_PACKAGE_CONTACT "${BRISKO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "name the audio CD in the drive (CDDB, MusicBrainz, CD-Text)")
set(CPACK_PACKAGE_DESCRIPTION "\
Brisko names the audio CD in a CD-ROM drive: it reads the disc's table of
contents, computes its CDDB disc ID and MusicBrainz disc ID, and finds the
album title, the artist, the playing time and the track titles in its own
cache, in the CDDB files other CD tools keep (~/.cddb, ~/.cddbslave), on
CDDB servers, in MusicBrainz and in the disc's CD-Text, shown as text that
can be copied. The window is in Japanese. brisko --lookup, --disc-id and
--drives do the same for scripts, without a display, as text or JSON.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/brisko/brisko)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window has no language but Japanese; without a font that has its
# glyphs every caption shows as boxes, so a Japanese Gothic font is a
# dependency, not a recommendation (installs without recommends are common).
# A font is no library, so dpkg-shlibdeps cannot find it: CPack puts its
# libraries after this. fonts-japanese-gothic is the virtual package every
# Japanese Gothic font provides; IPAPGothic is the one the dialog is laid
# out with. Qt's own texts in the window (an edit box's context menu) are
# Japanese through Qt's translation qtbase_ja.qm, in qt6-translations-l10n:
# without it they are English inside the Japanese window.
# MusicBrainz is asked over HTTPS, and libcurl has the certificate
# authorities that check it only through ca-certificates, which it merely
# recommends: an install without recommends could verify no certificate.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic | fonts-japanese-gothic, qt6-translations-l10n, ca-certificates")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)

# The package's documents, where Debian looks for them (the project is
# "Brisko", so not CMAKE_INSTALL_DOCDIR): the licence as a machine-readable
# copyright file made from LICENSE, and NEWS.md as the changelog, written in
# the Debian changelog format that tools read a native package's changelog
# in, gzipped with -9n as Debian wants it (maximum compression, no name or
# time stamp).
include(GNUInstallDirs)
set(brisko_docdir ${CMAKE_INSTALL_DATADIR}/doc/brisko)

file(READ ${PROJECT_SOURCE_DIR}/LICENSE brisko_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT brisko_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEAR HOLDER\" line before the terms")
endif()
set(BRISKO_COPYRIGHT "${CMAKE_MATCH_1}")
# The copyright format's continuation lines: each indented by a space, an
# empty line written as " .".
string(REPLACE "\n\n" "\n.\n" brisko_license_terms "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " BRISKO_LICENSE_TERMS " ${brisko_license_terms}")
configure_file(cmake/copyright.in copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${brisko_docdir})

add_custom_command(
  OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -DNEWS=${PROJECT_SOURCE_DIR}/NEWS.md -DOUTPUT=changelog
          -DPACKAGE=${CPACK_PACKAGE_NAME} -DMAINTAINER=${BRISKO_PACKAGE_MAINTAINER}
          -P ${PROJECT_SOURCE_DIR}/cmake/NewsToChangelog.cmake
  COMMAND gzip -9nf changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/cmake/NewsToChangelog.cmake
  COMMENT "Writing the changelog from NEWS.md"
  VERBATIM)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${brisko_docdir})
# Made with the program, as its other data files are, so that a tree where
# only `brisko` was built installs.
add_custom_target(brisko_docs DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
add_dependencies(brisko brisko_docs)

include(CPack)
