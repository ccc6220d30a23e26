#!/usr/bin/env bash
# Runs the README's Slurm array job on a real scheduler: a single-node Slurm
# (controller, node daemon, accounting daemon over a private MariaDB, munge)
# set up from nothing in BUILD_DIR/slurm-check and stopped again at the end.
# It indexes sample recordings with one task each, one of them damaged, and
# holds the gathered index.jsonl against `varnel-tool info --jobs` on the same
# paths, the failed task against the scheduler's accounting records and its
# error file, and a resubmission of that task against the first run.
# Usage: slurm_check.sh SOURCE_DIR BUILD_DIR   (as root; ./dev check slurm)
# VARNEL_SLURM_PORT (default 16817) is the first of the four loopback ports it takes.
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tool=$build/app/varnel-tool
script=$src/tools/slurm/index-array.sh
dir=$build/slurm-check
port=${VARNEL_SLURM_PORT:-16817}
recordings=20
damagedAt=7
timeout=300

fail() {
  echo "slurm check FAILED: $*" >&2
  exit 1
}
log() { echo "== $*"; }

# Polls CONDITION (a command) until it holds or SECONDS pass.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.2
  done
}

[ "$(id -u)" -eq 0 ] || fail "run as root (the daemons and the job run as root here)"
[ -x "$tool" ] || fail "$tool is not built"

