#!/usr/bin/env bash
# The running saver's cost, side by side with a classic fish-tank program:
# `reefwick /s` on the default tank with 50 fish at Interval=50 and
# `xfishtank -f 50 -r 0.05` (50 fish, 20 moves a second) run at the same
# time, each on its own 1920x1080 Xvfb, for DURATION seconds after WARMUP.
# Counts each program's CPU and its X server's (all threads, in
# nanoseconds of run time), resident memory, and the time to the first full
# picture; prints every run, then medians and ratios.
#
#   bench/saver-cpu.sh [BUILD_DIR]        (default build/release)
#   RUNS=5 DURATION=60 WARMUP=5 bench/saver-cpu.sh
#   BASE=build/base bench/saver-cpu.sh    (an older build too, on a third
#                                          Xvfb at the same time: new / base)
#   SYSCALLS=1 ...                        (then system calls per frame of each
#                                          reefwick, counted by strace)
#   REEFWICK_NO_SHM=1 ...                 (reefwick paints through Qt instead)
#   SETTINGS="YureruMizukusa=1 BubbleNo=100" ...
#                                         (more settings for every reefwick,
#                                          the replay tool's too)
#   XCOMPOSE=1 ...                        (two more Xvfbs at the same time, where
#                                          reefwick-xcompose replays the same tank's
#                                          frames as X requests: into a frame pixmap
#                                          shown by copies, and straight into the window)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
RUNS=${RUNS:-3}
DURATION=${DURATION:-60}
WARMUP=${WARMUP:-5}
REEFWICK=$BUILD/src/reefwick
TANKS=$BUILD/share/reefwick/tanks
[ -x "$REEFWICK" ] || { echo "no $REEFWICK: build first" >&2; exit 2; }
BASE=${BASE:-}
XCOMPOSE=${XCOMPOSE:-0}
read -r -a SETTINGS_LIST <<< "${SETTINGS:-}"
XCOMPOSE_SET=()
for kv in "${SETTINGS_LIST[@]}"; do
  [[ "$kv" == *=* ]] || { echo "SETTINGS takes Name=Value words, not '$kv'" >&2; exit 2; }
  XCOMPOSE_SET+=(--set "$kv")
done
XCOMPOSE_TOOL=$BUILD/bench/reefwick-xcompose
if [ "$XCOMPOSE" != 0 ] && [ ! -x "$XCOMPOSE_TOOL" ]; then
  echo "no $XCOMPOSE_TOOL: build it first" >&2; exit 2
fi
BASE_REEFWICK=""
if [ -n "$BASE" ]; then
  BASE_REEFWICK=$BASE/src/reefwick
  [ -x "$BASE_REEFWICK" ] || { echo "no $BASE_REEFWICK: build the base first" >&2; exit 2; }
fi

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
{
  printf '[Software\\YM Soft\\Reefwick]\nDataFile=%s\nFishNo=50\nInterval=50\n' "$WORK/tank/tetra.rwd"
  for kv in "${SETTINGS_LIST[@]}"; do printf '%s\n' "$kv"; done
} > "$WORK/cfg/reefwick/settings.ini"
export XDG_CONFIG_HOME=$WORK/cfg XDG_RUNTIME_DIR=$WORK/run

# Run time of every thread of a process so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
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
SYSCALL_LOG=$WORK/syscalls
: > "$SYSCALL_LOG"

# System calls per frame (20 frames a second) of a running reefwick.
syscalls_per_frame() {  # pid label
  local out=$WORK/strace.$2 secs=10
  command -v strace >/dev/null || return 0
  timeout -s INT "$secs" strace -f -c -o "$out" -p "$1" >/dev/null 2>&1 || true
  awk -v s="$secs" -v l="$2" '$NF == "total" { printf "%s %.1f\n", l, $4 / (s * 20) }
    $NF ~ /^(poll|ppoll|writev|recvmsg|read|write|futex)$/ { printf "%s:%s %.1f\n", l, $NF, $4 / (s * 20) }' \
    "$out" >> "$SYSCALL_LOG"
}

