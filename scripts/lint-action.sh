#!/usr/bin/env bash
# Checks the composite action (action.yml) and the example workflow that
# uses it (docs/github-action-workflow.yml):
# - actionlint on the example workflow as it is, and on a copy that takes
#   the action from a local copy (uses: ./), so that actionlint also reads
#   action.yml and checks the inputs the workflow passes against it;
# - shellcheck on each `run:` script of action.yml, with the step's `${{ }}`
#   expressions (there are none in the scripts; inputs go through env).
# actionlint is built with `go install` (pinned version) into
# build/tools; shellcheck and PyYAML come from Debian. Run by hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# shellcheck source=scripts/installPackages.sh
source scripts/installPackages.sh

actionlint_version=v1.7.12

packages=(shellcheck python3-yaml)
install_missing_packages "${packages[@]}"

tools="$root/build/tools"
if [ ! -x "$tools/actionlint" ] ||
  [[ $("$tools/actionlint" -version) != "$actionlint_version"* ]]; then
  GOBIN="$tools" go install "github.com/rhysd/actionlint/cmd/actionlint@$actionlint_version"
fi

status=0
echo "== actionlint $actionlint_version"
"$tools/actionlint" docs/github-action-workflow.yml || status=1
# actionlint reads a local action only inside a project (a folder with
# .git and .github/workflows): a scratch one holds action.yml and the
# example workflow taking the action from it.
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
mkdir -p "$project/.github/workflows"
touch "$project/.git"
cp action.yml "$project/"
sed 's|uses: OWNER/modelwarden@.*|uses: ./|' docs/github-action-workflow.yml \
  >"$project/.github/workflows/modelwarden.yml"
(cd "$project" && "$tools/actionlint" .github/workflows/modelwarden.yml) || status=1

echo "== shellcheck on action.yml's run steps"
scripts_dir="$project/scripts"
mkdir -p "$scripts_dir"
python3 - "$scripts_dir" <<'PY' || status=1
import os, sys, yaml
out = sys.argv[1]
with open("action.yml") as f:
    action = yaml.safe_load(f)
for i, step in enumerate(action["runs"]["steps"]):
    if "run" not in step:
        continue
    if "${{" in step["run"]:
        print(f"action.yml step {i} ({step.get('name')}): an expression inside run: "
              "pass inputs through env instead")
        sys.exit(1)
    path = os.path.join(out, f"step{i}.sh")
    with open(path, "w") as f:
        f.write(f"#!/usr/bin/env {step['shell']}\n# {step.get('name')}\n" + step["run"])
PY
for f in "$scripts_dir"/*.sh; do
  step=$(sed -n 2p "$f")
  if shellcheck -s bash "$f"; then
    echo "${step#\# }: clean"
  else
    echo "${step#\# }: shellcheck found problems (above)"
    status=1
  fi
done
[ "$status" = 0 ] && echo "lint-action: clean"
exit "$status"
