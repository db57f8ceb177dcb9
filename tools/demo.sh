#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo host on its embedded
# default input. Arguments go to the demo (try --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" >/dev/null
"$root/build/examples/demo/korvane-demo" "$@"