for run in $(seq "$RUNS"); do
  da=$(free_display 91)
  xa=$(start_xvfb "$da"); PIDS+=("$xa")
  db=$(free_display $((da + 1)))
  xb=$(start_xvfb "$db"); PIDS+=("$xb")
  dc=""; xc=""
  if [ -n "$BASE" ]; then
    dc=$(free_display $((db + 1)))
    xc=$(start_xvfb "$dc"); PIDS+=("$xc")
  fi
  xd=""; xe=""; rd=""; re=""
  if [ "$XCOMPOSE" != 0 ]; then
    dd=$(free_display $(( ${dc:-$db} + 1 )))
    xd=$(start_xvfb "$dd"); PIDS+=("$xd")
    de=$(free_display $((dd + 1)))
    xe=$(start_xvfb "$de"); PIDS+=("$xe")
  fi

  fa=$(DISPLAY=":$da" "$WORK/first_picture" "$REEFWICK" /s 2>/dev/null || echo -1)
  fb=$(DISPLAY=":$db" "$WORK/first_picture" "$XFISHTANK" -f 50 -r 0.05 2>/dev/null || echo -1)
  fc=-1
  [ -z "$BASE" ] || fc=$(DISPLAY=":$dc" "$WORK/first_picture" "$BASE_REEFWICK" /s 2>/dev/null || echo -1)

  DISPLAY=":$da" "$REEFWICK" /s >/dev/null 2>&1 &
  ra=$!; PIDS+=("$ra")
  DISPLAY=":$db" "$XFISHTANK" -f 50 -r 0.05 >/dev/null 2>&1 &
  rb=$!; PIDS+=("$rb")
  rc=""
  if [ -n "$BASE" ]; then
    DISPLAY=":$dc" "$BASE_REEFWICK" /s >/dev/null 2>&1 &
    rc=$!; PIDS+=("$rc")
  fi
  if [ "$XCOMPOSE" != 0 ]; then
    secs=$((WARMUP + DURATION + 3))
    DISPLAY=":$dd" "$XCOMPOSE_TOOL" --tank "$WORK/tank/tetra.rwd" --seconds "$secs" "${XCOMPOSE_SET[@]}" > "$WORK/xcompose.a.$run" 2>&1 &
    rd=$!; PIDS+=("$rd")
    DISPLAY=":$de" "$XCOMPOSE_TOOL" --tank "$WORK/tank/tetra.rwd" --seconds "$secs" --direct "${XCOMPOSE_SET[@]}" > "$WORK/xcompose.b.$run" 2>&1 &
    re=$!; PIDS+=("$re")
  fi
  sleep "$WARMUP"
  a0=$(cpu_ns "$ra"); sa0=$(cpu_ns "$xa"); b0=$(cpu_ns "$rb"); sb0=$(cpu_ns "$xb")
  c0=0; sc0=0; d0=0; sd0=0; e0=0; se0=0
  [ -z "$BASE" ] || { c0=$(cpu_ns "$rc"); sc0=$(cpu_ns "$xc"); }
  [ "$XCOMPOSE" = 0 ] || { d0=$(cpu_ns "$rd"); sd0=$(cpu_ns "$xd"); e0=$(cpu_ns "$re"); se0=$(cpu_ns "$xe"); }
  sleep "$DURATION"
  a1=$(cpu_ns "$ra"); sa1=$(cpu_ns "$xa"); b1=$(cpu_ns "$rb"); sb1=$(cpu_ns "$xb")
  c1=0; sc1=0; d1=0; sd1=0; e1=0; se1=0
  [ -z "$BASE" ] || { c1=$(cpu_ns "$rc"); sc1=$(cpu_ns "$xc"); }
  [ "$XCOMPOSE" = 0 ] || { d1=$(cpu_ns "$rd"); sd1=$(cpu_ns "$xd"); e1=$(cpu_ns "$re"); se1=$(cpu_ns "$xe"); }
  rssa=$(rss_kib "$ra"); rssb=$(rss_kib "$rb"); rssc=0
  [ -z "$BASE" ] || rssc=$(rss_kib "$rc")
  # Counted after the CPU: strace slows what it watches.
  if [ "${SYSCALLS:-0}" != 0 ]; then
    syscalls_per_frame "$ra" new &
    sp=$!
    [ -z "$BASE" ] || syscalls_per_frame "$rc" base
    wait "$sp" || true
  fi
  for p in "$ra" "$rb" "$xa" "$xb" $rc $xc $rd $re $xd $xe; do kill "$p" 2>/dev/null || true; done
  wait "$ra" "$rb" "$xa" "$xb" $rc $xc $rd $re $xd $xe 2>/dev/null || true
  PIDS=()

  pct() { awk -v t="$1" -v d="$DURATION" 'BEGIN { printf "%.3f", 100 * t / 1e9 / d }'; }
  line="$(pct $((a1 - a0))) $(pct $((sa1 - sa0))) $(pct $((b1 - b0))) $(pct $((sb1 - sb0))) $rssa $rssb $fa $fb"
  line="$line $(pct $((c1 - c0))) $(pct $((sc1 - sc0))) $rssc $fc"
  line="$line $(pct $((d1 - d0))) $(pct $((sd1 - sd0))) $(pct $((e1 - e0))) $(pct $((se1 - se0)))"
  echo "$line" >> "$RESULTS"
  set -- $line
  printf 'run %d: reefwick %s%% + server %s%%, xfishtank %s%% + server %s%%; RSS %s / %s KiB; first picture %s / %s ms\n' \
    "$run" "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8"
  [ -z "$BASE" ] || printf '       base reefwick %s%% + server %s%%; RSS %s KiB; first picture %s ms\n' \
    "$9" "${10}" "${11}" "${12}"
  [ "$XCOMPOSE" = 0 ] || printf '       X composing: frame pixmap %s%% + server %s%%, straight to the window %s%% + server %s%%\n' \
    "${13}" "${14}" "${15}" "${16}"