# The README shows the job script; what runs here must be that text.
readme_script=$(awk '/the script is `tools\/slurm\/index-array.sh`/ { f = 1 }
  f && /^```$/ { exit }
  f && p { print }
  f && /^```sh$/ { p = 1 }' "$src/README.md")
[ "$readme_script" = "$(cat "$script")" ] ||
  fail "the job script in README.md differs from $script"

# Daemons are stopped through their pid files, newest first, however the check ends.
pidfiles=()
stop_daemons() {
  local i pid deadline
  for ((i = ${#pidfiles[@]} - 1; i >= 0; i--)); do
    [ -f "${pidfiles[i]}" ] || continue
    pid=$(cat "${pidfiles[i]}")
    kill "$pid" 2>/dev/null || continue
    deadline=$((SECONDS + 30))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
      echo "slurm check: ${pidfiles[i]##*/} ($pid) did not stop, killed" >&2
    fi
  done
  pidfiles=()
}
trap stop_daemons EXIT
trap "exit 130" INT TERM

for p in $port $((port + 1)) $((port + 2)) $((port + 3)); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
    fail "port $p on 127.0.0.1 is taken (set VARNEL_SLURM_PORT to another first port)"
  fi
done
ctldPort=$port slurmdPort=$((port + 1)) dbPort=$((port + 2)) dbdPort=$((port + 3))

rm -rf "$dir"
mkdir -p "$dir"/{munge,db,state,spool,log,evidence,job}
host=$(hostname -s)

log "munge"
# munged wants its folder searchable by all and its key readable by it alone.
chmod 711 "$dir/munge"
mungekey --create --keyfile="$dir/munge/munge.key"
chmod 400 "$dir/munge/munge.key"
sock=$dir/munge/munge.socket
pidfiles+=("$dir/munge/munged.pid")
munged --key-file="$dir/munge/munge.key" --socket="$sock" --pid-file="$dir/munge/munged.pid" \
  --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed" --num-threads=10 ||
  fail "munged did not start (see $dir/munge/munged.log)"
wait_until 30 "munged" munge --no-input --socket="$sock"

log "accounting database"
mariadb-install-db --no-defaults --datadir="$dir/db/data" --user=root \
  --auth-root-authentication-method=socket --skip-test-db >"$dir/log/mariadb-install.log" 2>&1 ||
  fail "mariadb-install-db failed (see $dir/log/mariadb-install.log)"
dbsock=$dir/db/mariadb.sock
pidfiles+=("$dir/db/mariadbd.pid")
mariadbd --no-defaults --datadir="$dir/db/data" --user=root --socket="$dbsock" \
  --bind-address=127.0.0.1 --port=$dbPort --pid-file="$dir/db/mariadbd.pid" \
  --log-error="$dir/log/mariadbd.log" --innodb-buffer-pool-size=64M </dev/null >/dev/null 2>&1 &
wait_until 60 "mariadbd" mariadb --no-defaults --socket="$dbsock" -uroot -e 'select 1'
wait_until 10 "mariadbd's pid file" test -s "$dir/db/mariadbd.pid"
mariadb --no-defaults --socket="$dbsock" -uroot -e \
  "create user 'slurm'@'127.0.0.1' identified by 'check'; grant all on slurm_acct_db.* to 'slurm'@'127.0.0.1';"

log "slurm"
cat >"$dir/slurmdbd.conf" <<EOF
AuthType=auth/munge
AuthInfo=socket=$sock
DbdHost=$host
DbdAddr=127.0.0.1
DbdPort=$dbdPort
SlurmUser=root
PidFile=$dir/slurmdbd.pid
LogFile=$dir/log/slurmdbd.log
StorageType=accounting_storage/mysql
StorageHost=127.0.0.1
StoragePort=$dbPort
StorageUser=slurm
StoragePass=check
StorageLoc=slurm_acct_db
EOF
chmod 600 "$dir/slurmdbd.conf"
cat >"$dir/slurm.conf" <<EOF
ClusterName=varnel
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctldPort
SlurmdPort=$slurmdPort
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$sock
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/slurmdbd
AccountingStorageHost=127.0.0.1
AccountingStoragePort=$dbdPort
AccountingStoragePass=$sock
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
SlurmdParameters=config_overrides
NodeName=$host NodeAddr=127.0.0.1 CPUs=16 State=UNKNOWN
PartitionName=check Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$dir/slurm.conf
pidfiles+=("$dir/slurmdbd.pid")
slurmdbd || fail "slurmdbd did not start (see $dir/log/slurmdbd.log)"
wait_until 60 "slurmdbd" sacctmgr --noheader list cluster
sacctmgr --immediate add cluster varnel >/dev/null
pidfiles+=("$dir/slurmctld.pid")
slurmctld -f "$SLURM_CONF" || fail "slurmctld did not start (see $dir/log/slurmctld.log)"
pidfiles+=("$dir/slurmd.pid")
slurmd -f "$SLURM_CONF" || fail "slurmd did not start (see $dir/log/slurmd.log)"
node_idle() { [ "$(sinfo --noheader --Node --format=%T)" = idle ]; }
wait_until 60 "the node to be idle" node_idle

log "$recordings recordings and a damaged one"
for ((i = 1; i <= recordings; i++)); do
  mkdir -p "$dir/evidence/site$i"
  if ((i % 4 == 0)); then
    "$tool" sample --block-stream --out "$dir/evidence/site$i/STREAM.rvd" --seconds 2 --seed "$i" >/dev/null
  else
    "$tool" sample --out "$dir/evidence/site$i/CAM.ajp" --cameras 4 --seconds 2 --seed "$i" >/dev/null
  fi || fail "varnel-tool sample could not write recording $i"
done
# Cut to a few bytes, no longer a backup, and put in at a fixed line.
damaged=$dir/evidence/damaged/CAM.ajp
mkdir -p "${damaged%/*}"
head -c 20 "$dir/evidence/site1/CAM.ajp" >"$damaged"
job=$dir/job
find "$dir/evidence" -type f -not -path "$damaged" | sort -V | sed "$((damagedAt - 1))a\\
$damaged" >"$job/backups.txt"
tasks=$(wc -l <"$job/backups.txt")
[ "$tasks" -eq $((recordings + 1)) ] || fail "backups.txt has $tasks lines, not $((recordings + 1))"
[ "$(sed -n "${damagedAt}p" "$job/backups.txt")" = "$damaged" ] || fail "the damaged recording is not line $damagedAt"

# What one machine says about the same paths.
mapfile -t paths <"$job/backups.txt"
status=0
"$tool" info --hash --jobs 4 "${paths[@]}" >"$dir/expected.jsonl" 2>"$dir/expected.err" || status=$?
[ $status -eq 1 ] || fail "varnel-tool info --jobs exited $status, not 1 (one path damaged)"
expectedError=$(sed -n "${damagedAt}p" "$dir/expected.jsonl" | sed -nE 's/.*"error":"(([^"\\]|\\.)*)".*/\1/p')
expectedStatus=$(sed -n "${damagedAt}p" "$dir/expected.jsonl" | sed -nE 's/.*"status":([0-9]+).*/\1/p')
[ -n "$expectedError" ] && [ -n "$expectedStatus" ] ||
  fail "info --jobs gave no error line for the damaged recording"

export PATH=$build/app:$PATH
cd "$job"

# Submits the job script over the given task ids and waits until the scheduler
# has run them all and its accounting records say how each ended; the job's id
# is left in $submitted.
submit() {
  local array=$1 count=$2 id
  id=$(sbatch --parsable --array="$array" "$script") || fail "sbatch refused the job"
  id=${id%%;*}
  queue_empty() { [ -z "$(squeue --noheader --jobs="$id" --format=%i)" ]; }
  wait_until $timeout "job $id to leave the queue" queue_empty
  recorded() {
    [ "$(sacct --noheader --allocations --parsable2 --jobs="$id" --format=JobID,State |
      grep -cE "^${id}_[0-9]+\|(COMPLETED|FAILED|CANCELLED|TIMEOUT|OUT_OF_MEMORY|NODE_FAIL)")" -eq "$count" ]
  }
  wait_until 60 "the accounting records of job $id" recorded
  submitted=$id
}

log "submitting the array job"
# As the README says to submit it: one task per line of backups.txt.
submit "1-$(wc -l <backups.txt)%50" "$tasks"
first=$submitted
cat $(ls -v results/*.json) >index.jsonl

# Line by line: the index equals info --jobs on the same paths, which also names
# each input and reports the failed one in a line of its own.
sed -E 's/^\{"input":"([^"\\]|\\.)*",/{/' "$dir/expected.jsonl" | sed "${damagedAt}d" >"$dir/expected-index.jsonl"
if ! diff -u "$dir/expected-index.jsonl" index.jsonl >"$dir/index.diff"; then
  fail "index.jsonl differs from info --jobs (see $dir/index.diff)"
fi
[ "$(wc -l <index.jsonl)" -eq "$recordings" ] || fail "index.jsonl has $(wc -l <index.jsonl) lines, not $recordings"

# The scheduler's records: every task but the damaged one completed, and that
# one failed with the program's own exit status and its error line in its file.
records() {
  sacct --noheader --allocations --parsable2 --jobs="$1" --format=JobID,State,ExitCode
}
records "$first" >"$dir/records.txt"
failed=$(grep -v '|COMPLETED|0:0$' "$dir/records.txt" || true)
[ "$failed" = "${first}_${damagedAt}|FAILED|${expectedStatus}:0" ] ||
  fail "the scheduler's records do not show task $damagedAt alone failing with status $expectedStatus: ${failed:-none failed}"
errfile=slurm-${first}_${damagedAt}.out
[ -f "$errfile" ] || fail "task $damagedAt left no $errfile"
grep -qxF "$expectedError" "$errfile" || fail "$errfile lacks the error line '$expectedError'"
cp "results/$damagedAt.json" "$dir/first-result.json"

log "resubmitting task $damagedAt"
submit "$damagedAt" 1
again=$submitted
[ "$(records "$again")" = "${again}_${damagedAt}|FAILED|${expectedStatus}:0" ] ||
  fail "the resubmitted task ended otherwise: $(records "$again")"
cmp -s "$errfile" "slurm-${again}_${damagedAt}.out" || fail "the resubmitted task's error file differs"
cmp -s "$dir/first-result.json" "results/$damagedAt.json" || fail "the resubmitted task's output differs"

stop_daemons
echo "slurm check passed: $tasks tasks (jobs $first and $again), index.jsonl equals info --jobs, task $damagedAt failed with status $expectedStatus in the records, twice alike"
