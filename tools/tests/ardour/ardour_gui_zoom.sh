# The editor's sizes in Ardour's window (ardour_gui_test.sh --zoom sources
# this, with its `step`, `fail`, $gui, $here, $work and $bundle): every zoom
# step resizes the editor and Ardour's window at once, and every picture is
# the whole editor at its new size; closed and opened, and made anew, it
# comes back at the size last chosen; made anew ten more times, Ardour's
# memory stays.

golden_dir="$here/../data/golden"
cycle_kb=${ARDOUR_GUI_CYCLE_KB:-1536}
# Of the command-line host's golden picture, as many pixels may differ as its
# automated "Cutoff", its playing meters and its status line take; of the
# first picture seen at a size, as many as the meters and the CPU figure.
golden_share=${ARDOUR_GUI_GOLDEN_SHARE:-3}
seen_share=${ARDOUR_GUI_SEEN_SHARE:-1}

export DISPLAY
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$(cat "$work/ardour.pid")/status"; }
step setup "$work" "$bundle"
step start "$work"
DISPLAY=$(cat "$work/display")
closed_rss=$(rss)
editor=$(bash "$gui" open-editor "$work") || fail "ardour_gui.sh open-editor"

# The view's size and place, and Ardour's window's size, as the X server has them.
measure() {
  local line
  line=$(xwininfo -tree -id "$editor" 2>/dev/null | awk '/"JUCE_BASE_VIEW"/ { print $(NF - 1), $NF; exit }')
  [ -n "$line" ] || return 1
  view_w=${line%%x*}
  view_h=${line#*x}
  view_h=${view_h%%+*}
  local origin=${line#* }
  view_x=$(echo "$origin" | cut -d+ -f2)
  view_y=$(echo "$origin" | cut -d+ -f3)
  read -r window_w window_h < <(xwininfo -id "$editor" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
}
# Ardour's toolbar above the view, once Ardour has sized its window to the
# view (it makes the view's window 1x1 first).
first_size() { measure && [ "$view_w" = 900 ] && [ "$view_h" = 580 ] && [ "$window_w" = 900 ]; }
deadline=$((SECONDS + ${ARDOUR_GUI_TIMEOUT:-120}))
until first_size; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the editor did not open at 900x580 (the view ${view_w:-?}x${view_h:-?})"
  sleep 0.2
done
toolbar=$((window_h - view_h))

sized() {
  measure && [ "$view_w" = "$1" ] && [ "$view_h" = "$2" ] && [ "$window_w" = "$1" ] &&
    [ "$window_h" = $(($2 + toolbar)) ]
}

# The view's picture as the screen shows it.
capture() {
  import -window root -crop "${view_w}x${view_h}+${view_x}+${view_y}" +repage "$1" 2>/dev/null
}
# The share of pixels (in hundredths of a percent) of two pictures that
# differ by more than a tenth; 10000 when their sizes differ.
differing() {
  local count
  count=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | awk '{ print $1 }')
  case "$count" in
    '' | *[!0-9.e+]*) echo 10000 ;;
    *) awk -v n="$count" -v w="$view_w" -v h="$view_h" 'BEGIN { printf "%d\n", n * 10000 / (w * h) }' ;;
  esac
}
golden_of() {
  case "$1" in
    675) echo "$golden_dir/demo_editor_small.png" ;;
    900) echo "$golden_dir/demo_editor.png" ;;
    1125) echo "$golden_dir/demo_editor_125.png" ;;
    1350) echo "$golden_dir/demo_editor_150.png" ;;
  esac
}

