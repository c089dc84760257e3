#!/usr/bin/env bash
# Tries the README's commands as a new user would, on a minimal Debian 12: makes
# a root with debootstrap (the base system and git, from the Debian mirror this
# machine's apt uses), clones this repository's committed HEAD into it, and in
# it, as root and without a locale, runs
#   1. scripts/run.sh, the window offscreen: it must build and start the window,
#      which must still be running WINDOW_SECONDS (default 10) seconds later;
#   2. scripts/check_package.sh, then `apt install ./build/package/package/varnholt_*.deb`,
#      then `varnholt-convert --version`.
# Each step says how long it took. Needs root (debootstrap, chroot, mounts) and
# the network; takes several minutes, most of it installing and compiling.
#   scripts/check_fresh_debian.sh [FOLDER]   FOLDER holds the root (default
#                                            build/fresh); it is made anew each
#                                            time and left for inspection
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-$here/build/fresh}")
root=$work/root
window_seconds=${WINDOW_SECONDS:-10}

if [[ $(id -u) -ne 0 ]]; then
    echo "check_fresh_debian.sh: run it as root (debootstrap and chroot need it)" >&2
    exit 1
fi

started=$SECONDS
step_start=$SECONDS
step_name=
step() {
    [[ -n $step_name ]] && echo "-- $step_name: $((SECONDS - step_start)) s"
    step_name=$1
    step_start=$SECONDS
    [[ -n $step_name ]] && echo "== $step_name"
    return 0
}

# Debian's mirror as this machine's apt has it: the first source of SUITE, in
# the one-line or the deb822 form.
source_of() {
    local suite=$1 file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] || continue
        sed -E -n "s/^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+$suite([[:space:]].*)?\$/\2/p" "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" }
             { uri = ""; found = 0; deb = 0
               for (i = 1; i <= NF; i++) {
                   n = split($i, w, " ")
                   if (w[1] == "Types:") for (j = 2; j <= n; j++) if (w[j] == "deb") deb = 1
                   if (w[1] == "URIs:") uri = w[2]
                   if (w[1] == "Suites:") for (j = 2; j <= n; j++) if (w[j] == suite) found = 1
               }
               if (deb && found && uri != "") print uri }' "$file"
    done
}
mirror=$(source_of bookworm | head -n 1)
mirror=${mirror%/}
if [[ -z $mirror ]]; then
    echo "check_fresh_debian.sh: no Debian 12 (bookworm) source in /etc/apt/sources.list{,.d}" >&2
    exit 1
fi
security=$(source_of bookworm-security | head -n 1)
security=${security%/}
echo "mirror: $mirror${security:+ (security: $security)}"

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
    done
    mounted=()
}
# Whatever this script started in the root (the window, a build) ends with it.
end_chroot_processes() {
    local proc pid
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        [[ $(readlink "$proc/root" 2>/dev/null) == "$root" ]] && kill -9 "$pid" 2>/dev/null
    done
    return 0
}
cleanup() {
    end_chroot_processes
    sleep 1
    unmount_all
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mounts_under_root() {
    awk -v root="$root" '$2 == root || index($2, root "/") == 1' /proc/self/mounts
}

step "debootstrap (Debian 12, base system and git)"
if [[ -n $(mounts_under_root) ]]; then
    echo "check_fresh_debian.sh: something is still mounted under $root:" >&2
    mounts_under_root >&2
    exit 1
fi
rm -rf "$root"
mkdir -p "$work"
command -v debootstrap >/dev/null || "$here/scripts/deps.sh" debootstrap
keyring=()
[[ -f /usr/share/keyrings/debian-archive-keyring.gpg ]] &&
    keyring=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
debootstrap_log=$work/debootstrap.log
if ! debootstrap --variant=minbase --include=git "${keyring[@]}" bookworm "$root" "$mirror" \
    >"$debootstrap_log" 2>&1; then
    tail -n 30 "$debootstrap_log"
    echo "check_fresh_debian.sh: debootstrap failed (whole log: $debootstrap_log)" >&2
    exit 1
fi
# The root's apt also takes the updates and security fixes, as an installed
# system's does, from where this machine takes them.
{
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    if [[ -n $security ]]; then
        echo "deb $security bookworm-security main"
    fi
} >"$root/etc/apt/sources.list"
# Packages installed in the root start no services.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

step "clone"
commit=$(git -C "$here" rev-parse HEAD)
git clone -q --no-checkout "$here" "$root/root/varnholt"
git -C "$root/root/varnholt" checkout -q --detach "$commit"
echo "commit: $(git -C "$here" log -1 --format='%h %s' "$commit")"

# The root's /dev is a folder of its own holding the few devices a build uses,
# not this machine's /dev: removing the root while it is mounted cannot reach
# this machine's devices.
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
mount -t tmpfs -o mode=755,nosuid dev "$root/dev" && mounted+=("$root/dev")
for device in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$device"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" && mounted+=("$root/dev/pts")
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"

# A new machine's root shell: no locale, no sudo, no display.
in_root=(chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    DEBIAN_FRONTEND=noninteractive)

step "scripts/run.sh (installs, builds, starts the window offscreen)"
run_log=$work/run.log
"${in_root[@]}" /bin/sh -c 'cd /root/varnholt && exec env QT_QPA_PLATFORM=offscreen scripts/run.sh' \
    >"$run_log" 2>&1 &
run=$!
# Each of chroot, env, sh and run.sh hands its process on (exec) to the next:
# run.sh becomes the window once it is built; the window must then stay.
window_since=
while kill -0 "$run" 2>/dev/null; do
    if [[ $(readlink "/proc/$run/exe" 2>/dev/null) == "$root/root/varnholt/build/release/app/varnholt" ]]; then
        window_since=${window_since:-$SECONDS}
        ((SECONDS - window_since >= window_seconds)) && break
    fi
    sleep 1
done
if ! kill -0 "$run" 2>/dev/null; then
    status=0
    wait "$run" || status=$?
    tail -n 40 "$run_log"
    if [[ -n $window_since ]]; then
        echo "FAILED: the window ended after $((SECONDS - window_since)) s, status $status" >&2
    else
        echo "FAILED: scripts/run.sh ended with status $status before the window started" >&2
    fi
    echo "(whole output: $run_log)" >&2
    exit 1
fi
echo "the window was built in $((window_since - step_start)) s and was still running $window_seconds s later"
kill "$run"
wait "$run" 2>/dev/null || true

step "scripts/check_package.sh"
"${in_root[@]}" /bin/sh -c 'cd /root/varnholt && exec scripts/check_package.sh'

step "apt install ./build/package/package/varnholt_*.deb"
"${in_root[@]}" /bin/sh -c 'cd /root/varnholt && exec apt install -y -q ./build/package/package/varnholt_*.deb' |
    tail -n 3

step "varnholt-convert --version"
"${in_root[@]}" varnholt-convert --version

step ""
echo "The README's commands work on a fresh Debian 12 ($((SECONDS - started)) s in all)."
