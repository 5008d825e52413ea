#!/bin/bash
# Renders one chunk of a scene's frames per task of a Slurm job array:
#
#   sbatch --array=1-N render-array.sbatch SCENE OUTPUT [velluto-render options...]
#
# Task K of the N renders `--chunk K/N` of the frames (the scene's, or those of a --frames
# option passed on), with --skip-existing, so that a requeued or resubmitted task renders only
# the frames still missing. Every frame comes out as a single run over the whole sequence
# gives it. See SLURM.md beside this script.
#SBATCH --job-name=velluto-render
#SBATCH --output=velluto-render-%A_%a.log
#SBATCH --requeue
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: sbatch --array=1-N $0 SCENE OUTPUT [velluto-render options...]" >&2
    exit 2
fi
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    echo "render-array: not a task of a job array; submit with sbatch --array=1-N" >&2
    exit 2
fi
# The chunks are counted over the array's indices, so they must be consecutive.
if [ "${SLURM_ARRAY_TASK_STEP:-1}" != 1 ]; then
    echo "render-array: expected an array with step 1 (such as 1-8 or 0-7%2), got step" \
        "$SLURM_ARRAY_TASK_STEP" >&2
    exit 2
fi
scene=$1
output=$2
shift 2
chunk="$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))/$((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1))"
# The CPUs Slurm gave the task; without --cpus-per-task, one thread per CPU the task may use.
threads=${SLURM_CPUS_PER_TASK:-0}

echo "render-array: job ${SLURM_ARRAY_JOB_ID} task ${SLURM_ARRAY_TASK_ID} on $(hostname):" \
    "chunk $chunk of $scene"
exec "${VELLUTO_RENDER:-velluto-render}" "$scene" -o "$output" --chunk "$chunk" --skip-existing \
    --threads "$threads" "$@"
