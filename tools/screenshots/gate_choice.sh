#!/bin/sh
# Prints which of the grown-ups' gate's four choices (Choice0..Choice3) answers its
# sum in words, read from the trace of a run that opened the gate:
#   tools/screenshots/gate_choice.sh TRACE.jsonl
set -eu
trace=$1
number_of() {
  case $1 in
    two) echo 2 ;; three) echo 3 ;; four) echo 4 ;; five) echo 5 ;;
    six) echo 6 ;; seven) echo 7 ;; eight) echo 8 ;; nine) echo 9 ;;
    *) echo "gate_choice: the gate asks for \"$1\"" >&2 && exit 1 ;;
  esac
}
sum=$(sed -n 's/.*"object":"Instruction","text":"What is \([a-z]*\) plus \([a-z]*\)?".*/\1 \2/p' "$trace" | head -n 1)
[ -n "$sum" ] || { echo "gate_choice: no sum asked in $trace" >&2; exit 1; }
answer=0
for word in $sum; do
  answer=$((answer + $(number_of "$word")))
done
# The four numbers are set in the order of Choice0..Choice3.
index=$(grep '"object":"Number"' "$trace" | head -n 4 | grep -n "\"text\":\"$answer\"" | cut -d: -f1)
[ -n "$index" ] || { echo "gate_choice: no choice shows $answer in $trace" >&2; exit 1; }
echo "Choice$((index - 1))"
