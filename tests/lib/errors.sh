# Sourced first by every bash test and by the scripts ./check runs: a command that fails ends
# the script with a line naming the script, the line, the command and its status, also inside
# functions and subshells (errtrace), so that no run ends without a word.
# Usage: source tests/lib/errors.sh   (from a script under scripts/: ../tests/lib/errors.sh)
set -Eeuo pipefail

# The script's name, as its messages begin.
error_script=${0##*/}

# Said once, by the function or line where the failing command stood; the shell then ends the
# script with the command's status. A subshell's failure is said there and again by the
# command that ran it, which names where the subshell was started.
on_error() {
  local status=$1 line=$2 command=$3 where=${4:-main}
  echo "$error_script: line $line (in $where): '$command' failed with status $status" >&2
}
trap 'on_error "$?" "$LINENO" "$BASH_COMMAND" "${FUNCNAME[0]:-}"' ERR

# Ends the script with a message, for a failure the script expected and can say more about.
fail() {
  echo "$error_script: $*" >&2
  exit 1
}
