#!/usr/bin/env bash
# Installs the Debian packages Brisko needs to build, test and run, when any
# is missing. apt-get as root, through sudo otherwise. Sourced by the other
# scripts: `brisko_install_deps PACKAGE...`.

BRISKO_BUILD_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libdiscid-dev
  qt6-base-dev qt6-qpa-plugins fonts-ipafont-gothic
  clang libclang-rt-14-dev
  python3
  xvfb xauth xdotool xclip x11-utils imagemagick
  util-linux iproute2
  # the package and its tests: the validators of what it installs
  dpkg-dev file librsvg2-bin desktop-file-utils appstream mandoc man-db
)

# What scripts/package needs: the compiler and Qt, rsvg-convert for the icons
# and CPack's helpers (dpkg-shlibdeps, file).
BRISKO_PACKAGE_PACKAGES=(
  cmake g++ ninja-build pkg-config qt6-base-dev
  dpkg-dev file librsvg2-bin
)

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
