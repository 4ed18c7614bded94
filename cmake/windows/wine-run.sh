#!/usr/bin/env bash
# Runs a Windows program under wine, non-interactively: wine-run.sh PROGRAM.exe [args...]
# The prefix is TP_WINEPREFIX (./dev gives each build its own under build/),
# else build/wine/<bits> beside this script's checkout. No display is used
# unless TP_WINE_DISPLAY names one (the window tests under Xvfb).
#
#   wine-run.sh --session start|stop [32|64]
# starts (or stops) one persistent wine server for a whole test run, after
# making the prefix on its own: every test program then joins the same server
# and desktop process, and none starts while the ones of a program before it
# are shutting down. ./dev test does this around its ctest run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
session=""
if [ "${1:-}" = --session ]; then
  session=$2
  bits=${3:-64}
else
  program=$1
  shift
  bits=64
  # A 32-bit PE file carries machine 0x14c in its COFF header.
  if [ "$(od -An -tx2 -j "$(( $(od -An -tu4 -j60 -N4 "$program") + 4 ))" -N2 "$program" | tr -d ' ')" = "014c" ]; then
    bits=32
  fi
fi
export WINEPREFIX=${TP_WINEPREFIX:-$here/../../build/wine/win$bits}
# Quiet, but for wine's own account of why a window or driver could not be made.
export WINEDEBUG=${WINEDEBUG:--all,err+winediag}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -n "${TP_WINE_DISPLAY:-}" ]; then export DISPLAY=$TP_WINE_DISPLAY; else unset DISPLAY; fi
if [ "$bits" = 64 ]; then
  loader=/usr/lib/wine/wine64
  export WINEARCH=win64
else
  loader=/usr/lib/wine/wine
  export WINEARCH=win32
fi
if [ "$session" = stop ]; then
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  exec /usr/lib/wine/wineserver -w 2>/dev/null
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
case "$session" in
  "") exec "$loader" "$program" "$@" ;;
  start)
    # -p: the server stays up until stopped. wineboot then starts the prefix's
    # own processes (services, the desktop) once, for the whole run, with no
    # test program's output pipe open in them: ctest waits for a pipe to close.
    # (A server still running on the prefix is joined as it is.)
    /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
    exec "$loader" wineboot </dev/null >/dev/null 2>&1 ;;
  *) echo "wine-run.sh: --session start|stop [32|64]" >&2; exit 2 ;;
esac
