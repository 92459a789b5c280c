#!/usr/bin/env bash
# Runs scripts/install-dependencies.sh against stand-ins for apt that behave as apt does while an
# unattended upgrade holds its locks for two seconds: the script must wait and then succeed.
set -uo pipefail

script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
lock="$work/lock"
mkdir "$work/bin"

cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo "unknown ok not-installed"
STUB
# The lists' lock is refused at once; dpkg's lock is waited for only with DPkg::Lock::Timeout.
cat > "$work/bin/apt-get" <<STUB
#!/usr/bin/env bash
if [ "\$*" = "\${*/DPkg::Lock::Timeout/}" ] || [ "\$3" = "update" ]; then
    [ -e "$lock" ] && { echo "E: Could not get lock $lock. It is held by process 1 (unattended-upgr)"; exit 100; }
    exit 0
fi
while [ -e "$lock" ]; do sleep 0.1; done
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*

touch "$lock"
(sleep 2; rm -f "$lock") &
PATH="$work/bin:$PATH" VEXIL_APT_RETRY_SECONDS=1 bash "$script" > "$work/out.txt" 2>&1
code=$?
wait

if [ $code -eq 0 ]; then
    echo "install-dependencies: 1 passed, 0 failed"
else
    cat "$work/out.txt"
    echo "install-dependencies: 0 passed, 1 failed"
fi
exit $code
