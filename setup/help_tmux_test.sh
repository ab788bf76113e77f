#!/usr/bin/env bash
# Help and reorganising on a real terminal: F1 and "?" open the page of the
# item under the cursor and Escape brings the screen back; "d" in the menu
# list asks, and the question's answer keys work; "/" in the main menu.
# Usage: bash setup/help_tmux_test.sh <convert> <setup>
set -u

convert_program=$(realpath "$1")
setup_program=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../testing/tmux_session.sh"

mkdir "$scratch/bbs"
(
    cd "$scratch/bbs" || exit 1
    printf '%s\r\n' 'MODEM1 "ATZ"' "LINE1 B19200 'MODEM' M1" >HOST.TXT
    printf '%s\r\n' "MENU1 [top] [MAIN] F1 L1 R1 '2" 'MENU2 [news] [NEWS] F3 R1 "NEWS.TXT"' >MENU.TXT
    printf '%s\r\n' 'PATH1 "A:\BBS"' >BBS.TXT
    "$convert_program" >/dev/null
) || { echo "FAIL: convert"; exit 1; }

start_setup_in "$scratch/bbs"
MainTitle="    設定する項目を選択して下さい."
ListTitle="    設定するメニューを選択して下さい."

wait_row 3 "$MainTitle"
tmx send-keys -t run Down F1
wait_row 3 "    説明: メインメニュー / ホスト環境設定"
wait_row_like 25 "Enter Esc 戻る*"
tmx send-keys -t run Escape
wait_row 3 "$MainTitle"
wait_row 11 "    選択番号[  １]"
wait_row_like 25 "*/ 検索  ? 説明"

# "?" in the menu list, then "d" on menu 2 and its question.
tmx send-keys -t run 2 Enter
wait_row 3 "$ListTitle"
wait_row_like 25 "*c複写 x切取 v貼付 i挿入 d削除 r参照*"
tmx send-keys -t run Down d
wait_row 3 "    MENU2 [news] を削除すると 1 か所の参照が外れます. 削除しますか？"
wait_row 11 "      MENU1 [top] の接続メニュー1 は空き (0) になります"
wait_row_like 25 "1 はい  0 いいえ  Esc いいえ*"
tmx send-keys -t run F1
wait_row 3 "    説明: 確認 / いいえ"
tmx send-keys -t run Escape
wait_row 3 "    MENU2 [news] を削除すると 1 か所の参照が外れます. 削除しますか？"
tmx send-keys -t run Escape
wait_row 3 "$ListTitle"
wait_row 6 "   2 news"
tmx send-keys -t run Escape
wait_row 3 "$MainTitle"

# "/" in the main menu.
tmx send-keys -t run /
wait_row_like 25 "    検索:*"
tmx send-keys -t run -l "news"
tmx send-keys -t run Enter
wait_row 3 "    「news」を含む項目: 3 件"
tmx send-keys -t run C-c
wait_end
[ "$status" = 130 ] || fail "Ctrl-C: status $status, wanted 130"

[ $failures = 0 ] && echo "help on a terminal: ok"
exit $((failures > 0))
