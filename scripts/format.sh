#!/usr/bin/env bash
# Lays the C++ sources out as .clang-format says: `scripts/format.sh` rewrites every file that
# differs; `scripts/format.sh --check` changes nothing, names each file that differs and fails
# when there is one (the CTest test `format`).
# While .format-pending exists (the tree has not been formatted as a whole yet) the check only
# reports and exits 77, which CTest counts as skipped; formatting the tree removes the file.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
command -v clang-format > /dev/null || { echo "clang-format is missing (scripts/install-deps.sh)" >&2; exit 2; }

mapfile -d '' files < <(find app bench engine game scenes server services tests \
  -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) -print0 | sort -z)

if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "${TRIVIA_JOBS:-3}" clang-format -i
  rm -f .format-pending
  echo "formatted ${#files[@]} files"
  exit 0
fi

differing=$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 -P "${TRIVIA_JOBS:-3}" clang-format --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$differing" ]; then
  echo "all ${#files[@]} files are formatted"
  exit 0
fi
echo "$differing"
echo "$(echo "$differing" | wc -l) of ${#files[@]} files differ from .clang-format; scripts/format.sh formats them"
if [ -f .format-pending ]; then
  echo "(not enforced yet: .format-pending exists until the tree is formatted once)"
  exit 77
fi
exit 1
