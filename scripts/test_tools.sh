#!/usr/bin/env bash
# The content tools' own tests: where a spoken clip's sound begins and ends, and the
# check that processing kept both ends. Needs Debian's python3 with numpy, nothing of
# the content tools' synthesisers or recogniser.
set -euo pipefail
cd "$(dirname "$0")/.."
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m unittest discover -s tests/tools -p "*_test.py"
