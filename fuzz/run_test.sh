#!/usr/bin/env bash
# fuzz/run --repeatable wherever address randomisation can be turned off and where it cannot (a
# setarch that refuses, as in a default container, or none): the folder emptied first, the fixed
# environment and names, the target's verdict passed on, and a note where the run may not repeat.
# Usage: fuzz/run_test.sh <fuzz/run> <a built fuzz target>
set -uo pipefail
run=${1:?usage: run_test.sh <fuzz/run> <fuzz target>}
real_target=${2:?usage: run_test.sh <fuzz/run> <fuzz target>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A target that writes down how it was started, into the folder it runs in, and fails with 7.
mkdir "$work/bin"
cat >"$work/bin/text_parsers" <<'EOF'
#!/bin/sh
{ echo "cwd=$(pwd -P)"; echo "args=$*"; tr '\0' ' ' </proc/$$/environ; echo
  echo "personality=$(cat /proc/$$/personality)"; } >started
exit 7
EOF
# A setarch refused as a default container's system-call profile refuses it.
mkdir "$work/refusing"
cat >"$work/refusing/setarch" <<'EOF'
#!/bin/sh
echo "setarch: failed to set personality to $1: Operation not permitted" >&2
exit 1
EOF
chmod +x "$work/bin/text_parsers" "$work/refusing/setarch"
# A path with what fuzz/run needs and no setarch.
mkdir "$work/no_setarch"
for tool in bash env dirname basename realpath rm mkdir cat ln uname; do
  ln -s "$(command -v "$tool")" "$work/no_setarch/$tool"
done

if why=$(setarch "$(uname -m)" -R true 2>&1); then system_setarch=1; else system_setarch=; fi
# name | PATH for fuzz/run | the note expected on its standard error (empty: none)
cases=(
  "setarch as the system has it|$PATH|"
  "a setarch that refuses|$work/refusing:$PATH|fuzz/run: address randomisation stays on (setarch: failed to set personality to $(uname -m): Operation not permitted): this run may not repeat here"
  "no setarch|$work/no_setarch|fuzz/run: address randomisation stays on (no setarch): this run may not repeat here"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name path note <<<"$row"
  if [ -z "$note" ] && [ -z "$system_setarch" ]; then
    echo "skipped: $name: this machine refuses it ($why)"
    continue
  fi
  folder="$work/$RANDOM"
  mkdir -p "$folder/corpus"
  touch "$folder/corpus/stale"
  PATH=$path "$run" --repeatable "$work/bin/text_parsers" "$folder" -seed=1 -runs=5 \
    >"$work/out" 2>"$work/err"
  status=$?
  [ $status -eq 7 ] || fail "$name: exit status $status, not the target's 7"
  err=$(cat "$work/err")
  [ "$err" = "$note" ] || fail "$name: standard error is '$err', not '$note'"
  [ ! -e "$folder/corpus/stale" ] || fail "$name: the folder was not emptied first"
  expected="cwd=$(cd "$folder" && pwd -P)
args=corpus seeds -dict=dict -artifact_prefix=findings/ -reload=0 -print_final_stats=1 -seed=1 -runs=5
PATH=/usr/bin:/bin "
  started=$(sed '$d' "$folder/started" 2>/dev/null)
  [ "$started" = "$expected" ] || fail "$name: the target was started as
$started
not as
$expected"
  # ADDR_NO_RANDOMIZE, 0x0040000, is on where setarch -R ran.
  personality=$(sed -n 's/^personality=//p' "$folder/started" 2>/dev/null)
  if [ -z "$note" ] && (( (16#${personality:-0} & 16#40000) == 0 )); then
    fail "$name: address randomisation still on: personality ${personality:-unknown}"
  fi
done

# A real target goes through the refusal to its own verdict.
folder="$work/real"
if ! PATH="$work/refusing:$PATH" "$run" --repeatable "$real_target" "$folder" -seed=1 -runs=2000 \
  >"$work/out" 2>&1 || ! grep -q '^Done 2000 runs' "$work/out"; then
  fail "a real target under a refusing setarch: $(tail -5 "$work/out")"
fi

[ $failures -eq 0 ] && echo "passed" || exit 1
