#!/bin/sh
# Two headless autoplaying clients meet in one room with bots on a gridblast-server of their own
# — the host creates it and the guest joins a random room, or both matchmake — play a short match
# to its end, and must report the same ranking.
# Usage: OnlineMatch.sh SERVER GAME CHECK WORKDIR room|matchmaking
set -u
. "$(dirname "$0")/StartServer.sh"
server=$1 game=$2 check=$3 work=$4 mode=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

server_pid=
cleanup() { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; }
trap cleanup EXIT
start_server "$server"

match="--headless --autoplay --connect 127.0.0.1:$port --match-time 15 --match-kill 0 --bots 2"
if [ "$mode" = matchmaking ]; then
  host_way="--matchmaking" guest_way="--matchmaking"
else
  host_way="--create-room E2E" guest_way="--join-random"
fi
"$game" $match --profile host --name Host $host_way --report host.json > host.out 2> host.err &
host_pid=$!
# The guest comes once the host's room is there, as a second player would.
for _ in $(seq 1 150); do
  grep -q 'joined room' server.log && break
  sleep 0.1
done
"$game" $match --profile guest --name Guest $guest_way --report guest.json > guest.out 2> guest.err &
guest_pid=$!
wait "$host_pid"; host_rc=$?
wait "$guest_pid"; guest_rc=$?

failed=0
for who in host guest; do
  eval rc=\$${who}_rc
  if [ "$rc" -ne 0 ]; then
    echo "the $who ended with $rc:"; tail -n 40 "$who.err"; failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

"$check" 4 2 time Host,Guest host.json guest.json
