#!/usr/bin/env bash
# Installs the Debian packages Kestrum builds, tests and draws with, when they are missing,
# and the viewer's npm packages (Mirador, and the browser driver of its test).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache clang clang-format clang-tidy dpkg-dev
  libgtest-dev googletest libbenchmark-dev
  libcairo2-dev libpixman-1-dev libfontconfig-dev libfreetype-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev
  fonts-wqy-zenhei fonts-noto-cjk
  imagemagick libjpeg-turbo-progs libxml2-utils
  chromium
  pybind11-dev python3-dev python3-dask python3-distributed python3-jsonschema
  libsqlite3-dev libxml2-dev nlohmann-json3-dev libcpp-httplib-dev libvips-dev wrk
)
# Node and npm, unless a Node is there already (it brings its own npm).
command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The viewer's packages, again only when the lock file changed since they were installed.
viewer="$(dirname "$0")/../publish/viewer"
if [ ! -f "$viewer/node_modules/.package-lock.json" ] || [ "$viewer/package-lock.json" -nt "$viewer/node_modules/.package-lock.json" ]; then
  echo "setup: installing the viewer's npm packages"
  (cd "$viewer" && npm ci --no-audit --no-fund --loglevel=error)
fi
