#!/usr/bin/env bash
# Renders the pictures of the README from a build: the real Vorel.exe under
# Wine on a virtual X display (Xvfb), working on folders in the Pictures
# folder of the Wine user, as a user sees it.  Each picture is checked as it
# is taken (through vorel_poke, which reads the running program), and the
# script fails loudly when one is not what it should show.
#   scripts/screenshots/render.sh VOREL_EXE POKE_EXE OUT
# scripts/screenshots.sh builds both and renders into docs/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$(pwd)"
self="$root/scripts/screenshots/render.sh"

fail() {
  local vorel=""
  if [ -n "${vorel_pid:-}" ]; then
    if kill -0 "$vorel_pid" 2>/dev/null; then
      vorel=" (Vorel.exe runs)"
    else
      local status=0
      wait "$vorel_pid" 2>/dev/null || status=$?
      vorel=" (Vorel.exe has ended, with status $status)"
    fi
  fi
  echo "screenshots: $*$vorel" >&2
  exit 1
}

# A step that fails without a word of its own (a remote control's command
# that found no program, say) still says where, and whether the program it
# started is there.
failed_step() {
  local status=$1 calls="" i
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do calls+=" ${FUNCNAME[i]}:${BASH_LINENO[i - 1]}"; done
  local vorel=""
  if [ -n "${vorel_pid:-}" ]; then
    if kill -0 "$vorel_pid" 2>/dev/null; then vorel="; Vorel.exe runs"; else vorel="; Vorel.exe has ended"; fi
  fi
  echo "screenshots: $BASH_COMMAND ended with status $status at$calls$vorel" >&2
}
set -E
trap 'failed_step $?' ERR

# ---------------------------------------------------------------------------
# On the virtual display that xvfb-run gives.

# The screen holds the largest picture (the main dialog at 144 DPI) whole.
screen=1280x1024

# Each command said as it is given, with the seconds since the rendering
# began: a rendering cut off by its time limit shows where it waited.
poke() {
  echo "screenshots: ${SECONDS} s: poke $*" >&2
  wine "$poke_exe" "$@" | tr -d '\r' | iconv -f CP932 -t UTF-8
}

# A control's identifier, as res/resource.h defines it.
control_id() { awk -v name="$1" '$1 == "#define" && $2 == name { print $3 }' "$root/res/resource.h"; }

# A picture of the whole screen once the window at GEOMETRY is drawn and
# drawing has settled: two in a row the same, but for the part CHANGING (a
# status line that counts) if one is given.  Until then the window's place
# shows the screen's black (the caret does not blink in these prefixes, see
# prepare_prefix).
capture() {
  local picture="$1" geometry="$2" changing="${3:-}" until=$((SECONDS + 120))
  import -window root "ppm:$picture"
  while [ "$SECONDS" -le "$until" ]; do
    sleep 0.5
    import -window root "ppm:$picture.next"
    if same_but "$changing" "$picture" "$picture.next" && [ "$(brightness "$picture" "$geometry")" -ge 50 ]; then
      rm "$picture.next"
      return 0
    fi
    mv "$picture.next" "$picture"
  done
  # Where the last two pictures differ, and how bright the window was; the
  # screen kept beside the pictures' folder for a look.
  import -window root "ppm:$picture.next"
  convert "$picture.next" "$out/../not-settled-$(basename "$picture" .ppm).png" 2>/dev/null || true
  local changed
  changed="$(convert "$picture" "$picture.next" -compose difference -composite -trim info:- 2>/dev/null | cut -d' ' -f3,4)"
  fail "the window at $geometry was not drawn, or its drawing did not settle (brightness $(brightness "$picture" "$geometry")%, the last pictures differ in ${changed:-nothing})"
}

# Whether two pictures are the same outside the part CHANGING (WxH+X+Y), or
# wholly when it is empty.
same_but() {
  local changing="$1" w h x y
  [ -n "$changing" ] || {
    cmp -s "$2" "$3"
    return
  }
  IFS='x+' read -r w h x y <<<"$changing"
  local mask=(-fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
  [ "$(convert "$2" "${mask[@]}" ppm:- | sha256sum)" = "$(convert "$3" "${mask[@]}" ppm:- | sha256sum)" ]
}

# The mean brightness of a part of a picture, in per cent.
brightness() {
  convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:round(mean*100)]' info:
}

# Cuts one window out of a screen picture.
crop_to() {
  convert "$1" -crop "$2" +repage -strip -define png:exclude-chunk=date,time "$3"
}