# Waits for the view and Ardour's window at W x H and for the whole editor
# at that size on the screen; keeps the first picture of each size.
shows() {
  local w=$1 h=$2 what=$3 shot="$work/shot.png" seen="$work/seen_$1.png" golden against
  golden=$(golden_of "$w")
  looks_right() {
    sized "$w" "$h" && capture "$shot" || return 1
    against=$(differing "$shot" "$golden")
    [ "$against" -le $((golden_share * 100)) ] || return 1
    if [ -f "$seen" ]; then
      against=$(differing "$shot" "$seen")
      [ "$against" -le $((seen_share * 100)) ] || return 1
    fi
  }
  local deadline=$((SECONDS + ${ARDOUR_GUI_TIMEOUT:-120}))
  until looks_right; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      cp "$shot" "$work/failed_$w.png" 2>/dev/null || true
      import -window root "$work/failed_screen.png" 2>/dev/null || true
      VELORAN_KEEP_WORK=1
      fail "$what: the view is ${view_w:-?}x${view_h:-?} in a window of ${window_w:-?}x${window_h:-?}, not the" \
        "whole editor at ${w}x${h} ($work/failed_$w.png, $work/failed_screen.png)"
    fi
    sleep 0.2
  done
  [ -f "$seen" ] || cp "$shot" "$seen"
  echo "$what: the editor at ${w}x${h}, Ardour's window ${window_w}x${window_h}"
}

# The header's zoom buttons, at the right of the header at any size.
press() {
  measure || fail "the plug-in's view is not in the editor's window"
  local from_right=33
  [ "$1" = minus ] && from_right=85
  local x=$((view_x + view_w - from_right * view_w / 900)) y=$((view_y + 32 * view_w / 900))
  xdotool mousemove "$x" "$y" click 1
  # The pointer leaves the view, whose help line and hovered button then
  # look as in every other picture.
  xdotool mousemove 4 4
}
# Keys go to the editor once a click on it (on its status line) gave it
# the keyboard focus, as a user's do.
keys() {
  measure || fail "the plug-in's view is not in the editor's window"
  xdotool mousemove $((view_x + 200 * view_w / 900)) $((view_y + view_h - 8 * view_w / 900)) click 1
  xdotool mousemove 4 4
  xdotool key --clearmodifiers "$1"
}

shows 900 580 "opened"
# What the first opening costs Ardour (a measure, not a check).
echo "Ardour's resident memory: ${closed_rss} kB before the editor opened, $(rss) kB with it open"
press plus
shows 1125 725 "\"+\""
press minus
shows 900 580 "\"-\""
press minus
shows 675 435 "\"-\" again"
keys ctrl+KP_Add
shows 900 580 "Ctrl and the keypad's +"
keys ctrl+plus
shows 1125 725 "Ctrl and +"
press plus
shows 1350 870 "\"+\" again"
keys ctrl+minus
shows 1125 725 "Ctrl and -"

step close-editor "$work"
editor=$(bash "$gui" open-editor "$work") || fail "ardour_gui.sh open-editor"
shows 1125 725 "closed and opened again"
bash "$gui" generic-editor "$work" >/dev/null || fail "ardour_gui.sh generic-editor"
step close-editor "$work"
editor=$(bash "$gui" open-editor "$work") || fail "ardour_gui.sh open-editor"
shows 1125 725 "made anew after Ardour's generic controls"

# Ten more views made anew, each shown whole: what each leaves behind in
# Ardour's memory, once the first ones filled what stays. Over ten more when
# the first ten grew beyond the limit: a leak grows again, a one-off growth
# of Ardour's own (a busy machine's) does not.
cycles() {
  local cycle
  for cycle in $(seq 10); do
    bash "$gui" generic-editor "$work" >/dev/null || fail "ardour_gui.sh generic-editor (cycle $cycle)"
    step close-editor "$work"
    editor=$(bash "$gui" open-editor "$work") || fail "ardour_gui.sh open-editor (cycle $cycle)"
    shows 1125 725 "made anew, cycle $cycle" >/dev/null
  done
}
for span in 1 2; do
  before=$(rss)
  cycles
  after=$(rss)
  per_cycle=$(((after - before) / 10))
  echo "Ardour's resident memory: ${before} kB, after 10 views made anew ${after} kB: ${per_cycle} kB a cycle"
  [ "$per_cycle" -le "$cycle_kb" ] && break
done
[ "$per_cycle" -le "$cycle_kb" ] || fail "each view made anew leaves ${per_cycle} kB in Ardour's memory (at most $cycle_kb)"
step quit "$work"
echo "Ardour's window: every zoom step resized the editor and the window at once, the editor whole at each size"
