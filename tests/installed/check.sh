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

# A shipped game with native code of each kind that Qt might load from beside the executable: none
# of it runs, while the player's own back ends for video and pages load as ever.
shipped="$work/a game: shipped"
cmake --install "$1" --prefix "$shipped" --component player >/dev/null
cp -r "$work/outsider/intruders/." "$shipped/bin/"
mkdir "$shipped/bin/files"
cp "$(dirname "$0")/../../demo/pictures/cat.png" "$(dirname "$0")/../../demo/video/crossing.mp4" \
    "$shipped/bin/files/"
echo '<script>throw new Error("the page ran")</script>' >"$shipped/bin/files/page.html"
echo '<config><save_ns name="s"/><search><path dir="files"/></search><first_script fn="main"/></config>' \
    >"$shipped/bin/config.kvprj"
echo '[add_lay layer=base class=grp][lay layer=base fn=cat visible=true]
[add_lay layer=video class=mov][lay layer=video fn=crossing visible=true]
[add_lay layer=page class=htm][lay layer=page url=page visible=true][s]' >"$shipped/bin/files/main.kv"
# play_shipped: plays it until the page has run, and then says how many intruders ran.
play_shipped() {
    QT_QPA_PLATFORMTHEME=intruder QT_IM_MODULE=intruder "$shipped/bin/kestovar" >"$work/said" 2>&1 &
    timeout 60 bash -c "until grep -q 'the page ran' '$work/said'; do sleep 0.1; done" || true
    kill $!
    wait $! || true
    cat "$work/said" >&2
    grep -q 'the page ran' "$work/said" && grep -c 'native code' "$work/said"
}
[[ $(play_shipped) == 0 ]]
# What the user names is the user's own business.
[[ $(QT_PLUGIN_PATH="$work/outsider/intruders" play_shipped) == 3 ]]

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
