#!/usr/bin/env bash
# Builds the programs of the main job and runs it on the bundled example model: the example
# models are generated, the one-step meshed example is shown, it and the two-step excavation
# example are solved by the Solver program the way a controller runs it, and the solver's console
# output and a summary of the results are printed.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/ensure-packages.sh
kx_ensure_packages
kx_configure_release >/dev/null
# Only the programs the job runs; ./test.sh builds the rest (tests included) in the same folder.
programs=(make_examples pmxldump kxstg Solver rstdump Runvik postdump excavation_geometry pre Post)
cmake --build build/release -j "$(nproc)" --target "${programs[@]}"

bin=build/release/bin
examples=build/release/examples
model=$examples/square_mesh.pmxl
base='~KX00001'

echo
echo "== Example models ($examples)"
"$bin/make_examples" "$examples"
ls -l "$examples"

echo
echo "== The one-step example: $model"
"$bin/pmxldump" "$model"

# The solver works on copies of the model's solver input in a private work folder, as the
# controllers prepare it; the folder goes when the job ends, whatever happens.
work=$(mktemp -d "${TMPDIR:-/tmp}/kx-run.XXXXXXXX")
trap 'rm -rf -- "$work"' EXIT

solve() {
    local model=$1 folder=$work/$(basename "$1" .pmxl)
    mkdir -p "$folder"
    "$bin/kxstg" cat "$model" Quiva.DAT >"$folder/$base.DAT"
    "$bin/kxstg" cat "$model" Quiva.MSH >"$folder/$base.MSH"
    echo
    echo "== Solver console for $(basename "$model") (run without a controller: window handle 0)"
    local status=0
    "$bin/Solver" Q2S "$base" 0 "$folder/" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "run.sh: the solver ended with status $status" >&2
        exit "$status"
    fi
    echo
    echo "== Results of $(basename "$model")"
    "$bin/rstdump" "$folder/$base.RST" "$folder/$base.MSH"
}

solve "$model"
# Two construction steps: the ground settles under its weight, then the upper layer is
# excavated with 40 % of its stresses released.
solve "$examples/excavation.pmxl"

# The analysis stored back into the example as the solver driver does it (it runs without a
# display too), so that the post-processor can show it.
echo
echo "== The solver driver stores the results into $examples/excavation.pmxl"
QT_QPA_PLATFORM=offscreen "$bin/Runvik" "$examples/excavation.pmxl" 2>/dev/null
echo "   done: $("$bin/postdump" "$examples/excavation.pmxl" | head -n 1)"

# The excavation's ground as regions without a mesh: in the pre-processor the user sets the
# division counts, generates and confirms the mesh and analyses it, and the results open in the
# post-processor. The windows need a display; without one the commands are printed instead.
geometry=$examples/excavation_geometry.pmxl
"$bin/excavation_geometry" "$geometry"
echo
if [ -n "${DISPLAY:-}" ]; then
    echo "== The pre-processor: $bin/pre $geometry"
    echo "   (作成→調整, 作成→生成→決定, 作成→確認, 解析→解析開始; close its window to end)"
    "$bin/pre" "$geometry"
    echo "== The post-processor on the solved example: $bin/Post $examples/excavation.pmxl (close its window to end)"
    "$bin/Post" "$examples/excavation.pmxl"
else
    echo "== The pre-processor and the post-processor need a display. Start them with:"
    echo "   $bin/pre $geometry"
    echo "   $bin/Post $examples/excavation.pmxl"
    echo "   (without a display: xvfb-run -a -s \"-screen 0 1600x1000x24\" $bin/Post ...)"
fi
