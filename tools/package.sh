#!/usr/bin/env bash
# Builds the Debian package of VELOR (build/package/velor_VERSION_ARCH.deb) with CPack and
# checks it with lintian. Installs what is missing first, as tools/setup.sh does.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELOR_BUILD_DIR:-$here/build}"

# Build dependencies, configure and build (packages missing are installed there).
"$here/tools/setup.sh" build

if ! dpkg-query -W -f='${Status}' lintian 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends lintian
fi

rm -f "$build"/package/velor_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake)
deb="$(ls "$build"/package/velor_*.deb)"
# Errors and warnings fail the build of the package; notes are shown.
lintian --fail-on error,warning "$deb"
echo "Paket: $deb"
echo "Installieren mit: sudo apt install $deb"
