#!/usr/bin/env bash
# End-to-end tests: the real program in a real X server with a window manager,
# driven with xdotool; pixels are read from screenshots at positions computed
# from the board's mapping. Every wait is a bounded poll.
# Usage: run.sh path/to/kelvo path/to/make_demo_board
set -uo pipefail

kelvo_bin=$1
board_writer=$2
convert=/usr/bin/convert
work=$(mktemp -d /tmp/kelvo-e2e-XXXXXX)
# What the program remembers (recent boards, the view's choices) starts
# afresh with every run.
export XDG_CONFIG_HOME=$work/config
shots=${KELVO_E2E_SHOTS:-$work/shots}
mkdir -p "$shots"
# The programs started here remember what they load: in folders of the run's
# own, never the user's settings, however the script is started.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
pids=()
passed=0
failed=0

cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# ---------------------------------------------------------------- X server

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/displayfd ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/displayfd")
exec 3>&-
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.3

# ---------------------------------------------------------------- helpers

app_pid=
win=
app_dir=
# The main window's caption ends with the product and version; the board's
# folder name comes first. Boxes are titled "Kelvo" alone.
main_name='Kelvo V1\.1\.4\.1 - Fixture Viewer$'

# Polls `cmd` every 50 ms for up to `secs` seconds.
poll() {
  local secs=$1
  shift
  local tries=$((secs * 20))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Starts a copy of the program in its own folder holding the given board.
start_app() { # board-kind [file to remove] [folder name]
  local dir=$work/${3:-app-$RANDOM}
  app_dir=$dir
  mkdir -p "$dir"
  cp "$kelvo_bin" "$dir/kelvo"
  "$board_writer" "$dir" "$1" || return 1
  [[ -n ${2:-} ]] && rm -f "$dir/$2"
  (cd / && exec "$dir/kelvo") >"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  poll 10 eval 'xdotool search --onlyvisible --name "$main_name" >/dev/null 2>&1' || return 1
  win=$(xdotool search --onlyvisible --name "$main_name" 2>/dev/null | head -n1)
  [[ -n $win ]]
}

stop_app() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}

snap() { import -window "$win" "$work/snap.png" 2>/dev/null; }

# The row of the top outline edge once fitted: the board area lies between
# the 41-pixel tool strip and the 21-pixel status bar of the client.
fit_top() {
  local w h
  w=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
  awk -v w="$w" -v h="$h" 'BEGIN {
    ah = h - 41 - 21
    s = 14000 * 1024 / (w - 32); t = 8000 * 1024 / (ah - 32); if (t > s) s = t
    s = int(s) + (s > int(s))
    # 8000 units of height centred on the middle row of the area
    print int(41 + ah / 2 - 4000 * 1024 / s)
  }'
}

# The colour at client pixel (x, y) as "r,g,b".
pixel() {
  $convert "$work/snap.png" -format "%[fx:int(255*p{$1,$2}.r+.5)],%[fx:int(255*p{$1,$2}.g+.5)],%[fx:int(255*p{$1,$2}.b+.5)]" info: 2>/dev/null
}

# True when any pixel of the square of side 2r+1 around (x, y) has the colour.
near() { # x y r colour
  $convert "$work/snap.png" -crop "$((2 * $3 + 1))x$((2 * $3 + 1))+$(($1 - $3))+$(($2 - $3))" +repage \
    -fill black +opaque "rgb($4)" -fill white -opaque "rgb($4)" -format '%[fx:maxima.r]' info: 2>/dev/null | grep -q '^1'
}

is_colour() { snap && [[ $(pixel "$1" "$2") == "$3" ]]; }
is_near() { snap && near "$1" "$2" "$3" "$4"; }
window_gone() { ! kill -0 "$app_pid" 2>/dev/null; }
box_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

check() { # name command...
  local name=$1
  shift
  if "$@"; then
    echo "PASS   : $name"
    passed=$((passed + 1))
  else
    echo "FAIL!  : $name"
    failed=$((failed + 1))
    # What the program said, a sanitizer report among it.
    [[ -s $work/app.log ]] && sed 's/^/         /' "$work/app.log" | tail -n 40
    cp "$work/snap.png" "$shots/fail-${name// /_}.png" 2>/dev/null
  fi
}

