# Sourced by run.sh and test.sh: installs the missing packages of .ci/packages when run as root,
# otherwise names the one command that does; and configures the release build both share.
kx_ensure_packages() {
    local list missing=() p
    list=$(dirname "${BASH_SOURCE[0]}")/packages
    while read -r p; do
        [ -z "$p" ] || [ "${p#\#}" != "$p" ] && continue
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done <"$list"
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Run as root first: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
# Number text is tested under a comma-decimal locale.
kx_ensure_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE.utf-\?8$' && return 0
    [ "$(id -u)" -eq 0 ] || { echo "The de_DE.UTF-8 locale is missing; tests that need it are skipped." >&2; return 0; }
    sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen
    locale-gen >/dev/null
}
# The one configuration of build/release: run.sh and test.sh both build there, so a second
# configure with other options would rebuild everything.
kx_configure_release() {
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON
}
