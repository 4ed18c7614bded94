#!/usr/bin/env bash
# Runs a Windows program under wine, non-interactively: wine-run.sh PROGRAM.exe [args...]
# The prefix is TP_WINEPREFIX (./dev gives each build its own under build/),
# else build/wine/<bits> beside this script's checkout. No display is used
# unless TP_WINE_DISPLAY names one (the window tests under Xvfb).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
shift
bits=64
# A 32-bit PE file carries machine 0x14c in its COFF header.
if [ "$(od -An -tx2 -j "$(( $(od -An -tu4 -j60 -N4 "$program") + 4 ))" -N2 "$program" | tr -d ' ')" = "014c" ]; then
  bits=32
fi
export WINEPREFIX=${TP_WINEPREFIX:-$here/../../build/wine/win$bits}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -n "${TP_WINE_DISPLAY:-}" ]; then export DISPLAY=$TP_WINE_DISPLAY; else unset DISPLAY; fi
if [ "$bits" = 64 ]; then
  loader=/usr/lib/wine/wine64
  export WINEARCH=win64
else
  loader=/usr/lib/wine/wine
  export WINEARCH=win32
fi
mkdir -p "$WINEPREFIX"
# A new prefix is made once (10-15 s); the lock keeps parallel tests from racing on it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || "$loader" wineboot --init >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
  ) 9>"$WINEPREFIX/.init-lock"
fi
exec "$loader" "$program" "$@"
