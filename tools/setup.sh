#!/usr/bin/env bash
# Installs what Tavo-SMS needs, builds it, and then either starts the program or runs the tests.
#   tools/setup.sh run    install, build, start the program on its private database server
#   tools/setup.sh test   install, build with sanitizers, run every test
set -euo pipefail

mode="${1:-run}"
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"

install_packages() {
  local sudo="" missing=()
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  for p in $(cat "$root/.ci/packages.txt"); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "== packages already installed"
    return
  fi
  echo "== installing ${#missing[@]} packages"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

case "$mode" in
  run)
    install_packages
    cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_TESTS=OFF
    ninja -C "$root/build-release" -j "$jobs" tavo-sms jexo tavo-modemsim
    exec "$root/build-release/app/tavo-sms" "${@:2}"
    ;;
  test)
    install_packages
    cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVO_SANITIZE=ON
    ninja -C "$root/build-test" -j "$jobs"
    cd "$root/build-test"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export UBSAN_OPTIONS="print_stacktrace=1"
    ctest -j "$jobs" --output-on-failure --timeout 600
    ;;
  *)
    echo "usage: tools/setup.sh run|test" >&2
    exit 2
    ;;
esac
