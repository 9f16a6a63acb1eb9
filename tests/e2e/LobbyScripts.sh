#!/bin/sh
# Two players' headless games, each on a fresh save, each driven by its script, online on a
# gridblast-server of their own, started with --connect alone (the room browser). The second
# starts at once, or once the first one's log shows AFTER (a line of its script, say). With
# LOBBY_SECOND_WINDOWED=1 the second game opens a window (on the display of the environment), so
# its script's screenshots are taken, into WORKDIR.
# Usage: LobbyScripts.sh SERVER GAME WORKDIR FIRST.gbs SECOND.gbs [AFTER]
set -u
. "$(dirname "$0")/StartServer.sh"
server=$1 game=$2 work=$3 first=$4 second=$5 after=${6:-}
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

server_pid= first_pid= second_pid=
cleanup() {
  for pid in $first_pid $second_pid $server_pid; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT
start_server "$server"

# Real time at 60 frames a second: the frame cap ends a script that hangs within 90 s.
run="--frames 5400 --connect 127.0.0.1:$port"
second_window=--headless
[ "${LOBBY_SECOND_WINDOWED:-}" = 1 ] && second_window=
"$game" --headless $run --profile first --name Ann --script "$first" > first.log 2>&1 &
first_pid=$!
if [ -n "$after" ]; then
  for _ in $(seq 1 300); do
    grep -qF "$after" first.log && break
    sleep 0.1
  done
fi
"$game" $second_window $run --profile second --name Bob --script "$second" > second.log 2>&1 &
second_pid=$!
wait "$first_pid"; first_rc=$?
wait "$second_pid"; second_rc=$?
first_pid= second_pid=

failed=0
for who in first second; do
  eval rc=\$${who}_rc
  if [ "$rc" -ne 0 ]; then
    echo "the $who player's game ended with $rc:"; grep -v '^\[' "$who.log" | tail -n 40; failed=1
  fi
done
exit $failed
