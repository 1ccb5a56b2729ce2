# Helpers for driving the real program under Xvfb with xdotool. There is no
# window manager there: windows are focused by hand, and focus falls to the
# root window whenever a dialog closes.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program copied into a fresh folder (box.ini sits beside the
# program, the store in the current folder), with its sound mixed into a file.
# It runs with no other programs on its PATH: the game needs none, and so no
# test run opens a browser for the help page.
start_game() {
    local binary=$1
    workdir=$(mktemp -d)
    cp "$binary" "$workdir/tarrik"
    cd "$workdir" || fail "no work folder"
    mkdir -p "$workdir/no-programs"
    PATH="$workdir/no-programs" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$workdir/audio.raw" \
        ./tarrik >"$workdir/stdout.log" 2>&1 &
    pid=$!
    main_window=$(timeout 30 xdotool search --sync --all --pid "$pid" --name "Tarrik2.2" | head -n 1)
    [ -n "$main_window" ] || fail "the main window did not appear"
    focus_main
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

wait_for_exit() {
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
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
    for _ in $(seq 1 25); do grep -q "^board at" stdout.log && break; sleep 0.2; done
    read -r _ _ board_x board_y < <(grep "^board at" stdout.log) || fail "no board position reported"
}
