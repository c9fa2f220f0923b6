# shellcheck shell=bash disable=SC2154,SC2034  # $root comes from the script that sources this, $program goes to it
# Shared by the benchmark scripts, which source it after setting $root to
# the project's top folder.

# need COMMAND PACKAGE: installs PACKAGE with apt-get when COMMAND is missing
# and this runs as root; otherwise says what is missing and stops.
need() {
  command -v "$1" >/dev/null && return
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq >/dev/null && apt-get install -y -qq "$2" >/dev/null
  else
    echo "$(basename "$0") needs $1 (apt-get install $2)" >&2
    exit 1
  fi
}

# Builds the release program and names it in $program.
build_release() {
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release >/dev/null)
  program=$root/build/release/src/palbrex
}

# generate NAME OPTION...: NAME.dat in the current folder, with NAME.ans,
# the dialogue's answers that fill it into NAME.out; made once.
generate() {
  local name=$1
  shift
  [ -f "$name.dat" ] || python3 "$root/bench/gen_surfdat.py" --out "$name.dat" --answers "$name.ans" \
    --output-name "$name.out" "$@"
}

# peak_rss_kb COMMAND [ARG]...: the command's peak resident memory, in kB.
peak_rss_kb() {
  { /usr/bin/time -v "$@" >/dev/null; } 2>&1 | awk '/Maximum resident/ {print $6}'
}
