# Sourced by the test scripts: HOME and the XDG folders point at a scratch folder, removed at exit,
# so that nothing of the user's is touched, and none of the variables that would point the
# application elsewhere is set.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache"
unset APPDATA LOCALAPPDATA MURV_API_BASE WINEPREFIX
mkdir -p "$HOME"