key() { xdotool windowactivate --sync "$win" >/dev/null 2>&1; xdotool key --clearmodifiers "$@"; }
click_at() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; }

RED=255,0,0
LIME=0,255,0
GREY=128,128,128
BLACK=0,0,0

# ---------------------------------------------------------------- tests

# The board in a maximised window starts at Scale 10240, ten world units a
# pixel: top outline (100,100)-(1500,900), bottom outline along y 200, box U1
# (299,297)-(502,400) with its bottom edge on y 400, pin U1.1 at (350,450) and
# nail 101 at (600,450). At the base scale 15240 (home view) a world value v
# maps to trunc(v * 1024 / 15240).
if start_app --e2e; then
  check "start-up shows the outline, a box, a pin and a nail in their colours" \
    poll 10 eval 'is_colour 800 100 $RED && near 400 400 0 $GREY && near 351 449 2 0,0,255 && near 601 449 2 0,0,255'
  snap && cp "$work/snap.png" "$shots/start.png"
  check "the caption names the board folder" \
    test "$(xdotool getwindowname "$win")" = "$(basename "$app_dir") — Kelvo V1.1.4.1 - Fixture Viewer"

  click_at 351 449
  check "a left click on a pin marks it in lime" poll 5 is_near 351 449 2 "$LIME"
  snap && cp "$work/snap.png" "$shots/pick.png"

  key b
  check "B flips to the bottom side" poll 5 eval 'is_colour 800 200 $RED && is_colour 800 100 $BLACK'
  snap && cp "$work/snap.png" "$shots/bottom.png"
  key b
  check "B again flips back to the top" poll 5 eval 'is_colour 800 100 $RED && is_colour 800 200 $BLACK'

  key Left
  check "the Left arrow moves the picture right by 50 pixels" \
    poll 5 eval 'is_colour 150 500 $RED && ! near 100 500 0 $RED'
  click_at $((43 * 6 + 21)) 20 # the "Right" button
  check "the Right button moves it right again" poll 5 eval 'is_colour 200 500 $RED && ! near 150 500 0 $RED'
  xdotool mousemove --window "$win" 900 600

  key z
  # Home at the base scale: the left edge of the outline at 1000 -> 67.
  check "Z brings the board home at the base scale" poll 5 eval 'is_colour 67 300 $RED && ! near 200 500 0 $RED'

  key plus
  # Scale 11240: the top edge of the outline at 1000 -> 91.
  check "+ zooms in one step" poll 5 eval 'is_colour 800 91 $RED && is_colour 800 67 $BLACK'

  key p
  if poll 5 box_shown '^Open$'; then
    xdotool type --delay 30 '101'
    xdotool key Return
    # The last match is R1's pin on the bottom, so the bottom is shown: box
    # R1's bottom edge 5300 -> 356, at x 8200 -> 550.
    check "a probe search shows the side of the last match" poll 5 is_colour 550 356 "$RED"
    key b
    # Home view, top side: box U1's bottom edge 4000 -> 268, pin (3500,4500)
    # -> (235,302), nail (6000,4500) -> (403,302).
    check "a probe search marks its nail, pin and box in red" \
      poll 5 eval 'is_colour 270 268 $RED && near 236 301 2 $RED && near 404 301 2 $RED'
    snap && cp "$work/snap.png" "$shots/probe-search.png"
  else
    check "the probe search dialog opens" false
  fi

  key Escape
  if poll 5 box_shown '^Confirm$'; then
    xdotool key Return
    check "Esc then Enter ends the program" poll 5 window_gone
    wait "$app_pid"
    status=$?
    check "the program ends with status 0" test "$status" -eq 0
    app_pid=
  else
    check "Esc asks Exit now?" false
  fi
  stop_app
else
  check "the program starts and shows its window" false
fi

