#!/usr/bin/env bash
# Both README commands on a freshly made minimal Debian 12 root, as a new user's
# machine would run them: first as a user without root or sudo (./dev must say
# which packages to install and exit 2), then as root (./dev test with no test
# skipped, ./dev run headless).
#   fresh_root_check.sh SOURCE_TREE WORK_DIR
# Needs root and debootstrap; the root is made once in WORK_DIR/root and the
# committed tree is copied into it afresh each run.
set -euo pipefail
src=$(cd "$1" && pwd)
work=$(mkdir -p "$2" && cd "$2" && pwd)
root="$work/root"
mirror=${VARNEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}

[ "$(id -u)" -eq 0 ] || { echo "fresh root check: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "fresh root check: needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

made=0
if [ ! -x "$root/usr/bin/apt-get" ]; then
  rm -rf "$root"
  made=1
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount_in() {  # mount_in TARGET mount-arguments...
  local target="$root$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sys
mount_in /dev -t tmpfs -o mode=755 dev
for node in null zero full random urandom tty; do
  touch "$root/dev/$node"
  mount --bind "/dev/$node" "$root/dev/$node"
  mounted+=("$root/dev/$node")
done
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
ln -sf pts/ptmx "$root/dev/ptmx"
ln -sf /proc/self/fd "$root/dev/fd"
ln -sf /proc/self/fd/0 "$root/dev/stdin"
ln -sf /proc/self/fd/1 "$root/dev/stdout"
ln -sf /proc/self/fd/2 "$root/dev/stderr"
mount_in /dev/shm -t tmpfs -o mode=1777 shm
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The committed tree only: what a clean clone holds.
rm -rf "$root/varnel"
mkdir -p "$root/varnel"
git -C "$src" archive HEAD | tar -x -C "$root/varnel"

in_root() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

if [ "$made" -eq 1 ]; then
echo "== as a user without root or sudo"
in_root /usr/sbin/useradd -m examiner 2>/dev/null || true
examiner=$(in_root /usr/bin/id -u examiner)
chown -R "$examiner:$examiner" "$root/varnel"
set +e
in_root /usr/sbin/runuser -u examiner -- /bin/bash -c 'cd /varnel && ./dev test' >"$work/no-sudo.log" 2>&1
code=$?
set -e
cat "$work/no-sudo.log"
if [ "$code" -ne 2 ] || ! grep -q "apt-get install" "$work/no-sudo.log"; then
  echo "fresh root check: without root or sudo ./dev should name the packages and exit 2 (exit $code)" >&2
  exit 1
fi
else
  echo "== (the root has the packages from an earlier run: remove $root for the check without sudo)"
fi

echo "== ./dev test as root"
chown -R 0:0 "$root/varnel"
status=0
in_root /bin/bash -c 'cd /varnel && ./dev test' >"$work/test.log" 2>&1 || status=$?
tail -25 "$work/test.log"
[ "$status" -eq 0 ] || { echo "fresh root check: ./dev test failed (exit $status)" >&2; exit 1; }
if grep -E "\*\*\*Skipped|Not Run" "$work/test.log"; then
  echo "fresh root check: tests were skipped on the fresh root" >&2
  exit 1
fi

echo "== ./dev run, headless"
status=0
in_root /bin/bash -c 'cd /varnel && ./dev run' >"$work/run.log" 2>&1 || status=$?
tail -5 "$work/run.log"
[ "$status" -eq 0 ] || { echo "fresh root check: ./dev run failed (exit $status)" >&2; exit 1; }
ls "$root/varnel/build/demo/frames" | grep -q png || { echo "fresh root check: ./dev run showed no picture" >&2; exit 1; }
echo "fresh root check: passed"
