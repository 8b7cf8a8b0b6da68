#!/bin/bash
# usage: one-node-cluster.sh <vantor-sim> <source folder>
#
# Starts a Slurm cluster of one node on this machine, all of its own: munged, slurmctld and
# slurmd with a key, a configuration, state, spool and logs in a temporary folder and ports that
# were free, so that it neither needs nor disturbs a Slurm or munge the machine may run. Then runs
# the bundled main job (the kitchen's wall shelf, every bundled user) through
# scripts/slurm-batch.sh in three shards, into a shared folder whose name holds spaces, quotes, a
# "$(...)" and a "%", and checks that the merged reports, page and table are those of one
# process, byte for byte, and that each shard kept a whole library log of its own. Beside it a
# small design sweep (two heights of the wall shelf, two users) runs in two shards: every
# variant's outputs, the sweep page and the curve lines must be those of the sweep in one process.
# It also checks that the script refuses a folder that does not exist and fails when sbatch
# refuses the jobs, submitting nothing. Every daemon, job and process it started is stopped when
# it ends, whether it passed or not.
#
# Needs root (the daemons run jobs as any user). Run by someone else, it is skipped (status 77).
# As root it fails, with the daemons' logs, when anything does not work.
set -uo pipefail

host="${1:?usage: one-node-cluster.sh <vantor-sim> <source folder>}"
source_dir="${2:?usage: one-node-cluster.sh <vantor-sim> <source folder>}"
script="$source_dir/scripts/slurm-batch.sh"
PATH="$PATH:/usr/sbin:/sbin"
scene=Data/SceneModels/Kitchen.xml
scenario=Data/Scenarios/FetchFromShelf.xml

if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: a Slurm cluster of one's own needs root (slurmd runs the jobs as their user)"
  exit 77
fi
for tool in munged mungekey munge slurmctld slurmd sbatch sinfo squeue scontrol scancel python3; do
  command -v "$tool" > /dev/null || {
    echo "FAILED: $tool is not installed (scripts/install-deps.sh installs Slurm and munge)"
    exit 1
  }
done

# An outer Slurm job's settings would reach our commands: none of them may.
while read -r name; do unset "$name"; done < <(env | grep -oE '^(SLURM|SBATCH|SQUEUE|SINFO)_[A-Z_]*')

# In /tmp whatever TMPDIR says: munged's socket path must stay short (108 bytes at most).
work="$(mktemp -d /tmp/vantor-slurm.XXXXXX)"
conf="$work/slurm.conf"
# munged wants every user to reach its socket's folder, and no one else to write it.
chmod 755 "$work"
failed=""
pids=()
jobs_submitted=()

# Runs a Slurm command against this cluster only (the daemons are started with the variable set
# on their own command, so that the pid of "&" is theirs).
slurm() { SLURM_CONF="$conf" "$@"; }

