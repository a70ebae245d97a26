#!/usr/bin/env bash
# The way through the game's screens with no --scene: the splash, the world at the opening video's time
# limit (online, no video ever loads), the inventory panel's "Main menu" button, the menu, and its
# "New game" button back into the world, all by scripted clicks. A second run online with advertisements
# that load shows the opening video over the splash and closes it with the overlay's close button; a third
# one then presses Escape three times in the world, which shows an interstitial. Screenshots of the splash,
# the menu, the world after the video and the interstitial (in $VOXARIA_SHOTS when set, to look at).
set -u

voxaria="${1:?usage: shell_flow.sh PATH_TO_VOXARIA}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/run_voxaria.sh"

shots="${VOXARIA_SHOTS:-$work}"
mkdir -p "$shots"

# Pointer pixels from the bottom left on the 1280 x 720 screen.
main_menu_button="640 125"  # the inventory panel's "Main menu"
new_game_button="640 485"   # the menu's "New game"
close_button="640 222"      # the advertisement's "Close"

# At 50 frames a second: the world comes at 15 s (frame 751); Escape opens the panel at 18 s, its button
# leads to the menu, whose button leads back into the world.
cat >"$work/flow.txt" <<EOS
frame 900 down escape
frame 901 up escape
frame 920 mouse $main_menu_button
frame 922 button-down 0
frame 923 button-up 0
frame 980 mouse $new_game_button
frame 982 button-down 0
frame 983 button-up 0
EOS
# The video is shown at 5 s and ends at 10 s; its close button is clicked at 11 s.
cat >"$work/close.txt" <<EOS
frame 550 mouse $close_button
frame 552 button-down 0
frame 553 button-up 0
EOS
# Then, in the world, every third Escape asks for an advertisement: an interstitial is ready by then.
cp "$work/close.txt" "$work/back_key.txt"
for frame in 800 810 820; do printf 'frame %d down escape\nframe %d up escape\n' "$frame" "$((frame + 1))"; done >>"$work/back_key.txt"

# expect NAME PATTERN [COUNT]: the run's log holds COUNT (default 1) lines matching PATTERN.
expect() {
  local found
  found="$(grep -c -- "$2" "$work/$1.log")"
  [ "$found" -eq "${3:-1}" ] || fail "$1: $found line(s) \"$2\", expected ${3:-1}"
}
# is_png NAME FILE
is_png() {
  [ "$(head -c 8 "$2" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$1: no PNG in $2"
}
# flow NAME FRAMES [ARGS...]: online without advertisements, the flow's clicks, 50 frames a second. The
# menu's banner is switched off: online it would fetch its picture from outside the machine.
flow() {
  VOXARIA_INTERNET=reachable VOXARIA_ADS=never run_voxaria "$1" --headless --dt 0.02 --frames "$2" \
    --data-dir "$work/$1" --input-script "$work/flow.txt" --set Canvas/Banner/PromoBanner.PromoEnable=false "${@:3}"
}

player='"Player" stands on the ground'
if flow through 1100; then
  expect through 'No opening video after 10 s: on to the world'
  expect through "$player" 2  # the world from the splash, and again from the menu
  grep -q 'Video\|Ads:' "$work/through.log" && fail "through: an advertisement was reported"
fi
if flow splash 100 --screenshot "$shots/shell_splash.png"; then
  expect splash "$player" 0
  is_png splash "$shots/shell_splash.png"
fi
if flow menu 960 --screenshot "$shots/shell_menu.png"; then
  expect menu "$player" 1  # the menu came after the world, and nothing after it
  is_png menu "$shots/shell_menu.png"
fi
if VOXARIA_INTERNET=reachable run_voxaria video --headless --dt 0.02 --frames 800 --data-dir "$work/video" \
  --input-script "$work/close.txt" --screenshot "$shots/shell_world_after_video.png"; then
  expect video '^info: Video loaded$' 2  # at 3 s, and again 3 s after the close
  expect video '^info: Video closed$'
  expect video 'No opening video' 0
  expect video "$player" 1
  is_png video "$shots/shell_world_after_video.png"
fi
if VOXARIA_INTERNET=reachable run_voxaria back_key --headless --dt 0.02 --frames 850 --data-dir "$work/back_key" \
  --input-script "$work/back_key.txt" --screenshot "$shots/shell_back_key_ad.png"; then
  expect back_key '^info: Ads: showing the non-skippable video$'
  expect back_key '^info: Ads: showing an interstitial$'
  is_png back_key "$shots/shell_back_key_ad.png"
fi

[ "$failures" -eq 0 ]
