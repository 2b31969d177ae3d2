#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers with clang into <build-dir>, replays every past finding kept in
# tests/fuzz/regressions/<fuzzer>/, then fuzzes each for a fixed time on a copy of its seed corpus.
# Exits non-zero on any crash, hang, leak or sanitizer report.
#
# Usage: tests/fuzz/run-fuzz.sh <build-dir>
#   FUZZ_SECONDS=<n>   fuzzing time per fuzzer (default 15)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 <build-dir>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
seconds=${FUZZ_SECONDS:-15}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzz: clang++ not found (Debian packages: clang libclang-rt-14-dev)" >&2
  # Under CI every tool must be there; by hand the run is skipped with the reason above.
  [ -n "${CI:-}" ] && exit 1
  echo "run-fuzz: SKIPPED" >&2
  exit 0
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build"

# UBSan already stops at the first report (-fno-sanitize-recover); these add stack traces and make
# sure leaks count as failures.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/logs"

# The settings fuzzer saves every input to a file; on tmpfs the fsync of each save costs nothing.
tmp_parent="$build"
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp_parent=/dev/shm
PIVRA_FUZZ_TMPDIR=$(mktemp -d "$tmp_parent/pivra-fuzz.XXXXXX")
export PIVRA_FUZZ_TMPDIR
trap 'rm -rf "$PIVRA_FUZZ_TMPDIR"' EXIT

# A sanitizer or libFuzzer report in a log, even if the exit status were to miss it.
reported() {
  grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|^SUMMARY: ' "$1"
}

explain() {  # fuzzer log
  local fuzzer=$1 log=$2 artifact
  echo "----- last lines of $log -----"
  tail -n 60 "$log"
  echo "------------------------------"
  artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  if [ -n "$artifact" ]; then
    echo "run-fuzz: $fuzzer failed on the input $artifact"
    echo "run-fuzz: reproduce with: $build/$fuzzer $artifact"
    echo "run-fuzz: once understood, copy that file into tests/fuzz/regressions/$fuzzer/ (a short"
    echo "          descriptive name) so every later run replays it."
  else
    echo "run-fuzz: $fuzzer failed; see $log"
  fi
}

failed=0
run_fuzzer() {  # fuzzer corpus-name
  local fuzzer=$1 corpus=$2 exe="$build/$1" log
  local common=(-timeout=5 -rss_limit_mb=2048)

  # Past findings first: each must now pass.
  local regressions=()
  if [ -d "$here/regressions/$fuzzer" ]; then
    while IFS= read -r -d '' f; do regressions+=("$f"); done \
      < <(find "$here/regressions/$fuzzer" -type f ! -name .gitkeep -print0 | sort -z)
  fi
  if [ ${#regressions[@]} -gt 0 ]; then
    log="$build/logs/$fuzzer-regressions.log"
    if ! "$exe" "${common[@]}" "${regressions[@]}" >"$log" 2>&1 || reported "$log"; then
      echo "----- last lines of $log -----"
      tail -n 60 "$log"
      echo "------------------------------"
      echo "run-fuzz: $fuzzer: a past finding fails again: $(sed -n 's/^Running: //p' "$log" | tail -n 1)"
      echo "run-fuzz: reproduce with: $exe <that file>"
      failed=1
      return
    fi
    echo "run-fuzz: $fuzzer: ${#regressions[@]} past finding(s) pass"
  fi

  # Fuzz a copy, so the committed seed corpus stays as it is.
  rm -rf "$build/corpus/$corpus" "$build/artifacts/$fuzzer"
  mkdir -p "$build/corpus" "$build/artifacts/$fuzzer"
  cp -R "$here/corpus/$corpus" "$build/corpus/$corpus"
  log="$build/logs/$fuzzer.log"
  echo "run-fuzz: $fuzzer: fuzzing for ${seconds}s"
  if ! "$exe" "${common[@]}" -max_total_time="$seconds" -max_len=2048 -print_final_stats=1 \
      -dict="$here/$corpus.dict" -artifact_prefix="$build/artifacts/$fuzzer/" \
      "$build/corpus/$corpus" >"$log" 2>&1 || reported "$log"; then
    explain "$fuzzer" "$log"
    failed=1
    return
  fi
  local runs corp
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  corp=$(ls "$build/corpus/$corpus" | wc -l)
  echo "run-fuzz: $fuzzer: ${runs:-?} inputs, no findings (corpus now $corp inputs, log $log)"
}

run_fuzzer fuzz_settings_load settings_load
run_fuzzer fuzz_int_conversion int_conversion
exit $failed
