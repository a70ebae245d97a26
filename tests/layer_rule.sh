#!/usr/bin/env bash
# The layer rule, checked on the sources:
#   - no file of a game folder includes a platform library's header (SDL, GL/epoxy, Bullet, ImGui, ENet,
#     curl, ICU, sodium): only src/runtime may;
#   - every folder includes only from itself and the folders it builds on, directly or through others,
#     as the layer table says (the runtime from none); every folder under src/ is in the table.
# Usage: layer_rule.sh SRC_DIR LAYER...   where each LAYER is "folder:used,used" (CMakeLists.txt's table).
# Prints every offending line and exits 1 when there is one.
set -euo pipefail

src="$1"
shift
declare -A uses=()
folders=()
for layer in "$@"; do
  folders+=("${layer%%:*}")
  uses["${layer%%:*}"]="${layer#*:}"
done

# The folders a folder may include from: itself and everything it builds on, followed through the table.
reachable() {
  local -A seen=(["$1"]=1)
  local pending=("$1") folder used
  while ((${#pending[@]})); do
    folder="${pending[0]}"
    pending=("${pending[@]:1}")
    for used in ${uses[$folder]//,/ }; do
      [[ -n "${seen[$used]:-}" ]] || { seen[$used]=1; pending+=("$used"); }
    done
  done
  echo "${!seen[@]}"
}

platform_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|GL/|GLES|KHR/|EGL/|epoxy/|bt[A-Z]|LinearMath/|BulletCollision/|BulletDynamics/|bullet/|imgui|backends/imgui|enet/|curl/|unicode/|sodium)'
project_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)/'

failures=0
fail() {
  echo "layer rule: $*"
  failures=$((failures + 1))
}

for dir in "$src"/*/; do
  folder="$(basename "$dir")"
  if [[ ! -v "uses[$folder]" ]]; then fail "src/$folder is not in the layer table (CMakeLists.txt, VOXARIA_LAYERS)"; fi
done

for folder in "${folders[@]}"; do
  [[ -d "$src/$folder" ]] || continue
  allowed=" $(reachable "$folder") "
  while IFS= read -r -d '' file; do
    line_number=0
    while IFS= read -r line || [[ -n "$line" ]]; do
      line_number=$((line_number + 1))
      [[ "$line" == *include* ]] || continue
      where="${file#"$src/"}:$line_number: $line"
      if [[ "$folder" != runtime && "$line" =~ $platform_header ]]; then
        fail "$where: only src/runtime includes platform library headers"
      elif [[ "$line" =~ $project_include ]]; then
        included="${BASH_REMATCH[1]}"
        if [[ -v "uses[$included]" && "$allowed" != *" $included "* ]]; then
          fail "$where: src/$folder may not include from src/$included"
        fi
      fi
    done <"$file"
  done < <(find "$src/$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inl' \) -print0)
done

if ((failures)); then
  echo "layer rule: $failures offending line(s)"
  exit 1
fi
echo "layer rule: kept"
