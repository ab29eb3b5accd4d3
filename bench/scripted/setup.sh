#!/bin/sh
# Installs the editors the scripted benchmark compares lorapad with (Debian packages).
# As root it installs whatever is missing; otherwise it prints the command to run.
set -e
missing=""
for p in nano ne vim; do
  command -v "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -z "$missing" ]; then
  echo "setup: nano, ne and vim are installed"
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "setup: run as root: apt-get install -y$missing"
fi