done

python3 - "$RESULTS" "$SYSCALL_LOG" "$BASE" "$XCOMPOSE" <<'EOF'
import collections, statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
m = [statistics.median(c) for c in zip(*rows)]
ra, sa, rb, sb, rssa, rssb, fa, fb, rc, sc, rssc, fc, rd, sd, re, se = m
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
if sys.argv[3]:
    print(f"  base      {rc:6.2f} + X server {sc:6.2f} = {rc + sc:6.2f}   RSS {rssc / 1024:6.1f} MiB   first picture {fc:5.0f} ms")
    per_client = [r[0] / r[8] for r in rows if r[8] > 0]
    per_server = [r[1] / r[9] for r in rows if r[9] > 0]
    print(f"ratios new / base: process {ratio(ra, rc)} (per run median {statistics.median(per_client):.3f}x), "
          f"its X server {ratio(sa, sc)} (per run median {statistics.median(per_server):.3f}x), "
          f"both {ratio(ra + sa, rc + sc)}")
if sys.argv[4] != "0":
    for label, c, s, i in (("X composing, frame pixmap", rd, sd, 12), ("X composing, to the window", re, se, 14)):
        per = [(r[i] + r[i + 1]) / (r[2] + r[3]) for r in rows if r[2] + r[3] > 0]
        print(f"  {label}: {c:6.2f} + X server {s:6.2f} = {c + s:6.2f}; against xfishtank + X "
              f"{ratio(c + s, rb + sb)} (per run median {statistics.median(per):.2f}x)")
calls = collections.defaultdict(list)
for l in open(sys.argv[2]):
    k, v = l.split()
    calls[k].append(float(v))
if calls:
    print("system calls per frame (medians): " + ", ".join(f"{k} {statistics.median(v):.1f}" for k, v in sorted(calls.items())))
EOF
