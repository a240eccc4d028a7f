#!/bin/bash
# compare_model_writers.sh BEFORE_BUILD AFTER_BUILD
#   e.g. tools/models/compare_model_writers.sh ../old/build/release build/release
#
# Runs every model-writing program of both builds with the same arguments and compares the files
# byte for byte. The programs record the model's own path inside the file, so each run writes into
# the one folder $RUN (same absolute path for both builds); the result is then moved to
# $OUT/cmp_before/<case>/ or $OUT/cmp_after/<case>/. Every run gets a fresh HOME / XDG / KX
# settings folder and TMPDIR. A third, control run of the BEFORE build ("cmp_again") shows whether
# a program's output differs from run to run at all (time stamps and the like).
#
# Prints a table: case, program, arguments, file, size before, size after, cmp result; then the
# same for the control run; exit status 0 when every pair is identical.
set -u
BEFORE=${1:?before build folder}
AFTER=${2:?after build folder}
OUT=${OUT:-/tmp}
RUN=${RUN:-/tmp/cmp_run}

# case name | program | arguments (@D@ = the run folder; @IN@ = input model copied into it)
# | input model for the case (relative to the BEFORE side's results), if any
CASES=(
    "make_examples|make_examples|@D@/examples|"
    "block_1|block_model|1 @D@/block.pmxl|"
    "block_4|block_model|4 @D@/block.pmxl|"
    "block_5|block_model|5 @D@/block.pmxl|"
    "block_10|block_model|10 @D@/block.pmxl|"
    "block_40|block_model|40 @D@/block.pmxl|"
    "block_54|block_model|54 @D@/block.pmxl|"
    "block_80|block_model|80 @D@/block.pmxl|"
    "beam|beam_model|@D@/beams.pmxl|"
    "contact|contact_model|@D@/contact.pmxl|"
    "band|band_model|@D@/band.pmxl|"
    "grid|grid_model|@D@/grid.pmxl|"
    "beam_mesh|beam_mesh_model|@D@/beam_mesh.pmxl|"
    "vertex|vertex_model|@D@/vertex.pmxl|"
    "embankment|embankment_model|@D@/embankment.pmxl|"
    "excavation_geometry|excavation_geometry|@D@/excavation_geometry.pmxl|"
    # The mesh text export, fed the same input file on both sides.
    "mx_square_f1|meshexport|@IN@ @D@/mesh.txt --form 1|make_examples/examples/square_mesh.pmxl"
    "mx_square_f2|meshexport|@IN@ @D@/mesh.txt --form 2|make_examples/examples/square_mesh.pmxl"
    "mx_square_f3|meshexport|@IN@ @D@/mesh.txt --form 3|make_examples/examples/square_mesh.pmxl"
    "mx_square_num|meshexport|@IN@ @D@/mesh.txt --form 1 --element-numbers --node-numbers|make_examples/examples/square_mesh.pmxl"
    "mx_square_stored|meshexport|@IN@ @D@/mesh.txt --form 2 --stored|make_examples/examples/square_mesh.pmxl"
    "mx_contact_f1|meshexport|@IN@ @D@/mesh.txt --form 1|contact/contact.pmxl"
    "mx_contact_f2|meshexport|@IN@ @D@/mesh.txt --form 2|contact/contact.pmxl"
    "mx_beam_mesh_f1|meshexport|@IN@ @D@/mesh.txt --form 1|beam_mesh/beam_mesh.pmxl"
    "mx_beam_mesh_f3|meshexport|@IN@ @D@/mesh.txt --form 3|beam_mesh/beam_mesh.pmxl"
    "mx_band_f1|meshexport|@IN@ @D@/mesh.txt --form 1|band/band.pmxl"
    "mx_excavation_s1|meshexport|@IN@ @D@/mesh.txt --step 1|make_examples/examples/excavation.pmxl"
    "mx_excavation_s2|meshexport|@IN@ @D@/mesh.txt --step 2 --form 2|make_examples/examples/excavation.pmxl"
)

