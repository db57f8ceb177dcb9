#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo host on its embedded
# default input, writing into build/demo-output. Arguments go to the demo
# (try --help); a later --output wins.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" >/dev/null
exec "$root/build/examples/demo/korvane-demo" --output "$root/build/demo-output" "$@"
