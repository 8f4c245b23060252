#!/usr/bin/env bash
# npm-install.sh DIR — installs DIR's npm packages into DIR/node_modules, exactly as its lock file
# says (npm ci), unless they are there already. Uses the npm that comes with Node where there is
# one (NodeSource's node ships it inside), else Debian's npm package.
set -euo pipefail
dir=$1
[ -f "$dir/package-lock.json" ] || { echo "npm-install: $dir/package-lock.json is missing" >&2; exit 1; }
stamp="$dir/node_modules/.installed-from-lock"
if [ -f "$stamp" ] && cmp -s "$stamp" "$dir/package-lock.json"; then exit 0; fi

if command -v npm >/dev/null 2>&1; then
  npm=(npm)
elif [ -f /usr/lib/node_modules/npm/bin/npm-cli.js ]; then
  npm=(node /usr/lib/node_modules/npm/bin/npm-cli.js)
elif [ "$(id -u)" = 0 ]; then
  echo "Installing: npm"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  npm=(npm)
else
  echo "npm is missing. Run: sudo apt-get install -y npm" >&2
  exit 1
fi
# No browser download: the test drives Debian's chromium.
(cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 "${npm[@]}" ci --no-audit --no-fund --loglevel=error)
cp "$dir/package-lock.json" "$stamp"
