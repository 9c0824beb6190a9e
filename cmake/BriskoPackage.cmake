# The Debian package (scripts/package): exactly what `cmake --install` puts in
# place, under /usr. Its dependencies are the shared libraries the binary
# links, as dpkg-shlibdeps finds them, so they follow the build machine's Qt.

set(BRISKO_PACKAGE_MAINTAINER "The Brisko developers <brisko@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisko)
# All four parts, as the version record has them (CPack keeps three by default).
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brisko developers")
set(CPACK_PACKAGE_CONTACT "${BRISKO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "name the audio CD in the drive through CDDB")
set(CPACK_PACKAGE_DESCRIPTION "\
Brisko lists the CD-ROM drives, reads the table of contents of the audio CD
in a drive, computes its CDDB disc ID and asks CDDB servers over HTTP for
the album title, the artist, the playing time and the track titles, shown
as text that can be copied. The window is in Japanese. brisko --disc-id and
brisko --lookup do the same for scripts, without a display.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/brisko/brisko)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Japanese; without a font that has the glyphs they
# show as boxes. A font is no library, so dpkg-shlibdeps cannot find it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)

include(CPack)
