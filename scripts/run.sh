#!/usr/bin/env bash
# Builds the program folder and starts Sorvane from it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/program/sorvane
