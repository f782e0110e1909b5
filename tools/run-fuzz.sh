#!/bin/sh
# Builds the libFuzzer targets with clang in their own build folder and runs each one
# for the given number of seconds (default 30) on the corpus kept in fuzz/corpus/<target>/.
# Exits non-zero when a target crashes; the crashing input is left in the build folder.
set -eu

seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TAVO_FUZZ_BUILD:-$root/build-fuzz}"
targets="fuzz_pdu_decode fuzz_at_answer fuzz_csv_read"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVO_FUZZ=ON -DTAVO_TESTS=OFF >/dev/null
ninja -C "$build" $targets

status=0
for t in $targets; do
  corpus="$root/fuzz/corpus/$t"
  work="$build/fuzz-work/$t"
  mkdir -p "$corpus" "$work/new" "$work/artifacts"
  echo "== $t for $seconds s"
  # New inputs go to the work folder; the corpus in the repository is only read.
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/new" "$corpus"; then
    echo "!! $t failed; inputs in $work/artifacts/" >&2
    status=1
  fi
done
exit $status
