#!/bin/sh
# Set-up on a fresh Debian 12 machine: installs the Debian packages that are missing, builds, and
# then either launches the IDE (./setup.sh run) or runs every test in a normal build and in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a minute
# each (./setup.sh test).
set -eu
cd "$(dirname "$0")"

build_packages="cmake ninja-build g++ qt6-base-dev libqscintilla2-qt6-dev libqt6svg6"
test_packages="xvfb xauth xdotool openbox xclip x11-utils imagemagick cc65 fonts-dejavu-core desktop-file-utils appstream dpkg-dev file clang-14 libclang-rt-14-dev python3 lintian man-db groff-base"

install_missing() {
    missing=""
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

build() { # build folder, extra CMake options
    folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja "$@"
    cmake --build "$folder"
}

case "${1:-}" in
run)
    install_missing $build_packages
    build build -DBUILD_TESTING=OFF
    exec ./build/src/ostrel
    ;;
test)
    install_missing $build_packages $test_packages
    build build
    ctest --test-dir build --output-on-failure
    build build-sanitize -DOSTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ctest --test-dir build-sanitize --output-on-failure
    # The fuzz targets, each for a bounded time, in a clang build with the sanitizers.
    CXX=clang++-14 build build-fuzz -DOSTREL_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug
    ctest --test-dir build-fuzz --output-on-failure
    # One short pass of the benchmarks, so that they keep working; no target is asserted.
    python3 bench/run.py --smoke
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
