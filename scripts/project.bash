# What the scripts share, sourced by each: it goes to the project's folder,
# found from the real place of this file, so that a script run through a
# symbolic link from another folder still finds its project.
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

# project_jobs: sets jobs, the number of build and test jobs at once, from
# FADEWATCH_JOBS (a whole number from 1 to 1024; leading zeros are taken as
# decimal, 010 is 10); unset or empty, one per core. Anything else is refused
# with a message, and project_jobs fails.
project_jobs() {
  jobs=${FADEWATCH_JOBS:-$(nproc)}
  local digits=${jobs#"${jobs%%[!0]*}"}
  if [[ ! $jobs =~ ^[0-9]+$ || ${#digits} -gt 4 || -z $digits ]] || ((10#$digits > 1024)); then
    echo "FADEWATCH_JOBS='$jobs' is not a number of jobs: give a whole number from 1 to 1024, or unset it" \
      "for one job per core ($(nproc))" >&2
    return 1
  fi
  jobs=$((10#$digits))
}

# project_no_arguments USAGE [ARG...]: the scripts take no arguments. -h or
# --help prints USAGE and exits 0; any other argument is refused with a
# message and USAGE, status 2.
project_no_arguments() {
  local usage=$1
  shift
  (($# == 0)) && return 0
  if [[ $1 == -h || $1 == --help ]]; then
    echo "$usage"
    exit 0
  fi
  echo "$(basename "$0"): takes no arguments, not '$*'" >&2
  echo "$usage" >&2
  exit 2
}

# fresh_build_folder PRESET: removes build/PRESET, saying so, when CMake
# configured it in another place (the project was copied or moved with its
# build folders), so that the preset configures it afresh; CMake would stop
# on the folder's cache instead.
fresh_build_folder() {
  local folder=build/$1 made
  [[ -f $folder/CMakeCache.txt ]] || return 0
  made=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$folder/CMakeCache.txt")
  if [[ -n $made && $made != "$PWD/$folder" ]]; then
    echo "$folder was configured in $made: starting it afresh"
    rm -rf "$folder"
  fi
}
