#!/usr/bin/env bash
# Lays out every C++ source and header of the tree as .clang-format says:
#   scripts/format.sh           rewrites the files in place
#   scripts/format.sh --check   changes nothing; lists the files laid out otherwise, fails if any
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --format
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    status=0
    for file in "${files[@]}"; do
        if ! clang-format --style=file "$file" | cmp -s - "$file"; then
            echo "not formatted: $file (scripts/format.sh lays it out)"
            status=1
        fi
    done
    [ "$status" -eq 0 ] && echo "format: ${#files[@]} files as .clang-format lays them out"
    exit "$status"
fi
clang-format --style=file -i "${files[@]}"
