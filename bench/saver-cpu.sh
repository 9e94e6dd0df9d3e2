#!/usr/bin/env bash
# The running saver's cost, side by side with a classic fish-tank program:
# `reefwick /s` on the default tank with 50 fish at Interval=50 and
# `xfishtank -f 50 -r 0.05` (50 fish, 20 moves a second) run at the same
# time, each on its own 1920x1080 Xvfb, for DURATION seconds after WARMUP.
# Counts each program's CPU and its X server's, resident memory, and the
# time to the first full picture; prints every run, then medians and ratios.
#
#   bench/saver-cpu.sh [BUILD_DIR]        (default build/release)
#   RUNS=5 DURATION=60 WARMUP=5 bench/saver-cpu.sh
#   REEFWICK_NO_SHM=1 ...                 (reefwick paints through Qt instead)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
RUNS=${RUNS:-3}
DURATION=${DURATION:-60}
WARMUP=${WARMUP:-5}
REEFWICK=$BUILD/src/reefwick
TANKS=$BUILD/share/reefwick/tanks
[ -x "$REEFWICK" ] || { echo "no $REEFWICK: build first" >&2; exit 2; }

# The yardstick only; it is no dependency of the program.
XFISHTANK=$(command -v xfishtank || true)
[ -n "$XFISHTANK" ] || [ ! -x /usr/games/xfishtank ] || XFISHTANK=/usr/games/xfishtank
if [ -z "$XFISHTANK" ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y --no-install-recommends xfishtank xvfb x11-utils >/dev/null
  XFISHTANK=/usr/games/xfishtank
fi

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

c++ -O2 -o "$WORK/first_picture" bench/tools/first_picture.cpp -lX11

# The default tank, with 50 fish (its own fish count would override FishNo).
cp -r "$TANKS" "$WORK/tank"
sed -i 's/^NUMBEROFFISHES=.*/NUMBEROFFISHES=50/' "$WORK/tank/tetra.rwd"
mkdir -p "$WORK/cfg/reefwick" "$WORK/run"
chmod 700 "$WORK/run"
printf '[Software\\YM Soft\\Reefwick]\nDataFile=%s\nFishNo=50\nInterval=50\n' "$WORK/tank/tetra.rwd" \
  > "$WORK/cfg/reefwick/settings.ini"
export XDG_CONFIG_HOME=$WORK/cfg XDG_RUNTIME_DIR=$WORK/run

TICKS=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

start_xvfb() {  # display number -> pid of the server
  Xvfb ":$1" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  local pid=$!
  for _ in $(seq 100); do
    DISPLAY=":$1" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  echo "$pid"
}

RESULTS=$WORK/results
: > "$RESULTS"
for run in $(seq "$RUNS"); do
  da=$(free_display 91)
  xa=$(start_xvfb "$da"); PIDS+=("$xa")
  db=$(free_display $((da + 1)))
  xb=$(start_xvfb "$db"); PIDS+=("$xb")

  fa=$(DISPLAY=":$da" "$WORK/first_picture" "$REEFWICK" /s 2>/dev/null || echo -1)
  fb=$(DISPLAY=":$db" "$WORK/first_picture" "$XFISHTANK" -f 50 -r 0.05 2>/dev/null || echo -1)

  DISPLAY=":$da" "$REEFWICK" /s >/dev/null 2>&1 &
  ra=$!; PIDS+=("$ra")
  DISPLAY=":$db" "$XFISHTANK" -f 50 -r 0.05 >/dev/null 2>&1 &
  rb=$!; PIDS+=("$rb")
  sleep "$WARMUP"
  a0=$(cpu_ticks "$ra"); sa0=$(cpu_ticks "$xa"); b0=$(cpu_ticks "$rb"); sb0=$(cpu_ticks "$xb")
  sleep "$DURATION"
  a1=$(cpu_ticks "$ra"); sa1=$(cpu_ticks "$xa"); b1=$(cpu_ticks "$rb"); sb1=$(cpu_ticks "$xb")
  rssa=$(rss_kib "$ra"); rssb=$(rss_kib "$rb")
  for p in "$ra" "$rb" "$xa" "$xb"; do kill "$p" 2>/dev/null || true; done
  wait "$ra" "$rb" "$xa" "$xb" 2>/dev/null || true
  PIDS=()

  pct() { awk -v t="$1" -v k="$TICKS" -v d="$DURATION" 'BEGIN { printf "%.2f", 100 * t / k / d }'; }
  line="$(pct $((a1 - a0))) $(pct $((sa1 - sa0))) $(pct $((b1 - b0))) $(pct $((sb1 - sb0))) $rssa $rssb $fa $fb"
  echo "$line" >> "$RESULTS"
  set -- $line
  printf 'run %d: reefwick %s%% + server %s%%, xfishtank %s%% + server %s%%; RSS %s / %s KiB; first picture %s / %s ms\n' \
    "$run" "$@"
done

python3 - "$RESULTS" <<'EOF'
import statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
m = [statistics.median(c) for c in zip(*rows)]
ra, sa, rb, sb, rssa, rssb, fa, fb = m
print(f"medians of {len(rows)} runs (% of one core):")
print(f"  reefwick  {ra:6.2f} + X server {sa:6.2f} = {ra + sa:6.2f}   RSS {rssa / 1024:6.1f} MiB   first picture {fa:5.0f} ms")
print(f"  xfishtank {rb:6.2f} + X server {sb:6.2f} = {rb + sb:6.2f}   RSS {rssb / 1024:6.1f} MiB   first picture {fb:5.0f} ms")
ratio = lambda a, b: f"{a / b:.2f}x" if b > 0 else "n/a"
# Ratios of the medians and the median of each run's ratio.
per_run = [r[0] / r[2] for r in rows if r[2] > 0]
per_run_all = [(r[0] + r[1]) / (r[2] + r[3]) for r in rows if r[2] + r[3] > 0]
print(f"ratios reefwick / xfishtank: process {ratio(ra, rb)} (per run median "
      f"{statistics.median(per_run):.2f}x), with X servers {ratio(ra + sa, rb + sb)} "
      f"(per run median {statistics.median(per_run_all):.2f}x)")
EOF
