#!/usr/bin/env bash
# web-page.sh PAGE_DIR ICON_TOOL — puts the web page together around the game's .js and .wasm
# (already in PAGE_DIR): the page, the manifest, the icons drawn by ICON_TOOL, and the service
# worker. The page and the worker are stamped with one version made from every file, so each
# different build gets a cache of its own, and the page with the sizes of its downloads (its
# progress bar counts what arrives against them, whatever the server's encoding). Every text
# file and the wasm are precompressed beside themselves (NAME.br, NAME.gz) for servers that send
# them (tools/web-serve.py). Prints what a player downloads: raw, gzip and brotli.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
page=$1 icon=$2
src="$root/app/scrapworks/web"
for f in scrapworks.js scrapworks.wasm; do
  [ -s "$page/$f" ] || { echo "web-page: $page/$f is missing (build the web game first)" >&2; exit 1; }
done
cp "$src/manifest.webmanifest" "$page/"
"$icon" "$page/icon-192.png" 192
"$icon" "$page/icon-512.png" 512
version=$(cat "$page/scrapworks.js" "$page/scrapworks.wasm" "$page/manifest.webmanifest" "$page/icon-192.png" \
  "$page/icon-512.png" "$src/index.html" "$src/sw.js" | sha256sum | cut -c1-16)
wasm_bytes=$(stat -c %s "$page/scrapworks.wasm")
sed -e "s/@VERSION@/$version/" -e "s/@WASM_BYTES@/$wasm_bytes/" "$src/index.html" >"$page/index.html"
sed "s/@VERSION@/$version/" "$src/sw.js" >"$page/sw.js"

compressed=(index.html scrapworks.js scrapworks.wasm manifest.webmanifest sw.js)
for f in "${compressed[@]}"; do
  gzip -9 -n -c "$page/$f" >"$page/$f.gz"
  brotli -q 11 -f -o "$page/$f.br" "$page/$f"
done

# The first visit: the page, its code and the manifest (the icons only come when installing, the
# worker after the game has started).
files=(index.html scrapworks.js scrapworks.wasm manifest.webmanifest sw.js icon-192.png icon-512.png)
echo "web page in $page (version $version):"
total_raw=0 total_gzip=0 total_br=0
for f in "${files[@]}"; do
  raw=$(stat -c %s "$page/$f")
  if [ -f "$page/$f.gz" ]; then gz=$(stat -c %s "$page/$f.gz") br=$(stat -c %s "$page/$f.br"); else gz=$raw br=$raw; fi
  total_raw=$((total_raw + raw)) total_gzip=$((total_gzip + gz)) total_br=$((total_br + br))
  printf '  %-22s %9d bytes  %8d gzip  %8d brotli\n' "$f" "$raw" "$gz" "$br"
done
printf '  %-22s %9d bytes  %8d gzip  %8d brotli\n' "all" "$total_raw" "$total_gzip" "$total_br"
