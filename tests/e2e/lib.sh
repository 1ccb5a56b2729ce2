# Helpers for driving the real program under Xvfb with xdotool. There is no
# window manager there: windows are focused by hand, and focus falls to the
# root window whenever a dialog closes.

fail() { echo "FAIL: $*" >&2; exit 1; }

# The end-to-end runs start the game the way scripts/run does: the build's
# own tarrik, from the build folder, where box.ini sits beside the program and
# the store in the current folder. Whatever settings and store that folder
# held are put aside for the run and put back when the script ends, so a
# developer's own games survive the tests. Scratch files go to $workdir.
enter_game_folder() {
    gamedir=$(realpath "$1")
    workdir=$(mktemp -d)
    cd "$gamedir" || fail "no game folder $gamedir"
    mkdir "$workdir/kept"
    for f in box.ini best.txt Z-VEK.edb*; do
        if [ -e "$f" ]; then mv "$f" "$workdir/kept/"; fi
    done
    trap put_back_player_files EXIT
}

put_back_player_files() {
    if [ -n "${pid:-}" ]; then kill "$pid" 2>/dev/null; fi
    rm -f "$gamedir"/box.ini "$gamedir"/best.txt "$gamedir"/Z-VEK.edb*
    for f in "$workdir"/kept/*; do
        if [ -e "$f" ]; then mv "$f" "$gamedir/"; fi
    done
    rmdir "$workdir/kept" && rm -rf "$workdir"
}

# Runs a command that is or becomes the game (scripts/run ends by exec'ing
# it, so the process id stays the same) and waits up to the given seconds
# for its main window; a command that ends first fails at once.
launch() {
    local seconds=$1
    shift
    "$@" >"$workdir/stdout.log" 2>&1 &
    pid=$!
    local deadline=$((SECONDS + seconds))
    main_window=
    while [ -z "$main_window" ]; do
        kill -0 "$pid" 2>/dev/null || fail "ended before its main window appeared: $(tail -n 5 "$workdir/stdout.log")"
        [ $SECONDS -lt $deadline ] || fail "the main window did not appear in $seconds s"
        main_window=$(xdotool search --all --pid "$pid" --name "Tarrik2.2" 2>/dev/null | head -n 1)
        [ -n "$main_window" ] || sleep 0.3
    done
    focus_main
}

# Starts build/tarrik from build/ with its sound mixed into a file. The game
# runs with no other programs on its PATH: it needs none, and so no test run
# opens a browser for the help page.
start_game() {
    enter_game_folder "$(dirname "$1")"
    mkdir -p "$workdir/no-programs"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$workdir/audio.raw" \
        launch 30 env PATH="$workdir/no-programs" ./tarrik
}

focus_main() { xdotool windowfocus --sync "$main_window"; sleep 0.2; }

# Waits for a message box with this title and presses Return on it.
confirm_message() {
    local title=$1 box
    box=$(timeout 20 xdotool search --sync --all --pid "$pid" --name "^$title\$" | head -n 1)
    [ -n "$box" ] || fail "no message box titled $title"
    xdotool windowfocus --sync "$box"
    sleep 0.2
    xdotool key Return
    sleep 0.3
    focus_main
}

keys() { xdotool key --delay 120 "$@"; sleep 0.3; }

# Fails with the message unless the main window's caption is the text given.
expect_caption() {
    local title
    title=$(xdotool getwindowname "$main_window")
    [ "$title" = "$1" ] || fail "$2: $title"
}

wait_for_exit() {
    for _ in $(seq 1 50); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            local code=$?
            pid=
            return $code
        fi
        sleep 0.2
    done
    kill "$pid"
    fail "the program did not end"
}

# Types a path into the file dialog with the given title and confirms it.
answer_file_dialog() {
    local dialog
    dialog=$(timeout 20 xdotool search --sync --all --pid "$pid" --name "^$1\$" | head -n 1)
    [ -n "$dialog" ] || fail "no file dialog titled $1"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
    sleep 0.8
    focus_main
}

# Waits for the board position the program reports when asked to
# (TARRIK_TEST_REPORT_BOARD) and sets board_x and board_y.
read_board_position() {
    for _ in $(seq 1 25); do grep -q "^board at" "$workdir/stdout.log" && break; sleep 0.2; done
    read -r _ _ board_x board_y < <(grep "^board at" "$workdir/stdout.log") || fail "no board position reported"
}

# Chooses a level with 选关 (F4) and checks the caption it brings.
choose_level() {
    local chooser
    keys F4
    chooser=$(timeout 20 xdotool search --sync --all --pid "$pid" --name "^选关\$" | head -n 1)
    [ -n "$chooser" ] || fail "the level selection did not open"
    xdotool windowfocus --sync "$chooser"
    xdotool type "$1"
    xdotool key Return
    sleep 0.5
    focus_main
    expect_caption "Tarrik2.2 你现在推的是$1关" "caption after choosing $1"
}
