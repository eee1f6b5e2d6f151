#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UBSan and runs every test, then builds the
# fuzz targets with clang and fuzzes each loader for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTREL_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j2
(cd build-asan && ctest --no-tests=error --output-on-failure -j2 --timeout 300)

# Fuzz targets (libFuzzer needs clang): every loader of outside files, ZENTREL_FUZZ_SECONDS each,
# two at a time.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZENTREL_TESTS=OFF -DZENTREL_BENCH=OFF -DZENTREL_FUZZ=ON -DZENTREL_FUZZ_SECONDS="${ZENTREL_FUZZ_SECONDS:-10}" \
  -DCMAKE_CXX_FLAGS="-O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz -j2 --target fuzz_all
ctest --test-dir build-fuzz/fuzz --no-tests=error --output-on-failure -j2
