#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it with the root
# .clang-format, and names each place. Fix with: git ls-files '*.cc' '*.h' | xargs clang-format -i
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
# Outside a git checkout there is nothing to name the sources by: that is a failure, not a pass.
sources=$(git ls-files -- '*.cc' '*.h')
if [ -z "$sources" ]; then
  echo "no tracked C++ sources below $(pwd)" >&2
  exit 1
fi
git ls-files -z -- '*.cc' '*.h' | xargs -0 clang-format --dry-run -Werror
