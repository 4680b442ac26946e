# What the scripts share, sourced by each: it goes to the project's folder,
# found from the real place of this file, so that a script run through a
# symbolic link from another folder still finds its project.
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1

# project_jobs: sets jobs, the number of build and test jobs at once, from
# FADEWATCH_JOBS (a whole number, 1 or more); unset or empty, one per core.
# Anything else is refused with a message, and project_jobs fails.
project_jobs() {
  jobs=${FADEWATCH_JOBS:-$(nproc)}
  if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "FADEWATCH_JOBS='$jobs' is not a number of jobs: give a whole number, 1 or more, or unset it" \
      "for one job per core ($(nproc))" >&2
    return 1
  fi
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