# Fails unless the geometry WxH+X+Y lies wholly on the screen.
expect_on_screen() {
  local w h x y
  IFS='x+' read -r w h x y <<<"$2"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "${screen%x*}" ] || [ $((y + h)) -gt "${screen#*x}" ]; then
    fail "$1 ($2) does not fit the ${screen} screen"
  fi
}

# How many pixels of a part of a picture are drawn in the marks' red, and
# how many in any dark colour (text, the red too).
red_pixels() {
  convert "$1" -crop "$2" +repage -fuzz 25% -fill black +opaque red -fill white -opaque red \
    -format '%[fx:round(mean*w*h)]' info:
}
ink_pixels() {
  convert "$1" -crop "$2" +repage -colorspace Gray -threshold 60% -negate -format '%[fx:round(mean*w*h)]' info:
}

# The Wine user's folders, and Vorel installed where a user puts a program.
# Wine names the profile folder after the user in the environment, and
# makes it at the first start under that name: the pictures show a user's
# name, not that of whoever renders them (root, on a build machine).
picture_user=yuki
prepare_prefix() {
  export USER="$picture_user" LOGNAME="$picture_user"
  # A caret that does not blink: the same build gives the same pictures.
  if ! grep -qxF '"CursorBlinkRate"="-1"' "$WINEPREFIX/user.reg"; then
    wine reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /d -1 /f >/dev/null
  fi
  wine cmd /c exit >/dev/null 2>&1 || true
  user="$picture_user"
  [ -d "$WINEPREFIX/drive_c/users/$user" ] || fail "Wine made no profile folder for $user in $WINEPREFIX"
  # A new prefix links Pictures to the Unix home folder; the sample folders
  # belong inside the prefix.
  pictures="$WINEPREFIX/drive_c/users/$user/Pictures"
  [ -L "$pictures" ] && rm "$pictures"
  mkdir -p "$pictures"
  case "$(realpath "$pictures")" in
    "$(realpath "$WINEPREFIX")"/*) ;;
    *) fail "$pictures is outside the prefix" ;;
  esac
  windows_pictures="C:\\users\\$user\\Pictures"
  install="$WINEPREFIX/drive_c/Program Files/Vorel"
  mkdir -p "$install"
  cp "$vorel_exe" "$install/Vorel.exe"
}

# A trip's photos as a camera names them, numbered with three digits behind
# the place's name.
make_trip_folder() {
  local folder="$pictures/京都旅行" name
  rm -rf "$folder"
  mkdir -p "$folder"
  # Taken over one morning, the friend's camera (DSC_) in between; fixed
  # times, so that the same build gives the same pictures.
  local minute=0
  for name in IMG_0412.JPG IMG_0413.JPG DSC_0007.JPG IMG_0415.JPG IMG_0420.JPG IMG_0421.JPG 紅葉.jpg メモ.txt; do
    : >"$folder/$name"
    touch -d "2026-11-21 09:$((10 + minute * 6)):00" "$folder/$name"
    minute=$((minute + 1))
  done
  write_settings 京都旅行 Numbering=1 NumFix=1 FixDigits=3 Prefix=1 PreStr=京都_ Extent=1 ExtFrom=JPG ExtTo=jpg
}

# Photos from a camera, a phone and a friend's phone, the phones' shared as
# ".jpeg": the extension rule makes those ".jpg".  One new name is that of an
# edited copy kept beside its original in another letter case, the same name
# to the file system: the preview tells the two apart with "(1)".  Two names
# are Korean and one is accented, which Shift_JIS cannot hold: they show as
# they are and take the rule all the same (the pictures' fonts have no Hangul,
# so those two show as boxes here; the accented one shows whole).
# A folder beside the photos holds the moving part of a live photo under the
# name its still would get: that row is marked, and the run refuses it.
seoul_files=(DSC_0031.JPG DSC_0032.JPG IMG_1019.jpeg IMG_1020.jpeg IMG_1021.jpeg IMG_1022.jpeg img_1022.jpg
  IMG_1023.jpeg 경복궁.jpeg 남산타워.jpeg 屋台.jpg Café_Séoul.jpeg)
seoul_folder=IMG_1020.JPG
seoul_refused=(IMG_1020.jpeg)
make_seoul_folder() {
  local folder="$pictures/ソウル旅行" name
  rm -rf "$folder"
  mkdir -p "$folder"
  local minute=0
  for name in "${seoul_files[@]}"; do
    : >"$folder/$name"
    touch -d "2026-10-03 14:$((10 + minute * 3)):00" "$folder/$name"
    minute=$((minute + 1))
  done
  mkdir "$folder/$seoul_folder"
  touch -d "2026-10-03 14:40:00" "$folder/$seoul_folder"
  write_settings ソウル旅行 Extent=1 ExtFrom=jpeg ExtTo=jpg
}

# A summer trip shot with two cameras: the user's raw and JPEG of each shot
# (IMG_), a friend's JPEGs (DSC_) in between, an editor's sidecar of one
# shot and a note.  Real photos: Pillow makes them, exiftool dates them as
# the cameras did, the raws are those the reader's tests are made of.  The
# friend's card was copied first, so the files' times put the cameras one
# after the other; the stored order by shooting time and the switch of
# shots put them in turn, each shot under one number.
hokkaido_shots=("IMG_2041 CR2 09:12:05" "DSC_0088 - 09:12:40" "IMG_2042 CR2 09:13:10" "DSC_0089 - 09:14:02"
  "IMG_2043 CR2 09:15:30")
make_hokkaido_folder() {
  local folder="$pictures/北海道旅行"
  rm -rf "$folder"
  mkdir -p "$folder"
  /usr/bin/python3 - "$folder" "$root/tests/photo" "${hokkaido_shots[@]}" <<'PY'
import os, subprocess, sys
sys.dont_write_bytecode = True
folder, samples, shots = sys.argv[1], sys.argv[2], sys.argv[3:]
sys.path.insert(0, samples)
from make_samples import raw
from PIL import Image
arguments = []
for n, shot in enumerate(shots):
    stem, kind, taken = shot.split()
    paths = [os.path.join(folder, stem + ".JPG")]
    Image.new("RGB", (64, 48), (60 + 30 * n, 140, 200)).save(paths[0], quality=85)
    if kind != "-":
        paths.append(os.path.join(folder, stem + "." + kind))
        with open(paths[-1], "wb") as f:
            f.write(raw(kind.lower()))
    for path in paths:
        arguments += ["-q", "-m", "-overwrite_original", "-DateTimeOriginal=2026:08:02 " + taken, path, "-execute"]
subprocess.run(["exiftool", "-@", "-"], input="\n".join(arguments) + "\n", text=True, check=True)
with open(os.path.join(folder, "IMG_2042.xmp"), "w") as f:
    f.write('<x:xmpmeta xmlns:x="adobe:ns:meta/"/>\n')
with open(os.path.join(folder, "メモ.txt"), "w") as f:
    f.write("旭山動物園は月曜休み\n")
PY
  (cd "$folder" && touch -d "2026-08-05 20:00:00" DSC_*.JPG && touch -d "2026-08-05 20:05:00" IMG_* メモ.txt)
  write_settings 北海道旅行 Numbering=1 NumFix=1 FixDigits=3 Prefix=1 PreStr=北海道_ FileOrder=Shot ShotsTogether=1
}

# A camera's photos of a sports day, enough that their undo takes seconds.
# Made natively: under Wine making them would take as long as moving them.
sports_files=3000
make_sports_folder() {
  local folder="$pictures/運動会" names=() name n
  rm -rf "$folder"
  mkdir -p "$folder"
  for ((n = 1; n <= sports_files; n++)); do
    printf -v name 'IMG_%04d.JPG' "$n"
    names+=("$name")
  done
  (cd "$folder" && touch -d "2026-10-10 09:30:00" "${names[@]}")
  write_settings 運動会 Prefix=1 PreStr=運動会_
}

# Photos named after their album, as a phone exports them: names too long for
# the status line, which shortens them in their middle while they move.
# Enough of them that a run takes seconds.
long_files=1500
long_stem=京都旅行_2026年11月_紅葉と寺と庭園をめぐる三日間の記録
make_long_folder() {
  local folder="$pictures/紅葉" names=() name n
  rm -rf "$folder"
  mkdir -p "$folder"
  for ((n = 1; n <= long_files; n++)); do
    printf -v name '%s_%04d.jpg' "$long_stem" "$n"
    names+=("$name")
  done
  (cd "$folder" && touch -d "2026-11-22 10:00:00" "${names[@]}")
  write_settings 紅葉 Suffix=1 SufStr=_選
}

# Ends the running program at once, as a power loss does: its Wine process,
# found by the program's path.
kill_vorel() {
  kill -9 $(vorel_processes) 2>/dev/null || true
  wait "$vorel_pid" 2>/dev/null || true
}

# The Linux processes of the running program's Wine process: of this
# rendering's prefix alone, since another rendering on the machine (another
# tree's suite) runs a Vorel.exe of the same path in a prefix of its own.
vorel_processes() {
  local process
  for process in /proc/[0-9]*; do
    if { tr '\0' ' ' <"$process/cmdline"; } 2>/dev/null | grep -q 'Program Files\\Vorel\\Vorel\.exe' &&
      { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "${process#/proc/}"
    fi
  done
}

# Vorel.ini beside the exe, as the program writes it (CP932, CRLF): the
# folder, the rules given as KEY=VALUE (every other rule off), the window
# near the top left corner.
write_settings() {
  local folder="$1" key setting
  shift
  declare -A value=(
    [Numbering]=0 [NumStart]=1 [NumOnly]=0 [NumFix]=0 [FixDigits]=3 [SubStr]=0 [SubFrom]="" [SubTo]=""
    [Prefix]=0 [PreStr]="" [Suffix]=0 [SufStr]="" [Extent]=0 [ExtFrom]="" [ExtTo]=""
    [FileOrder]=Bytes [ShotsTogether]=0
  )
  for setting in "$@"; do
    [ -n "${value[${setting%%=*}]+set}" ] || fail "write_settings: no setting ${setting%%=*}"
    value[${setting%%=*}]="${setting#*=}"
  done
  {
    printf '[Settings]\r\nDir=%s\\%s\r\n' "$windows_pictures" "$folder"
    for key in Numbering NumStart NumOnly NumFix FixDigits SubStr SubFrom SubTo \
      Prefix PreStr Suffix SufStr Extent ExtFrom ExtTo FileOrder ShotsTogether; do
      printf '%s=%s\r\n' "$key" "${value[$key]}"
    done
    printf '[Window]\r\nX=8\r\nY=8\r\n'
  } | iconv -f UTF-8 -t CP932 >"$install/Vorel.ini"
}

start_vorel() {
  echo "screenshots: ${SECONDS} s: start Vorel.exe" >&2
  # Its end, killed or not, is no failed step of this script.
  (
    trap - ERR
    cd "$install" && wine 'C:\Program Files\Vorel\Vorel.exe'
  ) &
  vorel_pid=$!
}

stop_vorel() {
  poke close
  wait "$vorel_pid" || true
}

# The main dialog as it opens; prints its geometry.
expect_main_dialog() {
  local folder="$1" dpi="$2" geometry
  geometry="$(poke where)" || fail "the main dialog did not open"
  expect_on_screen "the main dialog" "$geometry"
  [ "$(poke pictures)" = "$windows_pictures" ] || fail "Wine's Pictures folder is $(poke pictures), not $windows_pictures"
  local shown
  shown="$(poke text "$(control_id IDC_DIR)")"
  [ "$shown" = "$windows_pictures\\$folder" ] || fail "the folder field shows \"$shown\", not $windows_pictures\\$folder"
  poke font Marlett >/dev/null || fail "no Marlett font in $WINEPREFIX: the caption buttons would show letters"
  [ "$(poke dpi)" = "$dpi" ] || fail "the main dialog is drawn at $(poke dpi) DPI, not $dpi"
  local outside
  outside="$(poke outside)" || fail "controls stick out of the main dialog at $dpi DPI: $outside"
  echo "$geometry"
}

# The rows in view: each drawn, and in red exactly when its current name is
# one of those given.
expect_marks() {
  local picture="$1"
  shift
  local geometry current new red refused name rows=0
  while IFS=$'\t' read -r geometry current new; do
    rows=$((rows + 1))
    red="$(red_pixels "$picture" "$geometry")"
    [ "$(ink_pixels "$picture" "$geometry")" -ge 20 ] || fail "the row $current → $new is not drawn"
    refused=no
    for name in "$@"; do [ "$current" = "$name" ] && refused=yes; done
    if [ "$refused" = yes ] && [ "$red" -lt 20 ]; then
      fail "the row $current → $new is not drawn in red"
    elif [ "$refused" = no ] && [ "$red" -ne 0 ]; then
      fail "the row $current → $new has red in it ($red pixels)"
    fi
  done < <(poke rows)
  [ "$rows" -gt 0 ] || fail "no rows in the file list"
}

render() {
  local out="$1" scratch="$2"
  export WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
  # Nothing left running from a run cut off, here or before.
  stop_prefixes() {
    WINEPREFIX="$prefix96" wineserver -k 2>/dev/null || true
    WINEPREFIX="$prefix144" wineserver -k 2>/dev/null || true
  }
  stop_prefixes
  trap stop_prefixes EXIT

  # At 96 DPI: the trip with its preview, the About box, then the marks and
  # the error box of a run that cannot give every file its new name, and the
  # question before its undo; last an undo of thousands of files under way.
  export WINEPREFIX="$prefix96"
  prepare_prefix
  make_trip_folder
  start_vorel
  local main96 geometry
  main96="$(expect_main_dialog 京都旅行 96)"
  expect_trip_preview
  capture "$scratch/main.ppm" "$main96"
  expect_marks "$scratch/main.ppm"
  crop_to "$scratch/main.ppm" "$main96" "$out/main-dialog.png"

  geometry="$(poke about)" || fail "the About box did not open"
  expect_on_screen "the About box" "$geometry"
  capture "$scratch/about.ppm" "$geometry"
  crop_to "$scratch/about.ppm" "$geometry" "$out/about-box.png"
  poke ok
  stop_vorel

  make_seoul_folder
  start_vorel
  geometry="$(expect_main_dialog ソウル旅行 96)"
  [ "$(poke rows | wc -l)" -eq "${#seoul_files[@]}" ] || fail "the list does not show the ${#seoul_files[@]} files of ソウル旅行"
  capture "$scratch/marks.ppm" "$geometry"
  expect_marks "$scratch/marks.ppm" "${seoul_refused[@]}"
  poke rows | cut -f2,3 | grep -qxF "$(printf 'img_1022.jpg\timg_1022(1).jpg')" ||
    fail "the edited copy img_1022.jpg is not told apart from IMG_1022.jpg as img_1022(1).jpg"
  local status
  status="$(poke text "$(control_id IDC_STATUS)")"
  [ "$status" = "${#seoul_refused[@]} 個は新しい名前にできません（赤字）。" ] ||
    fail "the status line under the marks shows \"$status\""
  crop_to "$scratch/marks.ppm" "$geometry" "$out/preview-marks.png"

  poke rename >"$scratch/box.txt" || fail "no box appeared after the run"
  geometry="$(head -n1 "$scratch/box.txt")"
  expect_on_screen "the error box" "$geometry"
  local line
  for line in Error "${#seoul_refused[@]} 個のファイルは新しい名前にできませんでした。" \
    '■ 同じ名前のフォルダがあります（1 個）'; do
    grep -qxF "$line" "$scratch/box.txt" ||
      fail "the box after the run lacks the line \"$line\":$(printf '\n%s' "$(cat "$scratch/box.txt")")"
  done
  capture "$scratch/error.ppm" "$geometry"
  crop_to "$scratch/error.ppm" "$geometry" "$out/error-box.png"
  poke ok

  # The undo of that run asks first, with the count the status line gave.
  status="$(poke text "$(control_id IDC_STATUS)")"
  local renamed="${status%% 個のファイルを改名しました。}"
  [ "$renamed" != "$status" ] && [ "$renamed" -gt 0 ] || fail "the status line after the run shows \"$status\""
  poke undo >"$scratch/undo.txt" || fail "no question came for the undo"
  geometry="$(head -n1 "$scratch/undo.txt")"
  expect_on_screen "the undo question" "$geometry"
  grep -qxF "前回の一括変更で名前を変えた $renamed 個のファイルを、すべて元の名前に戻しますか？" "$scratch/undo.txt" ||
    fail "the undo question reads:$(printf '\n%s' "$(cat "$scratch/undo.txt")")"
  capture "$scratch/undo.ppm" "$geometry"
  crop_to "$scratch/undo.ppm" "$geometry" "$out/undo-question.png"
  poke no
  stop_vorel

  render_shooting_order "$out/shooting-order.png"
  render_undo_under_way "$out/undo-under-way.png"
  render_long_names "$out/run-long-name.png" "$out/cut-off-question.png" "$out/cut-off-state.png"
  wineserver -k 2>/dev/null || true

  # At 144 DPI, in a prefix of its own: laid out and drawn at that DPI.
  export WINEPREFIX="$prefix144"
  prepare_prefix
  make_trip_folder
  start_vorel
  local main144
  main144="$(expect_main_dialog 京都旅行 144)"
  expect_trip_preview
  capture "$scratch/main144.ppm" "$main144"
  expect_marks "$scratch/main144.ppm"
  crop_to "$scratch/main144.ppm" "$main144" "$out/main-dialog-144dpi.png"
  stop_vorel
  wineserver -k 2>/dev/null || true

  local w96 h96 w144 h144
  IFS='x+' read -r w96 h96 _ <<<"$main96"
  IFS='x+' read -r w144 h144 _ <<<"$main144"
  # Dialog units follow the font, whose size in pixels is rounded: about 1.5
  # times, never the same size.
  local percent
  for percent in $((w144 * 100 / w96)) $((h144 * 100 / h96)); do
    if [ "$percent" -lt 140 ] || [ "$percent" -gt 160 ]; then
      fail "the main dialog is ${w144}x${h144} at 144 DPI and ${w96}x${h96} at 96: not 1.5 times"
    fi
  done
}

# The trip of two cameras in the order they shot, each shot under one
# number, with the file list's menu open on the switch that keeps a shot's
# files together.
render_shooting_order() {
  local picture_file="$1" picture="$scratch/shots.ppm" geometry menu
  make_hokkaido_folder
  start_vorel
  geometry="$(expect_main_dialog 北海道旅行 96)"
  local expected="IMG_2041.CR2 北海道_001.CR2
IMG_2041.JPG 北海道_001.JPG
DSC_0088.JPG 北海道_002.JPG
IMG_2042.CR2 北海道_003.CR2
IMG_2042.JPG 北海道_003.JPG
IMG_2042.xmp 北海道_003.xmp
DSC_0089.JPG 北海道_004.JPG
IMG_2043.CR2 北海道_005.CR2
IMG_2043.JPG 北海道_005.JPG
メモ.txt 北海道_006.txt" shown
  shown="$(poke rows | cut -f2,3 | tr '\t' ' ')"
  [ "$shown" = "$expected" ] || fail "the trip by shooting time shows:$(printf '\n%s' "$shown")"
  local times="2026/08/02 09:12:05
2026/08/02 09:12:05
2026/08/02 09:12:40
2026/08/02 09:13:10
2026/08/02 09:13:10
―
2026/08/02 09:14:02
2026/08/02 09:15:30
2026/08/02 09:15:30
―"
  shown="$(poke cells 3)"
  [ "$shown" = "$times" ] || fail "the 撮影日時 column shows:$(printf '\n%s' "$shown")"
  local status
  status="$(poke text "$(control_id IDC_STATUS)")"
  [ "$status" = "撮影日時のないファイル 1 個は末尾に表示。" ] || fail "the status line by shooting time shows \"$status\""
  # The rows above show the switch on (the sidecar beside its shot, one
  # number a shot); the menu's tick is the program's, which the tests of
  # the window check (another process cannot read a menu under Wine).
  menu="$(poke menu)" || fail "the file list's menu did not open"
  local w h x y mw mh mx my
  IFS='x+' read -r w h x y <<<"$geometry"
  IFS='x+' read -r mw mh mx my <<<"$menu"
  [ "$mx" -ge "$x" ] && [ "$my" -ge "$y" ] && [ $((mx + mw)) -le $((x + w)) ] && [ $((my + mh)) -le $((y + h)) ] ||
    fail "the file list's menu ($menu) is not inside the main dialog ($geometry)"
  capture "$picture" "$geometry"
  crop_to "$picture" "$geometry" "$picture_file"
  poke escape || fail "the file list's menu did not close"
  stop_vorel
}

# An undo of a large folder is a run: taken while its files move (the status
# line counts them), and checked against what the program shows then.
render_undo_under_way() {
  local picture_file="$1" picture="$scratch/undoing.ppm" geometry status_id button_id
  status_id="$(control_id IDC_STATUS)"
  button_id="$(control_id IDC_RENAME_ALL)"
  make_sports_folder
  start_vorel
  geometry="$(expect_main_dialog 運動会 96)"
  poke click "$button_id"
  local renamed="$sports_files 個のファイルを改名しました。"
  poke wait "$status_id" "$renamed" >/dev/null || fail "the run of $sports_files files did not end with \"$renamed\""
  poke undo >"$scratch/undo-all.txt" || fail "no question came for the undo of $sports_files files"
  grep -qxF "前回の一括変更で名前を変えた $sports_files 個のファイルを、すべて元の名前に戻しますか？" "$scratch/undo-all.txt" ||
    fail "the undo question reads:$(printf '\n%s' "$(cat "$scratch/undo-all.txt")")"
  poke yes || fail "the undo question did not go with Yes"
  local undone="$sports_files 個のファイルを元の名前に戻しました。" status
  status="$(poke wait "$status_id" "元に戻し中 " "$undone")" || fail "the status line does not count the undo's moves"
  [ "$status" != "$undone" ] || fail "the undo was over before the status line was seen counting"
  local status_place
  status_place="$(poke place "$status_id")"
  capture "$picture" "$geometry" "$status_place"
  expect_undo_under_way "$picture" "$status_place"
  crop_to "$picture" "$geometry" "$picture_file"

  poke wait "$status_id" "$undone" >/dev/null || fail "the undo did not end with \"$undone\""
  [ "$(find "$pictures/運動会" -maxdepth 1 -type f -name 'IMG_[0-9][0-9][0-9][0-9].JPG' | wc -l)" -eq "$sports_files" ] ||
    fail "the undo did not give every file of 運動会 its name back"
  stop_vorel
}

# A run over names too long for the status line, taken while its files move:
# the line shows the count and the name shortened in its middle.  Then a run
# of the same folder killed in its second pass: the next start asks about it,
# naming the folder and counting the files that left their names and those
# of them in the work folder; after Cancel (No would finish the run: every
# file left its name) the line says how many wait there and how to put them
# back, with the same count; putting the run right gives back as many as
# the question said had left.
render_long_names() {
  local run_file="$1" question_file="$2" state_file="$3" geometry status_id button_id status status_place
  status_id="$(control_id IDC_STATUS)"
  button_id="$(control_id IDC_RENAME_ALL)"
  make_long_folder
  start_vorel
  geometry="$(expect_main_dialog 紅葉 96)"
  poke click "$button_id"
  local renamed="$long_files 個のファイルを改名しました。"
  status="$(poke wait "$status_id" "移動中 " "改名中 " "$renamed")" || fail "the status line does not count the run's moves"
  [ "$status" != "$renamed" ] || fail "the run was over before the status line was seen counting"
  status_place="$(poke place "$status_id")"
  capture "$scratch/long.ppm" "$geometry" "$status_place"
  status="$(poke text "$status_id")"
  # The end keeps the number whole, in either pass (the new name's end is
  # longer by _選).
  local shortened="^(移動中|改名中) [0-9]+/$long_files：京都旅行_.*…[^0-9]*[0-9]{4}(_選)?\.jpg\$"
  [[ "$status" =~ $shortened ]] ||
    fail "the run was over before its picture was checked, or the name is not shortened in its middle: \"$status\""
  [ "$(ink_pixels "$scratch/long.ppm" "$status_place")" -ge 20 ] || fail "the status line is blank in the picture of the run"
  crop_to "$scratch/long.ppm" "$geometry" "$run_file"
  poke wait "$status_id" "$renamed" >/dev/null || fail "the run did not end with \"$renamed\""
  stop_vorel

  write_settings 紅葉 Prefix=1 PreStr=紅葉_
  start_vorel
  expect_main_dialog 紅葉 96 >/dev/null
  # Held halfway through that pass, so that the kill finds it there however
  # late it comes: half the files have their new names, the list shows them.
  poke hold "$button_id" "$status_id" "改名中 " $((long_files / 2)) "$renamed" >/dev/null ||
    fail "the run to be killed was not held in its second pass"
  kill_vorel
  local waiting
  waiting="$(find "$pictures/紅葉/\$_Temp0_\$" -type f | wc -l)"
  [ "$waiting" -gt 0 ] || fail "the killed run left no file in its work folder"

  start_vorel
  geometry="$(expect_main_dialog 紅葉 96)"
  poke box >"$scratch/cut-off.txt" || fail "the start did not ask about the run cut off"
  local box left
  box="$(head -n1 "$scratch/cut-off.txt")"
  expect_on_screen "the question about the run cut off" "$box"
  grep -qxF "$windows_pictures\\紅葉" "$scratch/cut-off.txt" ||
    fail "the question does not name its folder:$(printf '\n%s' "$(cat "$scratch/cut-off.txt")")"
  left="$(sed -n "s/^\([0-9]*\) 個のファイルが元の名前から離れ、そのうち $waiting 個は作業用のフォルダにあります。\$/\1/p" "$scratch/cut-off.txt")"
  [ -n "$left" ] || fail "the question does not count $waiting files in the work folder:$(printf '\n%s' "$(cat "$scratch/cut-off.txt")")"
  capture "$scratch/cut-off.ppm" "$box"
  crop_to "$scratch/cut-off.ppm" "$box" "$question_file"
  poke cancel || fail "the question did not go with Cancel"
  local held="中断：作業用フォルダに $waiting 個。Ctrl+Z で戻す。"
  poke wait "$status_id" "$held" >/dev/null || fail "after Cancel the status line does not say \"$held\""
  capture "$scratch/held.ppm" "$geometry"
  crop_to "$scratch/held.ppm" "$geometry" "$state_file"

  poke undo >"$scratch/put-right.txt" || fail "the undo command did not ask about the run cut off"
  poke yes || fail "the question did not go with Yes"
  local given="$left 個のファイルを元の名前に戻しました。"
  poke wait "$status_id" "$given" >/dev/null || fail "putting the run right did not end with \"$given\""
  stop_vorel
}

# The picture has a text on the status line, and while it was taken and
# checked the undo moved files (the status line counted before and after),
# nothing but the list and the button took input, and the button read 中止.
expect_undo_under_way() {
  local picture="$1" status_place="$2"
  [ "$(ink_pixels "$picture" "$status_place")" -ge 20 ] || fail "the status line is blank in the picture of the undo"
  local enabled input
  enabled="$(poke enabled | sort -n | tr '\n' ' ')"
  input="$(printf '%s\n' "$(control_id IDC_FILES)" "$(control_id IDC_RENAME_ALL)" | sort -n | tr '\n' ' ')"
  [ "$enabled" = "$input" ] || fail "during the undo the controls $enabled take input, not the list and the button alone"
  local button
  button="$(poke text "$(control_id IDC_RENAME_ALL)")"
  [ "$button" = 中止 ] || fail "during the undo the button reads \"$button\", not 中止"
  local status counting="^元に戻し中 [0-9]+/$sports_files：(運動会_)?IMG_[0-9]{4}\.JPG\$"
  status="$(poke text "$(control_id IDC_STATUS)")"
  [[ "$status" =~ $counting ]] ||
    fail "the undo was over before its picture was checked, or it counts otherwise: the status line shows \"$status\""
}

expect_trip_preview() {
  local expected="DSC_0007.JPG 京都_001.jpg
IMG_0412.JPG 京都_002.jpg
IMG_0413.JPG 京都_003.jpg
IMG_0415.JPG 京都_004.jpg
IMG_0420.JPG 京都_005.jpg
IMG_0421.JPG 京都_006.jpg
メモ.txt 京都_007.txt
紅葉.jpg 京都_008.jpg"
  local shown
  shown="$(poke rows | cut -f2,3 | tr '\t' ' ')"
  [ "$shown" = "$expected" ] || fail "the preview shows:$(printf '\n%s' "$shown")"
}

# ---------------------------------------------------------------------------

if [ "${1:-}" = --on-display ]; then
  # This script itself under xvfb-run (below); the programs and the prefixes
  # come in the environment.
  render "$2" "$3"
  exit 0
fi
[ $# -eq 3 ] || fail "usage: render.sh VOREL_EXE POKE_EXE OUT"
# One rendering at a time in this tree (a second run of the suite may start
# one): they would share the prefixes, whose servers each one stops, and the
# windows that the remote control finds.
if [ -z "${VOREL_RENDER_LOCK:-}" ]; then
  mkdir -p "$root/build/wine"
  VOREL_RENDER_LOCK=held exec flock --close "$root/build/wine/.render.lock" "$self" "$@"
fi
vorel_exe="$(realpath "$1")" poke_exe="$(realpath "$2")" out="$3"

for tool in xvfb-run import convert iconv wine exiftool; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/setup.sh installs it"
done
mkdir -p "$out"
out="$(cd "$out" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Prefixes of the screenshots' own, apart from the one scripts/run.sh uses:
# their Pictures folders are made real folders with the sample folders in
# them.
prefix96="$(scripts/wine-prefix.sh desktop-dpi96)"
prefix144="$(scripts/wine-prefix.sh desktop-dpi144)"
export prefix96 prefix144 vorel_exe poke_exe
xvfb-run -a -s "-screen 0 ${screen}x24" "$self" --on-display "$out" "$scratch"
echo "screenshots: rendered into $out"
