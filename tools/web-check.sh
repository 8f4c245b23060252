#!/usr/bin/env bash
# Compiles every portable engine and game source with the web toolchain, so a break in the
# browser build shows up at once. Desktop-only files (desktop_*.cpp) are left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-web"
mkdir -p "$out/include"
# Only the header-only libraries the portable code may use: never the whole of /usr/include,
# which would pull the desktop C library into the web build.
for lib in glm doctest nlohmann stb; do
  if [ -d "/usr/include/$lib" ] && [ ! -e "$out/include/$lib" ]; then ln -s "/usr/include/$lib" "$out/include/$lib"; fi
done
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cd "$root"
mapfile -t sources < <(find engine game -name '*.cpp' ! -name 'desktop_*' 2>/dev/null | sort)
echo "web-check: ${#sources[@]} sources with $(em++ --version | head -n 1)"
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} \
  em++ -std=c++20 -I"$root" -isystem "$out/include" -Wall -Wextra -Werror -fsyntax-only {}
echo "web-check: ok"
