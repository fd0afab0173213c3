# Shared by play.sh and test.sh: installs what is missing and configures a build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Let ccache share results between checkouts in different folders.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo

install_packages() {
    local missing=()
    while read -r pkg; do
        [ -n "$pkg" ] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$ROOT/scripts/packages.txt"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        apt_get update -qq
        DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# apt-get that waits for the package manager while another one (an unattended upgrade, a
# second install) holds its lock, up to HALVEX_APT_LOCK_TIMEOUT seconds (default 600).
# dpkg's lock is waited for by apt itself; the package lists' lock by trying again.
apt_get() {
    local timeout=${HALVEX_APT_LOCK_TIMEOUT:-600}
    local deadline=$((SECONDS + timeout)) err said=""
    err=$(mktemp)
    until $SUDO env DEBIAN_FRONTEND="${DEBIAN_FRONTEND:-}" apt-get -o DPkg::Lock::Timeout="$timeout" "$@" 2> "$err"; do
        if ! grep -qi "lock" "$err" || [ $SECONDS -ge $deadline ]; then
            cat "$err" >&2
            rm -f "$err"
            return 1
        fi
        [ -n "$said" ] || echo "The package manager is busy; waiting up to ${timeout}s for it."
        said=1
        sleep 5
    done
    cat "$err" >&2
    rm -f "$err"
}

# configure <build dir> <cmake options...>
configure() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
}

jobs() { nproc 2>/dev/null || echo 2; }

# Whether clang can build libFuzzer targets here (clang and its fuzzer runtime are installed).
clang_fuzzer_available() {
    command -v clang++ > /dev/null 2>&1 && command -v clang > /dev/null 2>&1 || return 1
    local probe ok=0
    probe=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
    clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" > /dev/null 2>&1 || ok=1
    rm -rf "$probe"
    return $ok
}

# configure_checked_build <build dir>
# The one build the checks use: AddressSanitizer and UBSan, the tests, and with clang also the
# fuzz targets, whose coverage instrumentation the libraries they link then carry. One compiler build
# serves both; without clang's fuzzer runtime it is g++'s, without fuzz targets. Line tables
# are enough for the sanitizers' stack traces and keep the tree small.
configure_checked_build() {
    local dir=$1 cc=gcc cxx=g++ extra=()
    if clang_fuzzer_available; then
        cc=clang cxx=clang++
        extra=(-DHALVEX_FUZZ=ON)
    fi
    mkdir -p "$dir"
    # A tree configured with the other compiler starts afresh (CMake keeps a tree's compiler).
    if [ -f "$dir/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_CXX_COMPILER:FILEPATH=$(command -v "$cxx")" "$dir/CMakeCache.txt"; then
        echo "The build in $dir was made with another compiler; configuring it afresh with $cxx."
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    # lld links the sanitized test programs in a quarter of the default linker's time.
    if command -v ld.lld > /dev/null 2>&1; then
        extra+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
    fi
    # Warnings are errors here, so that none can come back once mended.
    CC=$cc CXX=$cxx configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DHALVEX_SANITIZE=ON -DHALVEX_WERROR=ON \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" "${extra[@]}"
}