show_logs() {
  for log in "$work"/submit*.txt "$work"/shared*/*.log "$work"/one/terminal.txt "$work"/munged.out \
    "$work"/slurmctld.log "$work"/slurmd.log; do
    [ -f "$log" ] || continue
    echo "---- ${log#"$work"/} (last 40 lines)"
    tail -n 40 "$log"
  done
}

fail() {
  echo "FAILED: $*"
  failed=yes
  show_logs
  exit 1
}

# Every process whose environment names this cluster's configuration: the daemons, the job steps
# and the jobs (sbatch hands the submitting environment on).
cluster_processes() {
  local proc
  for proc in /proc/[0-9]*; do
    grep -qzxF "SLURM_CONF=$conf" "$proc/environ" 2> /dev/null && echo "${proc#/proc/}"
  done
}

# Ends a process this test started: TERM, then KILL after 10 s.
stop() {
  local pid="$1" i
  kill -TERM "$pid" 2> /dev/null || return 0
  for i in $(seq 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
}

cleanup() {
  local status=$? pid i left
  trap - EXIT INT TERM
  # The jobs first, while slurmctld and slurmd can still end them.
  if [ "${#jobs_submitted[@]}" -gt 0 ]; then
    slurm scancel "${jobs_submitted[@]}" 2> /dev/null
    for i in $(seq 100); do
      [ -z "$(slurm squeue -h -o %i 2> /dev/null)" ] && break
      sleep 0.1
    done
  fi
  # The daemons in the reverse order of their start: munged last.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop "${pids[i]}"; done
  # A job step or a job process left behind by a daemon that ended first.
  left="$(cluster_processes | tr '\n' ' ')"
  if [ -n "$left" ]; then
    echo "FAILED: processes of the cluster were left running: $left(now ended)"
    # Their daemons are gone: nothing else would end them.
    for pid in $left; do kill -KILL "$pid" 2> /dev/null; done
    for i in $(seq 50); do
      [ -z "$(cluster_processes)" ] && break
      sleep 0.1
    done
    status=1
  fi
  if [ "$status" = 0 ] && [ -z "$failed" ]; then
    rm -rf "$work"
  else
    echo "The cluster's files are kept in $work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'fail "interrupted"' INT TERM

# A port no one listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Polls until the command succeeds, for at most $1 seconds.
wait_for() {
  local seconds="$1" i
  shift
  for i in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# ---- munge ----------------------------------------------------------------------------------
mungekey --create --keyfile="$work/munge.key" > /dev/null 2>&1 || fail "mungekey cannot create a key"
chmod 0400 "$work/munge.key"
munged --foreground --socket="$work/munge.socket" --key-file="$work/munge.key" \
  --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
  > "$work/munged.out" 2>&1 &
pids+=($!)
credential_works() { munge -n -S "$work/munge.socket" 2> /dev/null | unmunge -S "$work/munge.socket" > /dev/null 2>&1; }
wait_for 10 credential_works || fail "munged did not start: $(cat "$work/munged.out")"

# ---- Slurm ----------------------------------------------------------------------------------
mkdir -p "$work/state" "$work/spool"
: > "$work/plugstack.conf"
# proctrack/linuxproc and task/none need no cgroups, which a container may not give; no
# accounting, so no database; one node "localhost" with this machine's CPUs.
cat > "$conf" << EOF
ClusterName=vantortest
SlurmctldHost=localhost
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge.socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
PlugStackConfig=$work/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc)
PartitionName=vantor Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
SLURM_CONF="$conf" slurmctld -D -i > "$work/slurmctld.out" 2>&1 &
pids+=($!)
SLURM_CONF="$conf" slurmd -D -N localhost > "$work/slurmd.out" 2>&1 &
pids+=($!)
daemons=("${pids[@]}")
daemons_alive() {
  local pid
  for pid in "${daemons[@]}"; do kill -0 "$pid" 2> /dev/null || return 1; done
}
node_idle() { [ "$(slurm sinfo -h -n localhost -o %T 2> /dev/null)" = idle ]; }
wait_for 30 node_idle ||
  fail "the node did not become idle: $(slurm sinfo 2>&1; cat "$work/slurmctld.out" "$work/slurmd.out")"

# ---- the one-process run, beside the cluster's ----------------------------------------------
# Each run has a run folder of its own (the host runs where Data/ is), so that neither shares the
# library's log with the other or with other tests.
mkdir "$work/one" "$work/cluster"
ln -s "$source_dir/Data" "$work/one/Data"
ln -s "$source_dir/Data" "$work/cluster/Data"
(cd "$work/one" && exec "$host" --batch "$scene" "$scenario" --report "$work/one/SimulationReport.xml" \
  --design "$work/one/DesignReport.xml" --html "$work/one/Results.html" \
  --csv "$work/one/Results.csv" > "$work/one/terminal.txt" 2>&1) &
one=$!
pids+=("$one")

# The sweep in one process, in a run folder of its own.
sweep_arguments=("$scene" Data/Scenarios/ReachHighShelf.xml "Data/UserModels/UserModel6 - Default.usi"
  "Data/UserModels/UserModel7 - Older Adult.usi" --limit 3 --vary wallShelf+jar@posAbs.z=1.8,2.4)
mkdir "$work/sweep-one" "$work/sweep-cluster" "$work/sweep shared"
ln -s "$source_dir/Data" "$work/sweep-one/Data"
ln -s "$source_dir/Data" "$work/sweep-cluster/Data"
(cd "$work/sweep-one" && exec "$host" --batch "${sweep_arguments[@]}" --target 50 \
  --report "$work/sweep-one/R.xml" --design "$work/sweep-one/D.xml" \
  --html "$work/sweep-one/Sweep.html" --csv "$work/sweep-one/T.csv" \
  > "$work/sweep-one/terminal.txt" 2>&1) &
sweep_one=$!
pids+=("$sweep_one")

# ---- what the script refuses ----------------------------------------------------------------
queue_empty() { [ -z "$(slurm squeue -h -o %i)" ]; }
(cd "$work/cluster" && slurm "$script" --shards 3 --folder "$work/nothere" --host "$host" \
  "$scene" "$scenario") > "$work/submit-nofolder.txt" 2>&1
status=$?
{ [ "$status" = 2 ] && grep -q 'nothere" does not exist' "$work/submit-nofolder.txt"; } ||
  fail "a folder that does not exist: status $status, expected 2 and a message naming it"
mkdir "$work/refused"
(cd "$work/cluster" && slurm "$script" --shards 3 --folder "$work/refused" --host "$host" \
  --partition nosuchpartition "$scene" "$scenario") > "$work/submit-refused.txt" 2>&1
status=$?
{ [ "$status" = 1 ] && grep -q 'sbatch did not submit the shards' "$work/submit-refused.txt"; } ||
  fail "a partition that does not exist: status $status, expected 1 and sbatch's refusal"
queue_empty || fail "a refused submission left jobs: $(slurm squeue)"

# ---- the main job in three shards -----------------------------------------------------------
shared="$work/shared folder 'it''s' \"q\" \$(touch pwned) 50%a"
mkdir "$shared"
started=$(date +%s)
(cd "$work/cluster" && slurm "$script" --shards 3 --folder "$shared" --host "$host" \
  "$scene" "$scenario" --html "$shared/Results.html" --csv "$shared/Results.csv") \
  > "$work/submit.txt" 2>&1 || fail "slurm-batch.sh did not submit the batch"
array="$(sed -n 's/^Shards: array job \([0-9][0-9]*\), tasks 1-3$/\1/p' "$work/submit.txt")"
merge="$(sed -n 's/^Merge: job \([0-9][0-9]*\), .*/\1/p' "$work/submit.txt")"
{ [ -n "$array" ] && [ -n "$merge" ]; } || fail "slurm-batch.sh printed no job ids"
jobs_submitted=("$array" "$merge")
grep -qxF "Simulation report: $shared/SimulationReport.xml" "$work/submit.txt" ||
  fail "slurm-batch.sh does not say the simulation report goes to the shared folder"

sweep_shared="$work/sweep shared"
(cd "$work/sweep-cluster" && slurm "$script" --shards 2 --folder "$sweep_shared" --host "$host" \
  "${sweep_arguments[@]}" --target 50 --report "$sweep_shared/R.xml" --design "$sweep_shared/D.xml" \
  --html "$sweep_shared/Sweep.html" --csv "$sweep_shared/T.csv") \
  > "$work/submit-sweep.txt" 2>&1 || fail "slurm-batch.sh did not submit the sweep"
sweep_array="$(sed -n 's/^Shards: array job \([0-9][0-9]*\), tasks 1-2$/\1/p' "$work/submit-sweep.txt")"
sweep_merge="$(sed -n 's/^Merge: job \([0-9][0-9]*\), .*/\1/p' "$work/submit-sweep.txt")"
{ [ -n "$sweep_array" ] && [ -n "$sweep_merge" ]; } || fail "slurm-batch.sh printed no job ids for the sweep"
jobs_submitted+=("$sweep_array" "$sweep_merge")

job_state() { slurm scontrol show job -o "$1" 2> /dev/null | grep -o 'JobState=[A-Z_]*'; }
merge_state() { job_state "$merge"; }
# A daemon that ends while the jobs run ends the wait at once (its log says why).
merge_ended() { ! daemons_alive || [[ "$(merge_state)" =~ JobState=(COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY|BOOT_FAIL|DEADLINE|PREEMPTED) ]]; }
wait_for 900 merge_ended || fail "the merge job did not end within 15 minutes: $(merge_state)"
daemons_alive || fail "a daemon of the cluster ended while the jobs ran"
[ "$(merge_state)" = JobState=COMPLETED ] ||
  fail "the merge job ended $(merge_state); the shards: $(slurm scontrol show job -o "$array" |
    grep -oE '(ArrayTaskId|JobState|ExitCode)=[^ ]*' | paste -d ' ' - - -)"
