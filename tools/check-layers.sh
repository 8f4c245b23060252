#!/usr/bin/env bash
# Keeps the includes pointing down (docs/ARCHITECTURE.md, "Who may include whom"):
#   - engine/ names nothing of game/ or app/;
#   - inside game/, a subsystem includes only its own folder and the ones below it, in this order:
#     shell < scrapyard < garage < economy < tracks < player < content;
#   - no platform #if outside the desktop_* / web_* files.
# Prints every offending line and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(shell scrapyard garage economy tracks player content)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

failed=0
fail() {
    echo "check-layers: $1" >&2
    failed=1
}

sources() { find "$@" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort; }

# engine/ knows no game.
while IFS= read -r hit; do
    fail "engine includes a game or app header: $hit"
done < <(sources engine | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(game|app)/' || true)

# game/: no include runs from a lower subsystem to a higher one.
for from in "${layers[@]}"; do
    [ -d "game/$from" ] || continue
    while IFS= read -r hit; do
        to=$(sed -E 's|.*#[[:space:]]*include[[:space:]]*"game/([a-z]+)/.*|\1|' <<<"$hit")
        if [ -z "${rank[$to]+set}" ]; then
            fail "include of an unknown game folder: $hit"
        elif [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
            fail "game/$from includes the higher game/$to: $hit"
        fi
    done < <(sources "game/$from" | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' || true)
done
for dir in game/*/; do
    name=$(basename "$dir")
    [ -n "${rank[$name]+set}" ] || fail "game/$name is not in the layer list of tools/check-layers.sh"
done

# Platform #if only in the twin files.
platform='__EMSCRIPTEN__|EMSCRIPTEN|_WIN32|_WIN64|__APPLE__|__ANDROID__|__linux__|__unix__|TARGET_OS_'
while IFS= read -r file; do
    case "$(basename "$file")" in desktop_* | web_*) continue ;; esac
    while IFS= read -r hit; do
        fail "platform #if outside a desktop_/web_ file: $file:$hit"
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif|elifdef|elifndef)\b.*($platform)" "$file" || true)
done < <(sources engine game app tests bench)

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "check-layers: includes point down; no platform #if outside desktop_/web_ files"
