#!/usr/bin/env bash
# Fails on `co_return member_;` (or `*member_`, `member_.field`): QCoro's
# promise takes a non-const lvalue by forwarding reference and moves from it,
# so such a return empties the member. Return a copy (`T(member_)`) instead;
# a line whose value is trivially copyable may say so with "trivially copied".
set -euo pipefail
cd "$(dirname "$0")/.."
if git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -r grep -nE 'co_return \*?[A-Za-z0-9_]+_(\.[A-Za-z0-9_]+|->[A-Za-z0-9_]+)*;' |
  grep -v 'trivially copied'; then
  echo "co_return of a member moves from it: return a copy" >&2
  exit 1
fi
