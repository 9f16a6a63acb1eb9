# Sourced by the end-to-end scripts: starts SERVER on a free loopback port in the current folder
# (its log in server.log) and sets server_pid and port; exits 1 when the server does not come up.
# Usage: start_server SERVER
start_server() {
  "$1" --bind 127.0.0.1 --port 0 > server.log 2>&1 &
  server_pid=$!
  port=
  for _ in $(seq 1 100); do
    port=$(sed -n 's/.*Listening on UDP 127\.0\.0\.1:\([0-9]*\).*/\1/p' server.log)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  echo "the server did not start:"; cat server.log; exit 1
}
