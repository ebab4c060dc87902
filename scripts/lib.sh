# What the scripts share; sourced by them from the repository's root.

# Installs what is missing, then configures and builds each preset given as
# "preset", or as "preset:target,target" for only those targets.
build_presets() {
    scripts/install-deps
    local build preset targets
    for build in "$@"; do
        preset=${build%%:*}
        cmake --preset "$preset" >/dev/null
        if [ "$build" = "$preset" ]; then
            cmake --build --preset "$preset"
        else
            targets=${build#*:}
            # shellcheck disable=SC2086 # one word per target
            cmake --build --preset "$preset" --target ${targets//,/ }
        fi
    done
}

# Wine's environment for our programs, in the given prefix.
use_wine_prefix() {
    set -a
    . scripts/wine.env
    set +a
    export WINEPREFIX=$1
}
