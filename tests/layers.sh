#!/bin/sh
# Each folder of src/ includes only its own headers and those of the layers it declares in
# src/CMakeLists.txt, read from the layers file the build writes (`folder: allowed layers`).
# The link of each layer on its own (the layer_* programs) catches calls upwards; this catches
# includes of headers above that would compile without a call.
set -eu
src=$1
layers_file=$2

allowed() {
    sed -n "s/^$1: //p" "$layers_file"
}

status=0
for folder in "$src"/*/; do
    folder=$(basename "$folder")
    own=$(allowed "$folder")
    [ -n "$own" ] || continue # not a layer (forms, resources): never included as one
    for file in "$src/$folder"/*.cpp "$src/$folder"/*.h; do
        [ -e "$file" ] || continue
        for included in $(sed -n 's|^#include "\([a-z]*\)/.*|\1|p' "$file" | sort -u); do
            case " $own " in
            *" $included "*) ;;
            *)
                echo "$file includes from $included, which $folder does not depend on" >&2
                status=1
                ;;
            esac
        done
    done
done
exit $status
