#!/usr/bin/env bash
# Installs the Debian packages Brisko needs to build, test and run, when any
# is missing, and the locales its tests run under. apt-get and localedef as
# root, through sudo otherwise. Sourced by the other scripts:
# `brisko_install_deps PACKAGE...`, `brisko_make_locales LOCALE...`.

BRISKO_BUILD_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # libcddb: the measure of a command-line lookup in bench/, and in the
  # tests the writer and reader of the CDDB files Brisko reads and writes
  libcddb2-dev
  libdiscid-dev
  # the tests: the JSON output is checked against its schema
  python3-jsonschema
  libicu-dev
  # the MusicBrainz source: HTTPS (libcurl on OpenSSL) and JSON; openssl
  # makes the local test service's certificate, curl times it in bench/
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev openssl curl
  qt6-base-dev qt6-qpa-plugins libfontconfig-dev fonts-ipafont-gothic
  # Qt's own texts (an edit box's context menu) in Japanese: qtbase_ja.qm
  qt6-translations-l10n
  # a style with larger frames (Adwaita and its dark and high-contrast
  # kinds), under which the dialogs are laid out in the tests
  adwaita-qt6
  # the screen reader the dialogs are checked with, over the AT-SPI bus
  orca python3-pyatspi at-spi2-core dbus
  clang libclang-rt-14-dev
  python3
  xvfb xauth xdotool xclip x11-utils imagemagick openbox
  # the end-to-end test of the page --submit writes: opened headless, it
  # posts its form to a local stand-in of MusicBrainz's release editor
  chromium
  util-linux iproute2
  # the package and its tests: the validators of what it installs
  dpkg-dev file librsvg2-bin desktop-file-utils appstream mandoc man-db lintian
  locales
  # the Windows build: the mingw-w64 cross compiler, NSIS for the installer,
  # zip, and Wine with its 64-bit loader to run the programs and their tests
  g++-mingw-w64-x86-64-posix binutils-mingw-w64 mingw-w64-tools nsis zip wine wine64
)

# What scripts/package needs: the compiler, Qt and the MusicBrainz source's
# libraries, rsvg-convert for the icons and CPack's helpers (dpkg-shlibdeps,
# file).
BRISKO_PACKAGE_PACKAGES=(
  cmake g++ ninja-build pkg-config qt6-base-dev
  libdiscid-dev libicu-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev
  dpkg-dev file librsvg2-bin
)

# The locales of the people the dialog is written for: the dialog and
# end-to-end tests run under each of them as well as under C.UTF-8.
BRISKO_TEST_LOCALES=(ja_JP.UTF-8 ja_JP.SJIS)

brisko_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Needs root or sudo: $*" >&2
    return 1
  fi
}

# The locale that `locale -a` lists for NAME: glibc writes the charset part in
# lower case without dashes (ja_JP.utf8 for ja_JP.UTF-8).
brisko_locale_listed() {
  local lang=${1%%.*} charset=${1#*.}
  charset=$(printf '%s' "$charset" | tr -d '-' | tr '[:upper:]' '[:lower:]')
  locale -a 2>/dev/null | grep -qxi -e "$1" -e "$lang.$charset"
}

# Compiles each locale that is missing. ja_JP.SJIS is not in Debian's list of
# supported locales (a Shift_JIS locale redefines ASCII's backslash and tilde
# positions, which localedef warns about), so each is made with localedef.
brisko_make_locales() {
  brisko_install_deps locales || return 1
  local name lang charset
  for name in "$@"; do
    brisko_locale_listed "$name" && continue
    lang=${name%%.*}
    charset=${name#*.}
    [ "$charset" = SJIS ] && charset=SHIFT_JIS
    echo "Making the locale $name"
    brisko_as_root localedef --no-warnings=ascii -f "$charset" -i "$lang" "$name" || return 1
  done
}

brisko_install_deps() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "Missing packages (${missing[*]}) and no root or sudo to install them." >&2
      return 1
    fi
  fi
  # Another apt run (a second build, the system's own updates) may hold the
  # package locks: wait for it rather than fail.
  local lock=(-o DPkg::Lock::Timeout=600)
  local try
  for try in 1 2 3 4 5 6; do
    "${sudo[@]}" apt-get "${lock[@]}" update -qq && break
    [ "$try" -eq 6 ] && return 1
    sleep 10
  done
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}" || return 1
}

# How many jobs the build (and CTest) may run at once: -j N, -jN or --jobs N
# among the script's arguments, else BRISKO_JOBS, else one for each
# processor. `brisko_take_jobs "$@"` sets `brisko_jobs` and leaves the other
# arguments in `brisko_args`; a count that is no whole number above 0 is a
# usage error (status 2).
brisko_take_jobs() {
  local jobs=${BRISKO_JOBS:-} from=BRISKO_JOBS
  brisko_args=()
  while [ $# -gt 0 ]; do
    case $1 in
      -j|--jobs) jobs=${2:-}; from=$1; shift $(( $# > 1 ? 2 : 1 )) ;;
      -j*) jobs=${1#-j}; from=-j; shift ;;
      --jobs=*) jobs=${1#*=}; from=--jobs; shift ;;
      *) brisko_args+=("$1"); shift ;;
    esac
  done
  if [ -z "$jobs" ] && [ "$from" = BRISKO_JOBS ]; then
    jobs=$(nproc)
  fi
  case $jobs in
    ''|*[!0-9]*|0*) echo "$(basename "$0"): $from: expected a whole number above 0, not \"$jobs\"" >&2
                    exit 2 ;;
  esac
  brisko_jobs=$jobs
}