# The wheel, the middle-button drag and fit on the real program. At Scale
# 10240 the top outline runs from (100, 100) to (1500, 900).
if start_app --e2e; then
  poll 10 eval 'is_colour 800 100 $RED' || true
  click_at 100 100 4
  # One notch in about the outline's corner: Scale 8192, the corner stays and
  # the right edge (world 15000) moves from x 1500 to 1850.
  check "the wheel zooms in about the pointer" \
    poll 5 eval 'is_colour 1850 500 $RED && is_colour 100 500 $RED && ! near 1500 500 0 $RED'
  click_at 100 100 5
  check "the wheel the other way zooms back out" poll 5 eval 'is_colour 1500 500 $RED && ! near 1850 500 0 $RED'
  xdotool mousemove --window "$win" 700 600 mousedown 2 mousemove --window "$win" 730 620 \
    mousemove --window "$win" 760 640 mouseup 2
  check "a middle-button drag moves the board with the pointer" \
    poll 5 eval 'is_colour 800 140 $RED && is_colour 160 500 $RED && ! near 800 100 0 $RED'
  snap && cp "$work/snap.png" "$shots/middle-drag.png"
  key Home
  # Fit: 14000 x 8000 units in the board area less a margin of 16 pixels.
  check "Home fits the board into the window" \
    poll 5 eval 'snap && ! near 800 140 0 $RED && ! near 160 500 0 $RED && near 960 $(fit_top) 1 $RED'
  stop_app
else
  check "the program starts for the navigation checks" false
fi

# How many pixels of the last snapshot have the colour.
count_colour() { # colour
  $convert "$work/snap.png" -fill black +opaque "rgb($1)" -fill white -opaque "rgb($1)" \
    -format '%[fx:int(mean.r*w*h+0.5)]' info: 2>/dev/null
}

# The colours the find panel's first rows ring their items in.
PINK=250,160,210
MINT=120,250,190
RASPBERRY=240,60,120
CHARTREUSE=160,200,0
found_near() { # x y r: any row's colour near (x, y)
  near "$1" "$2" "$3" $PINK || near "$1" "$2" "$3" $MINT || near "$1" "$2" "$3" $RASPBERRY ||
    near "$1" "$2" "$3" $CHARTREUSE
}

# The bounding box of the pixels of a colour in the board area (below the
# tool strip, left of x) of the last snapshot, as "left top right bottom";
# empty when there are none.
colour_box() { # colour x
  $convert "$work/snap.png" -crop "$2x900+0+41" +repage -fill black +opaque "rgb($1)" -fill white \
    -opaque "rgb($1)" -trim -format '%[fx:page.x] %[fx:page.y+41] %[fx:page.x+w-1] %[fx:page.y+h+40]' info: 2>/dev/null
}

# The first row from the top, below the tool strip, where column x of the
# last snapshot is white: the top of the find panel's entry.
first_white_row() { # x
  $convert "$work/snap.png" -crop "1x600+$1+45" +repage txt:- 2>/dev/null | awk -F'[,:]' '/#FFFFFF/ { print $2 + 45; exit }'
}

# How many pixels of the last snapshot left of column x have the colour: the
# board area beside a panel.
count_left_of() { # x colour
  $convert "$work/snap.png" -crop "$1x2000+0+0" +repage -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
    -format '%[fx:int(mean.r*w*h+0.5)]' info: 2>/dev/null
}

