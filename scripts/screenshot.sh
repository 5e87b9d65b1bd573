#!/usr/bin/env bash
# Takes the README's screenshot: kav on a fresh demo board in a real
# terminal (tmux, 80 x 30, 256 colours), some keys typed, the pane captured
# with its colours and drawn into a PNG by scripts/capture_to_png.py.
#   scripts/screenshot.sh [OUTPUT]      (default doc/kav-screen.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-doc/kav-screen.png}
scripts/deps.sh docs
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target kav make_demo_board >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/kav-shot.XXXXXX")
socket="$work/tmux.socket"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
build/tools/make_demo_board "$work/board" >/dev/null
cat >"$work/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal "tmux-256color"
set -sg escape-time 0
EOF
tmux -u -S "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 30 -c "$work/board" \
  -e KAV_DRIVE_C="$work/board/C" -e LANG=C.UTF-8 "$PWD/build/src/app/kav"

screen() { tmux -u -S "$socket" capture-pane -p -N -t 0; }
wait_for() {
  for _ in $(seq 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  echo "screenshot: '$1' did not show; the screen was:" >&2
  screen >&2
  exit 1
}
keys() { tmux -u -S "$socket" send-keys -t 0 "$@"; }

# The file level of the shareware area, two entries tagged, the third
# highlighted.
wait_for "[ Directory Listing ]"
keys Down Down f
wait_for "[ File Listing: Shareware Library"
keys t Down Down t Down
wait_for "[ Current File Information ]"
sleep 0.3  # the panel of the highlighted entry
tmux -u -S "$socket" capture-pane -p -e -N -t 0 | scripts/capture_to_png.py -c 80 -r 30 "$out"
echo "Wrote $out"
