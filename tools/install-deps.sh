#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those
# that are missing: it names them first, then runs apt-get (as root, or
# through sudo). Does nothing when everything is there.
#
#   tools/install-deps.sh          everything: build, tests, benchmarks, fuzzing
#   tools/install-deps.sh run      only what building the programs needs
set -euo pipefail

run_packages=(build-essential cmake ninja-build pkg-config libncurses-dev
              liberfa-dev libcli11-dev libcairo2-dev zlib1g-dev console-setup-linux)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux faketime locales
               clang clang-format libexpat1-dev tzdata)

packages=("${run_packages[@]}")
if [ "${1:-all}" != run ]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "missing packages: ${missing[*]} (no apt-get here: install them by hand)" >&2
  exit 1
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "missing packages: ${missing[*]} (run this script as root, or install sudo)" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
