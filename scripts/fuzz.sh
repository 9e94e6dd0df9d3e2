#!/usr/bin/env bash
# Runs every libFuzzer harness of a build made with -DREEFWICK_FUZZ=ON for a
# fixed time, all at once, each starting from its corpus in fuzz/corpus.
# New inputs go to a scratch folder, not into the repository. A finding (a
# crash, a sanitizer report, a leak, a time-out or running out of memory)
# fails the run; its input is kept under <build>/fuzz-findings/<name>/ and
# belongs, once fixed, in fuzz/corpus/<name>/ as a named regression input.
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]        (default build/asan, 25 s)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
seconds=${2:-25}
findings="$build/fuzz-findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mapfile -t harnesses < <(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -executable | sort)
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz_* programs in $build/fuzz (configure with -DREEFWICK_FUZZ=ON)" >&2
  exit 2
fi
declare -A pids
for bin in "${harnesses[@]}"; do
  name=${bin##*/fuzz_}
  mkdir -p "$scratch/$name" "$findings/$name"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$findings/$name/" "$scratch/$name" "fuzz/corpus/$name" \
    >"$scratch/$name.log" 2>&1 &
  pids[$name]=$!
done
failed=0
for name in $(printf '%s\n' "${!pids[@]}" | sort); do
  if wait "${pids[$name]}"; then
    stats=$(grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$scratch/$name.log" | tail -1)
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$scratch/$name.log" | tail -1)
    echo "fuzz $name: ok ($cov; ${stats##*: } executions)"
  else
    failed=1
    echo "fuzz $name: FINDING (inputs in $findings/$name/)"
    tail -n 60 "$scratch/$name.log"
  fi
done
exit $failed
