#!/bin/sh
#SBATCH --cpus-per-task=4
# backups.txt: one backup path per line (find /evidence -name '*.ajp' > backups.txt)
path=$(sed -n "${SLURM_ARRAY_TASK_ID}p" backups.txt)
mkdir -p results
varnel-tool info --hash "$path" > "results/$SLURM_ARRAY_TASK_ID.json"
