#!/bin/sh
# Times corvane-copy-clients on a large pretest database: a client database
# file of ROWS rows (default 1,000,000) copied into an empty table on a
# PostgreSQL server started for the run (a site moving over), then the
# server's rows copied into a new file (a backup).
#
#   bench/bench_copyclients.sh build/corvane/corvane-copy-clients [ROWS]
#
# Needs sqlite3 and the PostgreSQL server programs (Debian: postgresql).
set -eu

command=$(readlink -f "$1")
rows=${2:-1000000}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d)
port=$(( 20000 + $$ % 20000 ))
as_server() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
[ "$(id -u)" = 0 ] && chown postgres:postgres "$work"

cleanup() {
    as_server "$bin/pg_ctl" -D "$work/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

as_server "$bin/initdb" -D "$work/data" -U corvane --auth=trust -E UTF8 --locale=C >/dev/null
as_server "$bin/pg_ctl" -D "$work/data" -w -l "$work/server.log" \
    -o "-p $port -k $work -c listen_addresses=127.0.0.1" start >/dev/null
as_server "$bin/createdb" -h 127.0.0.1 -p "$port" -U corvane corvane

# The command reads the server from cvntest.ini in its own folder.
mkdir "$work/program"
cp "$command" "$work/program/"
printf '[Database]\nServer=127.0.0.1\nPort=%s\nName=corvane\nUser=corvane\nSSLMode=disable\n' \
    "$port" >"$work/program/cvntest.ini"
copy="$work/program/$(basename "$command")"

# Rows as the program writes them: blank-padded fields, IDs 000000001 on.
columns="Name, SSN, Age, GENDER, Race, Education, MaritalStatus, TodayDate, TAdmin, Answers"
sqlite3 "$work/CVNClnt.mdb" <<EOF
CREATE TABLE ClientTable (Name TEXT(25), SSN TEXT(11), Age TEXT(2), GENDER TEXT(1),
    Race TEXT(1), Education TEXT(2), MaritalStatus TEXT(1), TodayDate TEXT(10),
    TAdmin TEXT(1), Answers TEXT(148));
CREATE INDEX ClientTableSSN ON ClientTable (SSN);
WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < $rows)
INSERT INTO ClientTable ($columns) SELECT printf('%-25s', 'CLIENT NUMBER ' || n),
    printf('%-11s', printf('%09d', n)), '35', '1', '2', '12', '1', '01/02/2026', '1',
    substr(hex(zeroblob(74)), 1, 148) FROM c;
EOF

timed() {
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    echo "  $(echo "$end - $start" | bc) s"
}

echo "file to server, $rows rows:"
timed "$copy" --from-file "$work/CVNClnt.mdb"
echo "server to file, $rows rows:"
timed "$copy" --to-file "$work/backup.mdb"
[ "$(sqlite3 "$work/backup.mdb" 'SELECT count(*) FROM ClientTable')" = "$rows" ]
