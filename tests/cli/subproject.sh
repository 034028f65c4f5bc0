#!/usr/bin/env bash
# Another CMake project pulls the game in, once with add_subdirectory and once with FetchContent,
# from a folder of its own: the game's lists must find their files from their own folder, since
# CMAKE_SOURCE_DIR is the host's then. The first host builds the game's program and runs it.
set -euo pipefail
source_dir="$1"
generator="${2:-Ninja}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/by-subdirectory" "$work/by-fetch"
cat >"$work/by-subdirectory/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.22)
project(host LANGUAGES C CXX)
add_subdirectory("$source_dir" vantorel)
if(NOT TARGET vantorel OR TARGET vantorel_bench)
  message(FATAL_ERROR "expected the program and none of the benchmarks")
endif()
CMAKE
cat >"$work/by-fetch/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.22)
project(host LANGUAGES C CXX)
include(FetchContent)
FetchContent_Declare(vantorel SOURCE_DIR "$source_dir")
FetchContent_MakeAvailable(vantorel)
if(NOT TARGET game)
  message(FATAL_ERROR "expected the game library")
endif()
CMAKE

for host in by-subdirectory by-fetch; do
  echo "== $host"
  cmake -S "$work/$host" -B "$work/$host/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
        -DFETCHCONTENT_FULLY_DISCONNECTED=ON >"$work/$host.log" 2>&1 ||
    { cat "$work/$host.log"; echo "$host: the host project does not configure"; exit 1; }
  # Nothing of the game may land in the host's own source folder.
  [ "$(ls "$work/$host")" = "$(printf 'CMakeLists.txt\nbuild')" ] ||
    { ls -la "$work/$host"; echo "$host: files written into the host's source folder"; exit 1; }
done

cmake --build "$work/by-subdirectory/build" --target vantorel >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "the game does not build inside the host"; exit 1; }
game="$work/by-subdirectory/build/vantorel/vantorel"
[ -x "$game" ] || { echo "no program at $game"; exit 1; }
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache"
line=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --autoplay --frames 300 --seed 1)
echo "$line"
case "$line" in *frames=300*) ;; *) echo "the program built inside the host did not run"; exit 1 ;; esac
echo "ok"
