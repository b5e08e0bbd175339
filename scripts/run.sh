#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs QUELTA-GUI against the
# simulated box, which serves its socket in a private device folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELTA_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"

export QUELTA_USB_DIR
QUELTA_USB_DIR=$(mktemp -d)
build/quelta-boxsim --dir "$QUELTA_USB_DIR" --name box0 &
boxsim=$!
trap 'kill $boxsim 2>/dev/null; wait $boxsim 2>/dev/null; rm -rf "$QUELTA_USB_DIR"' EXIT
for _ in $(seq 50); do [ -S "$QUELTA_USB_DIR/box0.sock" ] && break; sleep 0.1; done
echo "quelta-boxsim serves $QUELTA_USB_DIR/box0.sock"
build/QUELTA-GUI