echo "The shards and the merge took $(($(date +%s) - started)) s on the cluster"
wait "$one" || fail "the one-process run ended with status $?"

for report in SimulationReport.xml DesignReport.xml Results.html Results.csv; do
  [ -s "$shared/$report" ] || fail "the merge wrote no $report into the shared folder"
  cmp "$work/one/$report" "$shared/$report" ||
    fail "the merged $report differs from one process's: $(diff -u "$work/one/$report" "$shared/$report" | head -n 40)"
done
for k in 1 2 3; do
  [ -s "$shared/partial-$k" ] || fail "shard $k wrote no partial-$k"
  [ -f "$shared/shard-$k.log" ] || fail "shard $k's log is not shard-$k.log in the shared folder"
done
[ -f "$shared/merge.log" ] || fail "the merge's log is not merge.log in the shared folder"
# The shards share the jobs' working folder: each keeps the library's log of its own there, whole
# (begun by its library's start, ended by its end, with its own batch banner alone), and none
# writes the one "Kestrum.log" that the others would truncate.
for k in 1 2 3; do
  log="$work/cluster/Kestrum-${k}of3.log"
  [ -f "$log" ] || fail "shard $k left no library log Kestrum-${k}of3.log in the jobs' folder"
  { head -n 1 "$log" | grep -q 'Simulation Start\.$' &&
    [ "$(grep -c 'Simulation Start\.$' "$log")" = 1 ] &&
    tail -n 1 "$log" | grep -q 'Simulation End\.$' &&
    [ "$(grep -c ', shard [0-9]* of 3: ' "$log")" = 1 ] &&
    grep -q ", shard $k of 3: " "$log"; } ||
    fail "shard $k's library log is not whole and its own: $(head -n 5 "$log"; echo ...; tail -n 3 "$log")"
