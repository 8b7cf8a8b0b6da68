#!/bin/bash
# Runs a batch of the simulation host (vantor-sim --batch) on a Slurm cluster: the batch's users
# split into shards, one array job whose tasks each run one shard and write its partial results,
# and a merge job that starts once every shard has succeeded and writes both reports from the
# partials. See --help, and docs/slurm.md.
#
# The jobs get every argument as an argument of this same script (sbatch hands the arguments
# after the script to it), never as text for a shell: no file name or option can change what a
# job runs.
set -euo pipefail

usage() {
  cat << 'EOF'
usage: scripts/slurm-batch.sh --shards N --folder DIR [--host PATH] [--cpus N]
                              [--partition NAME] [--time LIMIT] [--sbatch OPTION]...
                              scene scenario [user model ...] [host options]
Submits a batch of the simulation host to Slurm: an array job of N tasks, task K running
  vantor-sim --batch scene scenario ... --shard K/N --partial DIR/partial-K
and a merge job that starts after every task has succeeded (--dependency=afterok) and runs
  vantor-sim --merge DIR/partial-1 ... DIR/partial-N --report REPORT --design DESIGN
                     [--html PAGE] [--csv TABLE]
A design sweep (--vary) runs the same way: each task runs its shard's users against every
variant, writing a partial per variant (DIR/partial-K-<value>), and the merge writes every
variant's reports with "-<value>" in their names, the sweep's curve (in merge.log) and, with
--html, the sweep page.
Prints the two job ids, then where the reports and the logs go.

Options of this script:
  --shards N        number of shards (array tasks), 1 or more (required)
  --folder DIR      an existing folder that every node sees (required): the partials, the
                    jobs' logs (shard-K.log, merge.log) and, by default, both reports go there
  --host PATH       the simulation host, at a path every node sees (default: the build's
                    Applications/SimulationHost/vantor-sim beside this script's repository)
  --cpus N          CPUs of each shard (sbatch --cpus-per-task, default 1); unless the host
                    options give --jobs, a shard runs its users in as many worker processes
                    (--jobs) as its task was given CPUs
  --partition NAME  the partition of both jobs (sbatch --partition)
  --time LIMIT      the time limit of each job (sbatch --time)
  --sbatch OPTION   one more option for sbatch, for both jobs (repeat for more), e.g.
                    --sbatch --account=design
  -h, --help        print this and exit

Every other argument reaches the host: the scene, the scenario, the user models, and --level,
--limit, --seed, --avoidance, --design-name, --verbose, --jobs as vantor-sim --batch takes them,
and --vary as vantor-sim --batch takes them, the same for every shard. --report FILE and
--design FILE go to the merge job (default DIR/SimulationReport.xml and DIR/DesignReport.xml),
and so do --html FILE, --csv FILE and a sweep's --target PERCENT. The jobs run in the folder this
script is started in, which every node must see: relative file names are taken from there.
Exits 0 once both jobs are submitted, 2 for a wrong command line, 1 when sbatch fails.
EOF
}

fail() {
  echo "slurm-batch: $*" >&2
  exit 2
}

# ---- inside the jobs ------------------------------------------------------------------------
# Task K of the array: one shard of the batch.
if [ "${1:-}" = "--run-shard" ]; then
  shift
  host="$1" folder="$2" shards="$3" workers="$4"
  shift 4
  shard="${SLURM_ARRAY_TASK_ID:?the shard job runs as a task of a Slurm array}"
  # Without --jobs of its own, the shard runs a worker on each CPU Slurm gave its task.
  if [ "$workers" = cpus ]; then set -- "$@" --jobs "${SLURM_CPUS_PER_TASK:-1}"; fi
  exec "$host" --batch "$@" --shard "$shard/$shards" --partial "$folder/partial-$shard"
fi
# The merge, once every shard has succeeded.
if [ "${1:-}" = "--run-merge" ]; then
  shift
  host="$1" folder="$2" shards="$3" report="$4" design="$5" sweep="$6"
  shift 6
  partials=()
  # A sweep's shard wrote a partial per variant beside the name it was given.
  shopt -s nullglob
  for ((k = 1; k <= shards; k++)); do
    if [ "$sweep" = yes ]; then partials+=("$folder/partial-$k-"*); else partials+=("$folder/partial-$k"); fi
  done
  # What is left: the page's and the table's options (--html FILE, --csv FILE).
  exec "$host" --merge "${partials[@]}" --report "$report" --design "$design" "$@"
fi

# ---- submitting -----------------------------------------------------------------------------
repository="$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)"
shards="" folder="" host="$repository/build/Applications/SimulationHost/vantor-sim" cpus=1
report="" design="" workers=cpus sweep=no
sbatch_options=()
merge_outputs=()
host_arguments=()

# The value of an option, or a wrong command line when there is none.
needs_value() {
  [ "$2" -ge 2 ] || fail "$1 needs a value (see --help)"
}

while [ "$#" -gt 0 ]; do
  case "$1" in
    -h | --help)
      usage
      exit 0
      ;;
    --shards | --folder | --host | --cpus | --partition | --time | --sbatch | --report | --design | \
      --html | --csv | --target)
      needs_value "$1" "$#"
      case "$1" in
        --shards) shards="$2" ;;
        --folder) folder="$2" ;;
        --host) host="$2" ;;
        --cpus) cpus="$2" ;;
        --partition) sbatch_options+=("--partition=$2") ;;
        --time) sbatch_options+=("--time=$2") ;;
        --sbatch) sbatch_options+=("$2") ;;
        --report) report="$2" ;;
        --design) design="$2" ;;
        --html | --csv | --target) merge_outputs+=("$1" "$2") ;;
      esac
      shift 2
      ;;
    --batch | --shard | --partial | --merge | --run-shard | --run-merge)
      fail "$1 is given by this script itself, not on its command line"
      ;;
    *)
      if [ "$1" = "--jobs" ]; then workers=given; fi
      if [ "$1" = "--vary" ]; then sweep=yes; fi
      host_arguments+=("$1")
      shift
      ;;
  esac
