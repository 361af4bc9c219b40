#!/usr/bin/env bash
# Builds the Debian package from an optimised build and checks it as Debian and a
# user would: lintian without errors, valid AppStream metainfo and desktop entry,
# the files where Debian expects them, and the packaged game, unpacked into a
# temporary folder, run headless through a short scripted play with no --assets.
#
#   scripts/package-check.sh [BUILD_DIR]     (default: build/release, built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
app_id=io.github.kidcards.KidCards

fail() {
  echo "package-check: $*" >&2
  exit 1
}

echo "== the package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB)
version=$("$build/kidcards" --version | cut -d' ' -f2)
deb="$build/package/kidcards_${version}_amd64.deb"
[ -f "$deb" ] || fail "cpack made no $deb"
dpkg-deb --info "$deb"

echo "== lintian"
# Warnings are listed; an error fails the check.
if ! findings=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1); then
  echo "$findings"
  fail "lintian found errors in $deb"
fi
echo "$findings" | grep -v "running with root privileges" || echo "no findings"

# Kept after the check, so that a failure can be looked into.
check="$(realpath "$build")/package-check"
rm -rf "$check"
mkdir -p "$check"
dpkg-deb -x "$deb" "$check/root"

echo "== the files"
for file in usr/games/kidcards usr/share/kidcards/game.json usr/share/applications/$app_id.desktop \
  usr/share/metainfo/$app_id.metainfo.xml usr/share/man/man6/kidcards.6.gz \
  usr/share/icons/hicolor/48x48/apps/$app_id.png usr/share/icons/hicolor/256x256/apps/$app_id.png \
  usr/share/icons/hicolor/scalable/apps/$app_id.svg usr/share/doc/kidcards/copyright \
  usr/share/doc/kidcards/changelog.gz usr/games/kidcards-deck usr/share/man/man6/kidcards-deck.6.gz; do
  [ -e "$check/root/$file" ] || fail "the package has no /$file"
  echo "/$file"
done
file "$check/root/usr/games/kidcards"

echo "== metadata"
appstreamcli validate --no-net "$check/root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$check/root/usr/share/applications/$app_id.desktop"
grep -q "<release version=\"$version\"" "$check/root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo does not name version $version"
zcat "$check/root/usr/share/man/man6/kidcards.6.gz" | grep -q "kidcards $version" ||
  fail "the manual page does not name version $version"
dpkg-deb --field "$deb" Version | grep -qx "$version" || fail "the package's version is not $version"

echo "== the packaged game"
game="$check/root/usr/games/kidcards"
[ "$("$game" --version)" = "kidcards $version" ] || fail "the packaged game does not say version $version"
# From an unrelated folder, so nothing but the package's own share/kidcards can be found.
mkdir -p "$check/work"
script=$(realpath tests/fixtures/package/short_play.txt)
(cd "$check/work" && "$game" --headless --data-dir "$check/data" --screen 540x960 --script "$script" \
  --trace "$check/trace.jsonl") || fail "the packaged game failed; its trace is $check/trace.jsonl"
trace="$check/trace.jsonl"
for screen in '"ev":"enter","screen":"[^"]*","id":0' '"ev":"enter","screen":"[^"]*","id":1' \
  '"ev":"enter","screen":"[^"]*","id":2' '"ev":"quit","orderly":true'; do
  grep -q "$screen" "$trace" || fail "the packaged game's trace has no $screen"
done
if grep -E '"ev":"script-miss"|"level":"error"' "$trace"; then fail "the packaged play went wrong (lines above)"; fi
# The packaged deck tool finds the packaged content by itself too: a built-in deck's
# name is refused.
tool="$check/root/usr/games/kidcards-deck"
(cd "$check/work" && "$tool" --data-dir "$check/data" new animals >"$check/tool.txt" 2>&1) &&
  fail "the packaged deck tool took a built-in deck's name"
grep -q 'built-in deck' "$check/tool.txt" || fail "the packaged deck tool did not see the built-in decks: $(cat "$check/tool.txt")"
echo "packaged deck tool: refuses a built-in name"
echo "packaged game: $(grep -c '"ev":"enter"' "$trace") screens entered, $(wc -l <"$trace") trace lines, no errors"