done
[ ! -e "$work/cluster/Kestrum.log" ] || fail "a shard wrote the library's log Kestrum.log, which the shards share"
[ -z "$(find "$work" -name pwned)" ] || fail "a folder name ran as a shell command"
echo "The merged reports, page and table are those of one process, byte for byte"

# ---- the sweep in two shards ----------------------------------------------------------------
sweep_ended() { ! daemons_alive || [[ "$(job_state "$sweep_merge")" =~ JobState=(COMPLETED|FAILED|CANCELLED|TIMEOUT|NODE_FAIL|OUT_OF_MEMORY|BOOT_FAIL|DEADLINE|PREEMPTED) ]]; }
wait_for 600 sweep_ended || fail "the sweep's merge job did not end within 10 minutes: $(job_state "$sweep_merge")"
[ "$(job_state "$sweep_merge")" = JobState=COMPLETED ] ||
  fail "the sweep's merge job ended $(job_state "$sweep_merge"): $(cat "$sweep_shared/merge.log")"
wait "$sweep_one" || fail "the one-process sweep ended with status $?"
for output in D-1.8.xml D-2.4.xml R-1.8.xml R-2.4.xml Sweep-1.8.html Sweep-2.4.html T-1.8.csv \
  T-2.4.csv T.csv Sweep.html; do
  [ -s "$sweep_shared/$output" ] || fail "the sweep's merge wrote no $output"
  cmp "$work/sweep-one/$output" "$sweep_shared/$output" ||
    fail "the merged $output differs from one process's: $(diff -u "$work/sweep-one/$output" "$sweep_shared/$output" | head -n 40)"
done
curve() { sed -n '/^Accommodated at each value/,/^Sweep page: /p' "$1" | grep -v '^Sweep page: '; }
[ -n "$(curve "$work/sweep-one/terminal.txt")" ] || fail "the one-process sweep printed no curve"
[ "$(curve "$work/sweep-one/terminal.txt")" = "$(curve "$sweep_shared/merge.log")" ] ||
  fail "the merged sweep's curve lines differ: $(diff <(curve "$work/sweep-one/terminal.txt") <(curve "$sweep_shared/merge.log"))"
echo "The merged sweep's outputs and curve are those of one process, byte for byte"
