#!/usr/bin/env bash
# check.sh BUILD: installs that build, moves the tree, and uses it as a player, an embedder and a
# module's author would.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work

cmake --install "$1" --prefix "$work/first" >/dev/null
tree=$work/moved
mv "$work/first" "$tree"
for file in "$tree/bin/kestovar" $(find "$tree/lib" -name '*.so'); do
    if ldd "$file" | grep -F -e 'not found' -e "$1"; then
        echo "$file does not keep to its own tree"
        exit 1
    fi
done

cmake -S "$(dirname "$0")" -B "$work/outsider" -G Ninja -D CMAKE_PREFIX_PATH="$tree" >/dev/null
cmake --build "$work/outsider"
cp "$work/outsider/probe.so" "$tree/lib/kestovar/modules/"

mkdir -p "$work/game/files"
cp "$tree/share/kestovar/modules/plgDoduziz.swf" "$work/game/files/"
cp "$tree/share/kestovar/modules/plgDoduziz.swf" "$work/game/files/probe.swf"
echo '<config><save_ns name="g"/><search><path dir="files"/></search><first_script fn="main"/></config>' \
    >"$work/game/config.kvprj"

echo '[loadplugin fn=plgDoduziz][loadplugin fn=probe]
[if exp=false][tsy][probe_wait][endif][trace text=played][close]' >"$work/game/files/main.kv"
timeout 60 "$tree/bin/kestovar" "$work/game/config.kvprj" 2>&1 | tee /dev/stderr | grep -c played

printf '\n[s]' >"$work/game/files/main.kv"
timeout 60 "$work/outsider/viewer" "$work/game" | grep 'waiting at line 2'
