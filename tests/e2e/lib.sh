# Helpers for driving the real program under Xvfb with xdotool. There is no
# window manager there: windows are focused by hand, and focus falls to the
# root window whenever a dialog closes. No step sleeps for a set time: each
# waits for the window, file, text or picture it needs, within a deadline
# long enough for a busy machine.

# Says where it was called from too: several steps can fail with one message.
fail() {
    echo "FAIL: $*" >&2
    local i
    for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
        echo "  at ${BASH_SOURCE[i]##*/}:${BASH_LINENO[i - 1]} ${FUNCNAME[i]}" >&2
    done
    exit 1
}

deadline=30

# Runs a command again and again until it succeeds; false when `deadline`
# seconds pass first.
wait_for() {
    local until=$((SECONDS + deadline))
    until "$@"; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.1
    done
}

# A scratch folder, $workdir, taken away when the script ends, the game
# ended first.
make_workdir() {
    workdir=$(mktemp -d)
    trap 'if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null; fi; rm -rf "$workdir"' EXIT
}

# Copies the built program and its help page into the scratch folder and
# enters it. A copy in a folder of its own is the portable layout: box.ini,
# best.txt and the store stay beside it, so the developer's own files in the
# build folder are never touched.
enter_game_copy() {
    make_workdir
    mkdir "$workdir/game"
    cp "$1" "$(dirname "$1")/box.html" "$workdir/game/" || fail "cannot copy the game and its help page"
    cd "$workdir/game" || fail "no game folder"
}

running() { kill -0 "$pid" 2>/dev/null; }
ended() { ! running; }

# Runs a command that is or becomes the game (scripts/run ends by exec'ing
# it, so the process id stays the same) and waits up to the given seconds
# for its main window; a command that ends first fails at once.
launch() {
    local seconds=$1
    shift
    "$@" >"$workdir/stdout.log" 2>&1 &
    pid=$!
    local until=$((SECONDS + seconds))
    main_window=
    while [ -z "$main_window" ]; do
        running || fail "ended before its main window appeared: $(tail -n 5 "$workdir/stdout.log")"
        [ $SECONDS -lt $until ] || fail "the main window did not appear in $seconds s"
        main_window=$(xdotool search --onlyvisible --all --pid "$pid" --name "Tarrik2.2" 2>/dev/null | head -n 1)
        [ -n "$main_window" ] || sleep 0.3
    done
    focus_main
}

# Starts a copy of the game in the scratch folder with its sound mixed into
# a file. The game runs with no other programs on its PATH: it needs none,
# and so no test run opens a browser for the help page.
start_game() {
    enter_game_copy "$1"
    mkdir -p "$workdir/no-programs"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$workdir/audio.raw" \
        launch 30 env PATH="$workdir/no-programs" ./tarrik
}

focus_main() { xdotool windowfocus --sync "$main_window"; }

shown() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
gone() { ! shown "$1"; }

# Waits for a shown window of the game with this title, focuses it and
# prints its id.
find_window() {
    local w
    w=$(timeout "$deadline" xdotool search --sync --onlyvisible --all --pid "$pid" --name "^$1\$" | head -n 1)
    [ -n "$w" ] || fail "no window titled $1"
    xdotool windowfocus --sync "$w"
    echo "$w"
}

# A shown window of the game's that is none of the windows given: the menu
# or list dropped down from one of them. Sets `popup` to it.
popup_over() {
    local shown w
    shown=$(xdotool search --onlyvisible --all --pid "$pid" 2>/dev/null)
    for w in "$@"; do shown=$(grep -vx "$w" <<<"$shown"); done
    popup=$(head -n 1 <<<"$shown")
    [ -n "$popup" ]
}

# Waits until the window closes and gives the focus back to the main
# window; focusing it before would lose the focus to the root window.
back_to_main_from() {
    wait_for gone "$1" || fail "the window $(xdotool getwindowname "$1" 2>/dev/null) did not close"
    focus_main
}

# Waits for a message box with this title and presses Return on it.
confirm_message() {
    local box
    box=$(find_window "$1")
    xdotool key Return
    back_to_main_from "$box"
}

keys() { xdotool key --delay 120 "$@"; }

caption_is() { [ "$(xdotool getwindowname "$main_window")" = "$1" ]; }

# Fails with the message unless the main window's caption becomes the text given.
expect_caption() {
    wait_for caption_is "$1" || fail "$2: $(xdotool getwindowname "$main_window")"
}

wait_for_exit() {
    wait_for ended || { kill "$pid"; fail "the program did not end"; }
    wait "$pid"
    local code=$?
    pid=
    return $code
}

# Types a path into the file dialog with the given title and confirms it.
answer_file_dialog() {
    local dialog
    dialog=$(find_window "$1")
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
    back_to_main_from "$dialog"
}

# Starts the game as scripts/run starts it (./tarrik in the folder
# $build_dir) with folders of the scratch folder for its settings and its
# store, and reads where its board is.
start_as_scripts_run_does() {
    mkdir -p "$workdir/settings" "$workdir/store"
    TARRIK_SETTINGS_DIR=$workdir/settings TARRIK_STORE_DIR=$workdir/store TARRIK_TEST_REPORT_BOARD=1 \
        SDL_AUDIODRIVER=dummy launch 30 bash -c 'cd "$1" && exec ./tarrik' run "$build_dir"
    read_board_position
}

# Waits for the board position the program reports when asked to
# (TARRIK_TEST_REPORT_BOARD) and sets board_x and board_y.
read_board_position() {
    wait_for grep -q "^board at" "$workdir/stdout.log" || fail "no board position reported"
    read -r _ _ board_x board_y < <(grep "^board at" "$workdir/stdout.log")
}

# The colour on screen at a point of square (row, col), dx and dy pixels
# from its top-left corner, as #RRGGBB.
pixel() {
    import -window root -depth 8 -crop "1x1+$((board_x + ($2 - 1) * 30 + $3))+$((board_y + ($1 - 1) * 30 + $4))" txt:- |
        tail -n 1 | grep -o '#[0-9A-F]\{6\}'
}

# Chooses a level with 选关 (F4) and checks the caption it brings.
choose_level() {
    local chooser
    keys F4
    chooser=$(find_window "选关")
    xdotool type "$1"
    xdotool key Return
    back_to_main_from "$chooser"
    expect_caption "Tarrik2.2 你现在推的是$1关" "caption after choosing $1"
}
