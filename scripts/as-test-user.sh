#!/usr/bin/env bash
# Runs a script of this tree as an ordinary user, tesk-tests, in a copy of the tree that user
# owns (/var/tmp/kelvopro-tesk-tests/src, brought up to date on every run, its build folders
# kept): tests run as root would pass where file permissions are the point, and a program run
# as root sees none of the limits a user's does. Only root runs this (scripts/run-tests.sh does).
#
#   bash scripts/as-test-user.sh SCRIPT [ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
    echo "as-test-user: only root hands a run over to the test user" >&2
    exit 1
fi

user=tesk-tests
home=/var/tmp/kelvopro-tesk-tests

if ! id -u "$user" > /dev/null 2>&1; then
    useradd --system --user-group --home-dir "$home" --shell /bin/bash "$user"
fi

mkdir -p "$home/src"
chown "$user:" "$home" "$home/src"
chmod 0755 "$home"

# The tree as it is (committed or not), without the version history and this checkout's own
# build folders; files gone from the tree go from the copy too.
rsync -a --delete --exclude='/.git' --exclude='/build*/' --exclude='/build*.log' --exclude='/out/' \
      --chown="$user:$user" ./ "$home/src/"

# A clean environment: what a run is told through TESK_* and CI comes along, nothing else.
environment=(HOME="$home" USER="$user" LOGNAME="$user" PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8)
while IFS='=' read -r name _; do
    case "$name" in
        TESK_*|CI) environment+=("$name=${!name}") ;;
    esac
done < <(env)

echo "as-test-user: running $1 as $user in $home/src"
cd "$home/src"
exec runuser -u "$user" -- env -i "${environment[@]}" bash "$@"
