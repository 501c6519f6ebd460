# Shared by the trials of the source checks: a scratch tree to plant faults in, and
# `expect PASS|FAIL [TEXT]`, which runs the check named in $check on the tree and counts a
# failure when its exit status or its output (TEXT in it) is not what the trial expects.
# The caller sets `check`, fills "$tree" and ends with `exit $((failures > 0))`.
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
failures=0
expect() {
  local out rc=0
  out="$(bash "$check" "$tree" 2>&1)" || rc=$?
  if [[ $1 == PASS && $rc -ne 0 ]] || [[ $1 == FAIL && $rc -eq 0 ]] ||
    [[ -n ${2:-} && $out != *"$2"* ]]; then
    echo "expected $1 ${2:-}, got (exit $rc):"
    echo "$out"
    failures=$((failures + 1))
  fi
}
