#!/usr/bin/env bash
# The demo rendered as a Slurm job array of 4 tasks on a one-node cluster of this test's own
# (munged, slurmctld and slurmd with a key, a configuration and ports of their own, in a
# temporary folder), each task a chunk through render-array.sbatch; every frame must equal a
# one-process render's byte for byte. The daemons run as root and are stopped by their PIDs
# whatever happens. Skips (exit 77) without root or without Debian's slurm-wlm and munge.
#
# Usage: slurm_array_test.sh VELLUTO_RENDER JOB_SCRIPT
set -euo pipefail

render=$(realpath "$1")
job_script=$(realpath "$2")
tasks=4
start_timeout=30  # seconds for each daemon to answer
job_timeout=180   # seconds for the whole array

skip() {
    echo "SKIPPED: $*"
    exit 77
}
PATH=$PATH:/usr/sbin:/sbin
for program in munged mungekey slurmctld slurmd sbatch scontrol sinfo; do
    command -v "$program" >/dev/null || skip "$program not found (Debian packages slurm-wlm, munge)"
done
[ "$(id -u)" = 0 ] || skip "the test's cluster runs its daemons as root"

work=$(mktemp -d "${TMPDIR:-/tmp}/velluto-slurm.XXXXXX")
pids=()
# Whether process $1 has children (slurmd's job steps): field 4 of /proc/*/stat, counted
# after the command name's closing parenthesis.
has_children() {
    local stat fields
    for stat in /proc/[0-9]*/stat; do
        { read -r fields <"$stat"; } 2>/dev/null || continue
        fields=${fields##*) }
        fields=${fields#* }
        [ "${fields%% *}" = "$1" ] && return 0
    done
    return 1
}
stop_daemons() {
    local status=$? pid
    # Job steps still ending when slurmd stops would be left to init: they go first.
    if [ -n "${slurmd_pid:-}" ]; then
        for _ in $(seq 100); do has_children "$slurmd_pid" || break; sleep 0.1; done
    fi
    # Newest first: slurmd, then slurmctld, then munged, which the others need to the end.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ "$status" != 0 ] && [ "$status" != 77 ]; then
        for log in "$work"/*.log; do
            [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
        done
    fi
    if [ -n "${VELLUTO_KEEP_TEST_FILES:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap stop_daemons EXIT
# A signal ends the test through the same clean-up.
trap 'exit 143' TERM INT HUP

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Waits up to `start_timeout` seconds for a command to succeed.
await() {
    local what=$1
    shift
    for _ in $(seq $((start_timeout * 10))); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$what did not happen within $start_timeout s"
}

# A TCP port nothing listens on (listening sockets have state 0A in /proc/net/tcp*).
listening_ports=$(cat /proc/net/tcp /proc/net/tcp6 2>/dev/null |
    while read -r _ local _ state _; do
        [ "$state" = 0A ] && echo $((16#${local##*:}))
    done | sort -u || true)
free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        grep -qx "$port" <<<"$listening_ports" || { echo "$port"; return; }
    done
}
controller_port=$(free_port)
node_port=$(free_port)
while [ "$node_port" = "$controller_port" ]; do node_port=$(free_port); done

# munged: its own key, socket, PID, log and seed files.
chmod 700 "$work"
mungekey --create --keyfile="$work/munge.key" >/dev/null
socket="$work/munge.socket"
munged --foreground --force --socket="$socket" --key-file="$work/munge.key" \
    --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munged.seed" \
    >>"$work/munged.log" 2>&1 &
pids+=($!)
await "munged's socket" test -S "$socket"

host=$(hostname -s)
node=velluto-node
mkdir -p "$work/state" "$work/spool" "$work/frames" "$work/reference"
export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=velluto-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
ReturnToService=2
MinJobAge=600
# The node counts as the CPUs given here whatever the machine has, so a small machine is not
# drained for having fewer.
SlurmdParameters=config_overrides
NodeName=$node NodeHostname=$host NodeAddr=127.0.0.1 CPUs=$tasks State=UNKNOWN
PartitionName=render Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -D -i -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
pids+=($!)
await "slurmctld answering" scontrol ping
slurmd -D -N "$node" -f "$SLURM_CONF" >>"$work/slurmd.log" 2>&1 &
slurmd_pid=$!
pids+=($slurmd_pid)
await "the node coming up idle" bash -c "sinfo -h -n $node -o %T | grep -qx idle"

"$render" --write-demo "$work/demo" >/dev/null
"$render" "$work/demo/demo.json" -o "$work/reference/demo_####.png" --threads 2 >/dev/null

# One CPU per task, so that the four run side by side; the renderer's path comes through the
# environment, which sbatch passes on.
job=$(cd "$work" && VELLUTO_RENDER="$render" sbatch --parsable --array=1-$tasks \
    --cpus-per-task=1 --output="$work/task-%a.log" "$job_script" \
    "$work/demo/demo.json" "$work/frames/demo_####.png")
job=${job%%;*}
echo "submitted job $job"

# Done when every task has a record of its own and none is still queued or running; a pending
# array is one record, and a listing that fails for a moment counts as not done.
active='JobState=\(PENDING\|CONFIGURING\|RUNNING\|COMPLETING\|REQUEUED\|SUSPENDED\)'
listing=
for _ in $(seq $((job_timeout * 2))); do
    listing=$(scontrol -o show job "$job" 2>/dev/null) || listing=
    records=$(grep -c 'JobState=' <<<"$listing" || true)
    if [ "$records" = "$tasks" ] && ! grep -q "$active" <<<"$listing"; then break; fi
    sleep 0.5
done
echo "task states: $(grep -o 'JobState=[A-Z_]*' <<<"$listing" | sort | uniq -c | tr -s ' \n' ' ')"
done_tasks=$(grep -c 'JobState=COMPLETED' <<<"$listing" || true)
[ "$done_tasks" = "$tasks" ] || fail "expected $tasks completed tasks within $job_timeout s, got $done_tasks"
for task in $(seq $tasks); do
    grep -q '^Frame ' "$work/task-$task.log" || fail "task $task logged no frame"
done

frames=0
for reference in "$work"/reference/demo_*.png; do
    name=$(basename "$reference")
    [ -f "$work/frames/$name" ] || fail "$name was not rendered by the array"
    cmp -s "$reference" "$work/frames/$name" || fail "$name differs from the one-process render"
    frames=$((frames + 1))
done
[ "$frames" = 12 ] || fail "expected the demo's 12 frames, got $frames"
extra=$(ls "$work/frames" | wc -l)
[ "$extra" = "$frames" ] || fail "the array wrote $extra files for $frames frames"
echo "all $frames frames of $tasks tasks equal the one-process render"
