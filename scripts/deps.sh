#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# libusb reaches real boxes; umockdev stands in for one in a test; fonts-wine
# carries the Tahoma the forms were laid out for, fonts-liberation2 a
# Courier New stand-in for the EDID view; a test drives the window through
# Qt's window-system interface, in qt6-base-private-dev.
packages=(g++ make cmake pkg-config qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev libusb-1.0-0-dev
          umockdev libumockdev-dev fonts-wine fonts-liberation2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