run_side() { # side bin
    local side=$1 bin=$2 dest=$OUT/$1
    rm -rf "$dest"
    mkdir -p "$dest"
    for c in "${CASES[@]}"; do
        IFS='|' read -r name prog args input <<<"$c"
        rm -rf "$RUN"
        mkdir -p "$RUN"
        local home
        home=$(mktemp -d /tmp/cmp_home.XXXXXX)
        mkdir -p "$home/tmp"
        if [ -n "$input" ]; then
            cp "$OUT/cmp_before/$input" "$RUN/in.pmxl"
        fi
        local a=${args//@D@/$RUN}
        a=${a//@IN@/$RUN/in.pmxl}
        # shellcheck disable=SC2086
        env -i PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME="$home" \
            XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            XDG_CACHE_HOME="$home/.cache" KX_CONFIG_HOME="$home/.config" \
            KX_DATA_HOME="$home/.local/share" TMPDIR="$home/tmp" TMP="$home/tmp" TEMP="$home/tmp" \
            "$bin/$prog" $a >"$home/stdout" 2>"$home/stderr"
        local rc=$?
        rm -f "$RUN/in.pmxl"
        mkdir -p "$dest/$name"
        (cd "$RUN" && find . -mindepth 1 -maxdepth 1 -exec mv {} "$dest/$name/" \;)
        mkdir -p "$dest/.meta/$name"
        echo "$rc" >"$dest/.meta/$name/rc"
        mv "$home/stdout" "$home/stderr" "$dest/.meta/$name/"
        # Whatever the run left in its settings folder (nothing is expected).
        (cd "$home" && find . -type f | sort) >"$dest/.meta/$name/home_files"
        [ -d "$home/.config" ] && cp -a "$home/.config" "$dest/.meta/$name/home_config"
        rm -rf "$home"
    done
    rm -rf "$RUN"
}

table() { # left right
    local l=$OUT/$1 r=$OUT/$2 bad=0
    printf '%-20s %-19s %-58s %-26s %9s %9s %s\n' case program arguments file size_l size_r cmp
    for c in "${CASES[@]}"; do
        IFS='|' read -r name prog args input <<<"$c"
        local shown=${args//@D@/$RUN}
        shown=${shown//@IN@/<$input>}
        local files
        files=$( (cd "$l/$name" && find . -type f; cd "$r/$name" && find . -type f) | sort -u)
        for m in rc stdout stderr home_files; do
            if ! cmp -s "$l/.meta/$name/$m" "$r/.meta/$name/$m"; then
                echo "  $name: $m differs: $(head -c 300 "$l/.meta/$name/$m" | tr '\n' ' ') || $(head -c 300 "$r/.meta/$name/$m" | tr '\n' ' ')"
                bad=1
            fi
        done
        if ! diff -r "$l/.meta/$name/home_config" "$r/.meta/$name/home_config" >/dev/null 2>&1 &&
            { [ -e "$l/.meta/$name/home_config" ] || [ -e "$r/.meta/$name/home_config" ]; }; then
            echo "  $name: the settings the run left differ"
            bad=1
        fi
        [ "$(cat "$l/.meta/$name/rc")" = 0 ] || echo "  $name: exit status $(cat "$l/.meta/$name/rc"): $(head -c 300 "$l/.meta/$name/stderr")"
        if [ -z "$files" ]; then
            printf '%-20s %-19s %-58s %-26s %9s %9s %s\n' "$name" "$prog" "$shown" "(none)" - - "no file written"
            continue
        fi
        for f in $files; do
            local sl=- sr=- res
            [ -f "$l/$name/$f" ] && sl=$(stat -c %s "$l/$name/$f")
            [ -f "$r/$name/$f" ] && sr=$(stat -c %s "$r/$name/$f")
            if [ "$sl" = - ] || [ "$sr" = - ]; then
                res="MISSING on one side"
                bad=1
            elif res=$(cmp "$l/$name/$f" "$r/$name/$f" 2>&1); then
                res=identical
            else
                bad=1
            fi
            printf '%-20s %-19s %-58s %-26s %9s %9s %s\n' "$name" "$prog" "$shown" "${f#./}" "$sl" "$sr" "$res"
        done
    done
    return $bad
}

run_side cmp_before "$BEFORE/bin"
run_side cmp_after "$AFTER/bin"
run_side cmp_again "$BEFORE/bin"

echo "== before ($BEFORE) against after ($AFTER)"
table cmp_before cmp_after
status=$?
echo
echo "== control: before against a second run of before"
table cmp_before cmp_again
exit $status
