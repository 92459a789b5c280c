# Sourced by the build scripts: `launcher` holds the CMake options that put ccache in front of the
# compilers when the machine has it, with paths taken relative to the project so that separate
# clones of it share cached objects.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$root"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
