#!/usr/bin/env bash
# Writes the seed inputs of one fuzz target into a folder:
# scripts/fuzz-seeds.sh TARGET FOLDER. Seeds come from assets/ and the test
# fixtures; large files are left out, since every execution reads the whole input.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1
out=$2
mkdir -p "$out"

# copy_files PATTERN: each small file named so under assets/ and tests/fixtures/.
copy_files() {
  find assets tests/fixtures -type f -name "$1" -size -64k -print0 |
    while IFS= read -r -d '' f; do cp "$f" "$out/$(echo "$f" | tr '/' '_')"; done
}

case $target in
  content)
    # The first byte picks the reading: 0 a template or deck, 1 a scene.
    find assets tests/fixtures -type f -name '*.json' -size -64k -print0 |
      while IFS= read -r -d '' f; do
        mode='\x00'
        case $f in */scenes/*) mode='\x01' ;; esac
        { printf "$mode"; cat "$f"; } >"$out/$(echo "$f" | tr '/' '_')"
      done
    ;;
  settings)
    printf '%s' '{"ints": {"music": 0, "sound": 1}, "strings": {"deck": "Animals"}}' >"$out/good.json"
    printf '%s' '{"ints": {"music": 1,}, "strings": {}}' >"$out/stray_comma.json"
    printf '%s' '{"ints": {"big": 99999999999}, "strings": {"deck": 3}, "other": []}' >"$out/wrong_types.json"
    ;;
  wav) copy_files '*.wav' ;;
  ogg) copy_files '*.ogg' ;;
  png) copy_files '*.png' ;;
  input_script) copy_files '*.txt' ;;
  font) copy_files '*.ttf'; copy_files '*.otf' ;;
  mp3) copy_files '*.mp3' ;;
  command_line)
    # Arguments separated by NUL bytes, as the target splits them.
    printf -- '--headless\0--seconds\0002\0--screen\000800x600' >"$out/headless"
    printf -- '--screenshot\0001.5:shot.png\0--trace\0t.jsonl\0--fps\00030' >"$out/screenshot"
    printf -- '--safe-area\0000,0,540,900\0--seed\00042\0--data-dir\0d' >"$out/safe_area"
    printf -- '--script\0s.txt\0--assets\0a\0--help' >"$out/help"
    ;;
  *)
    # Any other target may keep seeds of its own in fuzz/seeds/TARGET/.
    if [ -d "fuzz/seeds/$target" ]; then cp -r "fuzz/seeds/$target/." "$out/"; fi
    ;;
esac
