# Helpers for driving the real monitor inside an X server (source this under xvfb-run).
# shellcheck shell=bash

# focus_window WINDOW: gives WINDOW the keyboard focus, trying for up to 5 s (a window not
# viewable yet refuses it with BadMatch, as a busy machine shows). Never fails.
focus_window() {
  for _ in $(seq 1 50); do
    if timeout 2 xdotool windowfocus --sync "$1" 2>/dev/null && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; then
      return 0
    fi
    sleep 0.1
  done
  return 0
}

# start_monitor PROGRAM: starts the monitor in the background and waits up to 30 s for its
# window. Sets monitor_pid and monitor_win; fails when no window appeared.
start_monitor() {
  "$1" &
  monitor_pid=$!
  monitor_win=$(timeout 30 xdotool search --sync --name "Vela Kitchen Monitor" | head -1) || true
  if [ -z "$monitor_win" ]; then
    echo "the monitor showed no window within 30 s"
    kill "$monitor_pid" 2>/dev/null || true
    return 1
  fi
  focus_window "$monitor_win"
  xdotool key Num_Lock # bump bars send keypad digits with NumLock on
}

# start_screen LOG PROGRAM [ARGS...]: starts one of several monitors in the background, its
# stderr into LOG, and waits up to 30 s for its own window (found by its process id). Sets
# screen_pid and screen_win; fails when no window appeared.
start_screen() {
  local log=$1
  shift
  "$@" 2>"$log" &
  screen_pid=$!
  screen_win=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$screen_pid" --name "Vela Kitchen Monitor" | head -1) || true
  if [ -z "$screen_win" ]; then
    echo "the monitor $* showed no window within 30 s"
    kill "$screen_pid" 2>/dev/null || true
    return 1
  fi
}

# close_monitor: keypad minus (Exit) on the monitor's window, then waits up to 10 s for the program to end; fails
# when it did not close, or ended with a non-zero exit code.
close_monitor() {
  # A dialog that was shown meanwhile may have left the keyboard focus elsewhere.
  focus_window "$monitor_win"
  xdotool key KP_Subtract
  for _ in $(seq 1 100); do
    kill -0 "$monitor_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$monitor_pid" 2>/dev/null; then
    echo "the monitor did not close on keypad minus"
    kill "$monitor_pid"
    return 1
  fi
  wait "$monitor_pid"
}