# A tester's log of failures pasted onto the board, with step numbers, values, limits, a
# designator of another board and a ground net: Ctrl+V opens the find panel
# beside the board with it. U1.1 and U1's pin 2 are ringed, each in its
# row's colour; steps 0101 and 0102 ring no probe (nails 101 and 102 stand at
# (600, 450) and (700, 450)); the ground net, named in passing, is not
# ringed; Ctrl+Enter fits the view to what was found; F3 goes to the first
# row: centred in the board area left beside the panel, picked in lime.
if start_app --e2e; then
  poll 10 eval 'is_colour 800 100 $RED' || true
  width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
  height=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
  check "no panel shows at the right before Ctrl+V" eval 'snap && is_colour $((width - 60)) 500 $BLACK'
  printf 'STEP 0101  U1.1   12.02K  LIM 9.5K-10.5K  FAIL\nSTEP 0102  U1 pin 2  short to GND  FAIL\nSTEP 0103  R999  open  FAIL\n' |
    xclip -selection clipboard
  key ctrl+v
  check "Ctrl+V opens the find panel docked at the right" poll 10 eval 'snap && ! is_colour $((width - 60)) 500 $BLACK'
  check "the log's pins are ringed, each in its row's colour" \
    poll 5 eval 'snap && near 351 449 8 $PINK && near 451 449 8 $MINT'
  check "step numbers ring no probe" eval '! found_near 601 449 9 && ! found_near 701 449 9'
  check "the ground net named in the log is not ringed" eval '[[ $(count_left_of $((width - 320)) $RASPBERRY) -eq 0 ]]'
  snap && cp "$work/snap.png" "$shots/find.png"
  key ctrl+Return
  # U1.1 and U1.2 on top: fitted to them, so the outline's top edge leaves
  # row 100 and the rings grow apart.
  check "Ctrl+Enter fits the view to what was found" \
    poll 5 eval 'snap && ! near 800 100 0 $RED && [[ $(count_left_of $((width - 320)) $PINK) -gt 50 ]]'
  key F3
  # The board area beside the panel: its middle row is that of the client's
  # board area, its middle column left of the panel.
  check "F3 goes to the first row: its pin centred beside the panel and picked" \
    poll 5 eval 'snap && box=($(colour_box $LIME $((width - 300)))) && [[ ${#box[@]} -eq 4 ]] &&
      (( (box[1] + box[3]) / 2 - (41 + (height - 62) / 2) <= 3 && (41 + (height - 62) / 2) - (box[1] + box[3]) / 2 <= 3 )) &&
      (( box[2] < width - 300 ))'
  snap && cp "$work/snap.png" "$shots/find-f3.png"
  # The paste left the keyboard on the board, where Esc asks to exit: into
  # the panel first (Ctrl+F), then Esc there.
  key ctrl+f
  key Escape
  check "Esc in the panel closes it and takes its rings off the board" \
    poll 5 eval 'snap && [[ $(count_left_of $((width - 320)) $PINK) -eq 0 ]] && ! box_shown "^Confirm$"'
  stop_app
else
  check "the program starts for the find checks" false
fi

# The middle button in the find panel's entry pastes the X selection. With
# no selection anywhere, Qt hands the entry data without any format, and the
# program used to crash on it; now that pastes nothing.
if start_app --e2e; then
  poll 10 eval 'is_colour 800 100 $RED' || true
  key ctrl+f
  width=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
  if poll 10 eval 'snap && ! is_colour $((width - 60)) 500 $BLACK'; then
    entry_x=$((width - 150))
    entry_y=$(($(first_white_row "$entry_x") + 15))
    if xclip -o -selection primary >/dev/null 2>&1; then
      check "nothing owns the X selection before the middle click" false
    fi
    xdotool mousemove --window "$win" "$entry_x" "$entry_y" click 2
    sleep 0.5
    check "a middle click in the entry with nothing selected anywhere leaves the program running" \
      eval 'kill -0 $app_pid 2>/dev/null'
    printf 'U1.1' | xclip -selection primary
    xdotool mousemove --window "$win" "$entry_x" "$entry_y" click 2
    check "a middle click in the entry pastes the selection, which is then found on the board" \
      poll 5 eval 'snap && [[ $(count_left_of $((width - 320)) $PINK) -gt 10 ]]'
    snap && cp "$work/snap.png" "$shots/middle-click-paste.png"
  else
    check "Ctrl+F opens the find panel" false
  fi
  stop_app
else
  check "the program starts for the middle-click checks" false
fi

