#!/usr/bin/env bash
# Fails when two units of src/ include each other (a.cpp or a.h includes b.h while b.cpp or b.h
# includes a.h): such a pair is one unit in two files, and it drags each room into the other.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT/src"

# "unit included-unit" pairs, a unit being a path without its extension.
edges=$(grep -rHo --include='*.cpp' --include='*.h' '^#include "[^"]*\.h"' . |
    sed -E 's#^\./([^:]*)\.(cpp|h):\#include "([^"]*)\.h"$#\1 \3#' |
    awk '$1 != $2' | sort -u)

bad=$(awk '{ seen[$1 " " $2] = 1 }
    END { for (e in seen) { split(e, p, " "); if (p[1] < p[2] && (p[2] " " p[1]) in seen) print p[1] " <-> " p[2] } }' \
    <<<"$edges")
if [ -n "$bad" ]; then
    echo "check-includes: these units of src/ include each other:" >&2
    echo "$bad" >&2
    exit 1
fi
