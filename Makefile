# Scrapworks — `make run` plays the game, `make test` runs every test. Both install what is
# missing first (Debian packages, with apt-get when run as root).
BUILD      ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
WEB_BUILD  ?= build-web
JOBS       ?= $(shell nproc)
GAME       := $(BUILD)/app/scrapworks/scrapworks
HOST       ?= 127.0.0.1
PORT       ?= 8080

# Debian packages the build, the tests and the web build need (python3-fonttools cuts the web
# build's font down; brotli precompresses the page; chromium runs the browser test;
# clang is CI's second compiler and clang-format checks the sources' layout).
DEBS := cmake g++ make pkgconf doctest-dev libglm-dev libsqlite3-dev libstb-dev fonts-dejavu-core \
        libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglfw3-dev libopenal-dev xvfb xauth xdotool imagemagick \
        emscripten node-acorn python3-fonttools brotli chromium \
        clang clang-format

# Debian packages only `make bench` needs (tweeny: the tween library it measures ours against;
# valgrind: callgrind counts a frame's instructions; librecast-dev: the navigation library the
# path query is measured against).
BENCH_DEBS := libtweeny-dev valgrind librecast-dev

# What `make balance` needs beyond the build: Debian's Python and its plotting library.
BALANCE_DEBS    := python3 python3-matplotlib
BALANCE_SEEDS   ?= 1 2 3 4 5 6 7 8
BALANCE_SECONDS ?= 3600
BALANCE_JOBS    ?= $(JOBS)
PYTHON          ?= /usr/bin/python3

export NODE_PATH ?= /usr/share/nodejs


.PHONY: test-clang format-check format screenshots
.PHONY: all deps bench-deps build run test test-asan web web-check web-serve web-test web-bench balance bench sound-demo clean

all: build

# Installs the packages of $(1) that are missing (with apt-get when run as root).
define install_debs
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_debs,$(DEBS))

bench-deps: deps
	$(call install_debs,$(BENCH_DEBS))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

# The window when there is a display; otherwise five seconds headless and a screenshot.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(GAME); \
	else \
	  $(GAME) --headless --seconds 5 --screenshot "$(CURDIR)/scrapworks.png"; \
	fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory web-test

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSCRAPWORKS_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# The whole build and suite compiled by clang instead of g++ (into $(CLANG_BUILD)/), warnings as
# errors: a second compiler catches what one misses. CI runs it after `make test`.
test-clang: deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-Werror
	cmake --build $(CLANG_BUILD) -j$(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j$(JOBS)

# The C++ sources' layout (.clang-format): `make format-check` fails on a file that differs,
# `make format` formats them all (tools/check-format.sh says which files).
format-check: deps
	tools/check-format.sh
format: deps
	tools/check-format.sh --apply

# The game for the browser: a static page in $(WEB_BUILD)/ (docs/web.md). The icons are drawn
# and the text atlas baked by desktop tools, so the desktop build comes along.
web: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target scrapworks-icon scrapworks-font-bake
	emcmake cmake -S . -B $(WEB_BUILD)/cmake -DCMAKE_BUILD_TYPE=Release -DSCRAPWORKS_WEB_PAGE_DIR=$(CURDIR)/$(WEB_BUILD) \
	  -DSCRAPWORKS_FONT_BAKER=$(CURDIR)/$(BUILD)/app/fontbake/scrapworks-font-bake >/dev/null
	cmake --build $(WEB_BUILD)/cmake -j$(JOBS)
	tools/web-page.sh $(WEB_BUILD) $(BUILD)/app/icon/scrapworks-icon

# Compiling and linking the whole web game is the check that the portable code stays portable.
web-check: web

# http://127.0.0.1:8080/ by default; `make web-serve HOST=0.0.0.0` lets a phone on the network in.
web-serve: web
	/usr/bin/python3 tools/web-serve.py $(WEB_BUILD) --host $(HOST) --port $(PORT)

# The page in a real browser at a phone's size, played by touch (tests/web/). It leaves a
# screenshot in $(WEB_BUILD)/screenshots/, or where SCREENSHOT= says.
web-test: web
	tools/npm-install.sh tests/web
	SCRAPWORKS_WEB_SCREENSHOT=$(SCREENSHOT) node tests/web/browser-test.mjs $(WEB_BUILD) $(GAME)
	node tests/web/edges-test.mjs $(WEB_BUILD)

# The page's start and frame under Chromium's CPU throttling and network emulation
# (tests/web/web-bench.mjs; figures in docs/web.md). Not part of `make test`.
web-bench: web
	tools/npm-install.sh tests/web
	node tests/web/web-bench.mjs $(WEB_BUILD)

# The scripted player's first minute (up to its first race's start) on a fresh save, as heard:
# docs/audio/first-minute.wav, mono at 8 kHz to keep the committed copy small. Run by hand when
# the sound changes enough to be worth a new copy; no test writes it.
sound-demo: build
	rm -rf $(BUILD)/sound-demo
	mkdir -p docs/audio
	$(GAME) --headless --bot --seconds 68 --save $(BUILD)/sound-demo/save.db --sound docs/audio/first-minute.wav --sound-rate 8000

# The docs' pictures (docs/screenshots/): rendered at a phone's size, kept at half size. Run by
# hand when the look changes; no test writes them.
screenshots: build
	tools/cue-screenshots.sh
	tools/hud-screenshots.sh

# The scripted player over several seeds for an hour of game time each; writes docs/balance.md
# and docs/balance.png. Not part of `make test`.
balance: build
	$(MAKE) --no-print-directory deps DEBS="$(BALANCE_DEBS)"
	tools/balance.sh $(GAME) $(PYTHON) $(BALANCE_JOBS) $(BALANCE_SECONDS) $(BALANCE_SEEDS)

# Release build in build-bench, every benchmark, one table, docs/performance.md. Not part of test.
bench: bench-deps
	JOBS=$(JOBS) tools/bench.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-web build-bench
