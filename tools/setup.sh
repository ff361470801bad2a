#!/usr/bin/env bash
# Installs what the builds and tests need and is missing, from Debian's archive. Quiet when
# everything is there already; safe to run any number of times.
#
#   tools/setup.sh [group...]   also the packages of the named groups (fuzz, bench, coverage),
#                               which only the commands that need them ask for
set -euo pipefail

packages=(
    cmake ninja-build g++ python3
    googletest libgtest-dev libgmock-dev
    g++-mingw-w64-x86-64 wine wine64
    liblnk-utils icoutils python3-pefile
    xvfb xauth imagemagick
    # the sample installer (examples/msi); the second compiler (preset windows-clang), whose
    # linker also links the shipped programs (their load configuration)
    wixl clang lld
    # signing the programs (the build's signing option and its test)
    osslsigncode openssl
    # the checks of .clang-tidy (tools/tidy.sh, run by tools/test.sh) and the layout of
    # .clang-format (tools/format.sh)
    clang-tidy-14 clang-format-14
)
for group in "$@"; do
    case "$group" in
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        bench) packages+=(libbenchmark-dev) ;;
        coverage) packages+=(gcovr) ;;
        *) echo "setup: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
