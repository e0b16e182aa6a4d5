#!/usr/bin/env bash
# The desktop program killed (SIGKILL) after a change offers the change back at its next start: opens a
# workbook with Ctrl+O, types 42 into A1, waits for the recovery copy, kills the program, starts it again,
# answers Restore, saves with Ctrl+S and checks that the original file now holds 42.
# Usage (under xvfb-run, through with-openbox.sh): crash-recovery.sh VELLO
set -uo pipefail
vello=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 $pid 2> /dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config VELLO_RECOVERY_INTERVAL_MS=200
/usr/bin/python3 -c "import openpyxl,sys; b=openpyxl.Workbook(); b.active['A1']=1; b.save(sys.argv[1])" "$work/study.xlsx"

# The window whose name matches $1, waited for up to 30 s.
window() {
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "crash-recovery: no window named '$1'" >&2
  return 1
}
focus() { xdotool windowactivate --sync "$1" 2> /dev/null || xdotool windowfocus --sync "$1"; sleep 0.3; }

"$vello" > "$work/first.log" 2>&1 &
pid=$!
main=$(window 'VELLO$') || exit 1
focus "$main"
xdotool key ctrl+o
dialog=$(window 'Open') || exit 1
focus "$dialog"
xdotool type --delay 20 "$work/study.xlsx"
xdotool key Return
sheet=$(window 'study.xlsx') || exit 1
focus "$sheet"
xdotool type --delay 20 "42"
xdotool key Return
for _ in $(seq 100); do
  ls "$XDG_DATA_HOME"/VELLO/recovery/run-*/1.xlsx > /dev/null 2>&1 && break
  sleep 0.1
done
sleep 0.5
kill -9 $pid
wait $pid 2> /dev/null

"$vello" > "$work/second.log" 2>&1 &
pid=$!
offer=$(window 'Document Recovery') || exit 1
focus "$offer"
xdotool key Return
sheet=$(window 'study.xlsx\*') || exit 1
focus "$sheet"
xdotool key ctrl+s
for _ in $(seq 100); do
  value=$(/usr/bin/python3 -c "import openpyxl,sys; print(openpyxl.load_workbook(sys.argv[1]).active['A1'].value)" "$work/study.xlsx" 2> /dev/null)
  [ "$value" = "42" ] && break
  sleep 0.1
done
if [ "$value" != "42" ]; then
  echo "crash-recovery: the original holds A1 = $value after Restore and Save, not 42" >&2
  exit 1
fi
echo "crash-recovery: restored and saved"
