#!/bin/sh
# Set-up on a fresh Debian 12 machine: installs the Debian packages that are missing, builds, and
# then either launches the IDE (./setup.sh run) or runs every test (./setup.sh test): in a normal
# build, and again in a clang build with AddressSanitizer and UndefinedBehaviorSanitizer that also
# holds the fuzz targets.
set -eu
cd "$(dirname "$0")"

build_packages="cmake ninja-build g++ qt6-base-dev libqscintilla2-qt6-dev libqt6svg6 libxcb1-dev"
test_packages="mold xvfb xauth xdotool openbox xclip x11-utils imagemagick cc65 make fonts-dejavu-core desktop-file-utils appstream dpkg-dev file clang-14 libclang-rt-14-dev python3 lintian man-db groff-base libxcb1-dev libxcb-xtest0-dev"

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
    build build -DBUILD_TESTING=OFF -DOSTREL_BENCH=OFF
    exec ./build/src/ostrel
    ;;
test)
    install_missing $build_packages $test_packages
    # Warnings are errors here, so that the tree stays without any.
    # The normal build: the tests, the install and package checks, and one short pass of the
    # benchmarks so that they keep working (no target is asserted). Without debug information,
    # which none of them reads and which costs a minute to make; the sanitizer build has it.
    build build -DBUILD_TESTING=ON -DOSTREL_WERROR=ON -DOSTREL_BENCH=ON -DCMAKE_BUILD_TYPE=Release
    ctest --test-dir build -j2 --output-on-failure --label-exclude e2e
    python3 bench/run.py --smoke --build-dir build --no-install
    # The sanitizer build: the tests again, the end-to-end tests on the real program, and each
    # fuzz target for 15 s (-DOSTREL_FUZZ_SECONDS=N for a longer campaign).
    CXX=clang++-14 build build-sanitize -DOSTREL_WERROR=ON -DOSTREL_SANITIZE=ON -DOSTREL_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=Debug
    ctest --test-dir build-sanitize -j2 --output-on-failure --label-exclude package
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