# Both sides at once: Ctrl+B splits the board area into the top on the left
# and the bottom on the right, seen through from the top as the single view
# shows it. The board, wider than a pane, is fitted on entering: both sides
# span (1000, 1000)-(15000, 9000), centred on (8000, 5000) in the left pane's
# board area. Ctrl+M shows the bottom seen from below: a pane column x then
# shows at window column right - x.
two_side_fit() { # prints: pane-width scale centre-x centre-y
  local w h
  w=$(xwininfo -id "$win" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$win" | awk '/Height:/ {print $2}')
  awk -v w="$w" -v h="$h" 'BEGIN {
    pane = int((w - 3) / 2); ah = h - 41 - 21
    s = 14000 * 1024 / (pane - 32); t = 8000 * 1024 / (ah - 32); if (t > s) s = t
    s = int(s) + (s > int(s))
    print pane, s, pane / 2, 41 + ah / 2
  }'
}
# The pane pixel of world (x, y) once fitted, as "px py".
fitted_at() { # x y
  awk -v x="$1" -v y="$2" -v s="$scale" -v cx="$cx" -v cy="$cy" \
    'BEGIN { print int((x - 8000) * 1024 / s + cx), int((y - 5000) * 1024 / s + cy) }'
}
if start_app --e2e; then
  poll 10 eval 'is_colour 800 100 $RED' || true
  key ctrl+b
  read -r pane scale cx cy < <(two_side_fit)
  right=$((pane + 3 + pane - 1))
  read -r tlx tly < <(fitted_at 1000 5000) # the top outline's left edge
  read -r blx bly < <(fitted_at 2000 5000) # the bottom outline's left edge
  read -r rx ry < <(fitted_at 8100 5100)   # R1's pin
  check "Ctrl+B fits both sides side by side, the bottom seen through from the top" \
    poll 5 eval 'is_colour $((pane + 1)) 500 96,96,96 && near $tlx $tly 1 $RED && near $((pane + 3 + blx)) $bly 1 $RED'
  click_at $((pane + 3 + rx + 1)) $((ry - 1))
  check "a click in the bottom pane picks the bottom pin there" poll 5 is_near $((pane + 3 + rx)) "$ry" 3 "$LIME"
  snap && cp "$work/snap.png" "$shots/two-sides.png"
  key ctrl+m
  check "Ctrl+M shows the bottom pane seen from below" \
    poll 5 eval 'near $((right - blx)) $bly 1 $RED && is_near $((right - rx)) $ry 3 $LIME && ! near $((pane + 3 + rx)) $ry 3 $LIME'
  snap && cp "$work/snap.png" "$shots/two-sides-from-below.png"
  key ctrl+m
  key ctrl+b
  check "Ctrl+B again shows the top alone as it was before" \
    poll 5 eval 'is_colour 800 100 $RED && ! near $((pane + 1)) 500 0 96,96,96'
  stop_app
else
  check "the program starts for the two-side checks" false
fi

# The text a message box shows: selected with the mouse across the row of
# its text, then read back from the X selection.
box_text() { # box-window
  local id=$1 x y w
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
  xdotool mousemove $((x + 34)) $((y + 18)) mousedown 1
  for dx in 60 100 140 $((w - 6)); do xdotool mousemove $((x + dx)) $((y + 19)); sleep 0.05; done
  xdotool mouseup 1
  sleep 0.2
  xclip -o -selection primary 2>/dev/null
}

if start_app --e2e Pins.pos; then
  if poll 10 box_shown '^Kelvo$'; then
    box=$(xdotool search --onlyvisible --name '^Kelvo$' | head -n1)
    check "a missing file says Files not find!" test "$(box_text "$box")" = "Files not find!"
    xdotool windowactivate --sync "$box" key Return
    check "with no board the caption is the product's alone" \
      test "$(xdotool getwindowname "$win")" = "Kelvo V1.1.4.1 - Fixture Viewer"
    # The guidance is light grey text on the board area's black.
    check "the empty board area tells how to get a board" \
      poll 5 eval 'snap && [[ $(count_colour 200,200,200) -gt 100 ]]'
    snap && cp "$work/snap.png" "$shots/no-board.png"
  else
    check "a missing file shows a box" false
  fi
  stop_app
else
  check "the program starts without its pins file" false
fi

# A folder named in bytes that are not UTF-8: its path used to be decoded to
# text and could not be named again, so the board beside the program did not
# load.
if start_app --e2e "" $'b_bad\xff\xfe'; then
  check "a program in a folder whose name is not UTF-8 loads its board" \
    poll 10 eval 'is_colour 800 100 $RED && near 351 449 2 0,0,255'
  stop_app
else
  check "the program starts in a folder whose name is not UTF-8" false
fi

echo "Totals: $passed passed, $failed failed"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 && $passed -gt 0 ]]