done

[ -n "$shards" ] || fail "--shards N is required (see --help)"
[ -n "$folder" ] || fail "--folder DIR is required: a folder that every node sees (see --help)"
[[ "$shards" =~ ^[1-9][0-9]*$ ]] || fail "--shards needs a whole number of 1 or more, not \"$shards\""
[[ "$cpus" =~ ^[1-9][0-9]*$ ]] || fail "--cpus needs a whole number of 1 or more, not \"$cpus\""
[ "${#host_arguments[@]}" -ge 2 ] || fail "the scene and the scenario are required (see --help)"
[ -d "$folder" ] || fail "the folder \"$folder\" does not exist: create it where every node sees it"
folder="$(cd -- "$folder" && pwd)"
{ [ -x "$host" ] && [ -f "$host" ]; } ||
  fail "the host \"$host\" is not an executable file: build it, or name it with --host"
host="$(cd -- "$(dirname -- "$host")" && pwd)/$(basename -- "$host")"
command -v sbatch > /dev/null ||
  { echo "slurm-batch: sbatch is not installed here: submit from a machine of the cluster" >&2 && exit 1; }
[ -n "$report" ] || report="$folder/SimulationReport.xml"
[ -n "$design" ] || design="$folder/DesignReport.xml"

# sbatch reads "%" in a log's name as the start of a pattern ("%a" the task); "%%" is a "%".
log_folder="${folder//%/%%}"
# The folder's "\" would switch that reading off for the whole name: a folder named so is refused.
case "$folder" in *\\*) fail "the folder \"$folder\" has a \"\\\" in its path: Slurm cannot name logs there" ;; esac

# The id of a job that sbatch --parsable printed last ("id" or "id;cluster"), or empty.
job_id() {
  local id="${1##*$'\n'}"
  id="${id%%;*}"
  [[ "$id" =~ ^[0-9]+$ ]] && echo "$id"
}

# sbatch's messages: shown with its refusal, or as they stand (its warnings) once it submitted.
messages="$(mktemp)"
trap 'rm -f "$messages"' EXIT

script="${BASH_SOURCE[0]}"
if ! output="$(sbatch --parsable --job-name=vantor-shards --array="1-$shards" \
  --cpus-per-task="$cpus" --output="$log_folder/shard-%a.log" "${sbatch_options[@]}" \
  "$script" --run-shard "$host" "$folder" "$shards" "$workers" "${host_arguments[@]}" \
  2> "$messages")" || ! array="$(job_id "$output")"; then
  echo "slurm-batch: sbatch did not submit the shards:" >&2
  cat "$messages" >&2
  exit 1
fi
cat "$messages" >&2
if ! output="$(sbatch --parsable --job-name=vantor-merge --dependency="afterok:$array" \
  --kill-on-invalid-dep=yes --output="$log_folder/merge.log" "${sbatch_options[@]}" \
  "$script" --run-merge "$host" "$folder" "$shards" "$report" "$design" "$sweep" \
  "${merge_outputs[@]}" \
  2> "$messages")" ||
  ! merge="$(job_id "$output")"; then
  echo "slurm-batch: sbatch did not submit the merge:" >&2
  cat "$messages" >&2
  scancel "$array" 2> /dev/null &&
    echo "slurm-batch: the shards' array job $array is cancelled" >&2
  exit 1
fi
cat "$messages" >&2

echo "Shards: array job $array, tasks 1-$shards"
echo "Merge: job $merge, starts once every shard has succeeded"
echo "Simulation report: $report"
echo "Design report: $design"
echo "Logs: $folder/shard-K.log, $folder/merge.log"
