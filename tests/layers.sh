#!/bin/sh
# Each folder of src/ includes only its own headers and those of the layers below it. The link
# of each layer on its own (the layer_* programs) catches calls upwards; this catches includes
# of headers above that would compile without a call.
set -eu
src=$1
layers="core platform editing toolrun prefs rommap debug shell"

rank() {
    i=0
    for layer in $layers; do
        [ "$layer" = "$1" ] && { echo $i; return; }
        i=$((i + 1))
    done
    echo 99 # not a layer (forms, resources): never included as one
}

status=0
for folder in "$src"/*/; do
    folder=$(basename "$folder")
    own=$(rank "$folder")
    [ "$own" -eq 99 ] && continue
    for file in "$src/$folder"/*.cpp "$src/$folder"/*.h; do
        [ -e "$file" ] || continue
        for included in $(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file" | sort -u); do
            if [ "$(rank "$included")" -gt "$own" ]; then
                echo "$file includes from $included, a layer above $folder" >&2
                status=1
            fi
        done
    done
done
exit $status
