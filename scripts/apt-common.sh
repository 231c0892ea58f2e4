# Shared by the scripts that fetch Debian packages into folders under build/ (sourced, not run).

# Runs a command as root: directly when root, otherwise through sudo. Says what to run by hand
# when neither works.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [[ -t 0 ]]; }; then
    sudo "$@"
  else
    echo "error: this needs root (not root, no sudo). Please run as root:" >&2
    echo "  $*" >&2
    exit 1
  fi
}

# True when apt knows a version of the package (its lists are there).
apt_knows() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ {print $2}')
  [[ -n "$candidate" && "$candidate" != "(none)" ]]
}

# Refreshes apt's lists unless the given package is known already.
apt_lists_for() {
  apt_knows "$1" && return 0
  echo "Updating apt's package lists"
  as_root apt-get update -qq
  if ! apt_knows "$1"; then
    echo "error: apt knows no package $1 even after apt-get update" >&2
    exit 1
  fi
}

# Downloads the named packages (name or name=version) into the current folder.
apt_download() {
  local options=(-qq)
  # As root apt hands downloads to its _apt user, who may not write here; root does it then.
  [[ $(id -u) -eq 0 ]] && options+=(-o APT::Sandbox::User=root)
  apt-get "${options[@]}" download "$@"
}

# Unpacks every .deb of a folder into a tree, then turns absolute symbolic links inside the
# tree into relative ones, so that they point into the tree and not at the host's files.
unpack_debs() {
  local debs=$1 tree=$2 deb link target
  mkdir -p "$tree"
  for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$tree"
  done
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    if [[ "$target" == /* ]]; then
      ln -sfn "$(realpath -ms --relative-to="$(dirname "$link")" "$tree$target")" "$link"
    fi
  done < <(find "$tree" -type l -print0)
}
