#!/usr/bin/env bash
# One way to the database: the statement helpers of pel::Connection and the datasets of
# common/platform. This check fails, naming each file, when code elsewhere makes its own
# QSqlQuery. Run by the test suite; usage: check-sql-access.sh [source folder]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# Allowed outside common/platform, each for a reason:
#  testsupport/            the harness makes and drops the test databases; it sits below pelcommon
#                          (it does not link it), so it cannot use the library it helps to test.
#  bench/DataSetFetch.cpp  measures the dataset against the bare driver loop as its reference.
#  bench/QueryResult.cpp   measures the query wizard's result against the same bare loop.
allowed='^(common/platform/|testsupport/|bench/DataSetFetch\.cpp$|bench/QueryResult\.cpp$)'

found=$(grep -rlE --exclude-dir='build*' --exclude-dir=.git --exclude-dir=node_modules \
            --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.inc' --include='*.cc' \
            '\bQSqlQuery\b' . | sed 's|^\./||' | grep -vE "$allowed" | sort || true)
if [ -n "$found" ]; then
  echo "QSqlQuery outside common/platform (use the statement helpers of pel::Connection or a dataset):" >&2
  echo "$found" | sed 's/^/  /' >&2
  exit 1
fi
echo "no QSqlQuery outside common/platform"
