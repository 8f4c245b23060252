# Scrapworks — `make run` plays the game, `make test` runs every test. Both install what is
# missing first (Debian packages, with apt-get when run as root).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GAME       := $(BUILD)/app/scrapworks/scrapworks

# Debian packages the build, the tests and the web check need.
DEBS := cmake g++ make pkgconf doctest-dev libglm-dev libsqlite3-dev libstb-dev fonts-dejavu-core \
        libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglfw3-dev libopenal-dev xvfb xauth xdotool imagemagick \
        emscripten node-acorn

.PHONY: all deps build run test test-asan web-check sound-demo clean

all: build

deps:
	@missing=""; \
	for p in $(DEBS); do \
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

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(GAME) --headless --seconds 5

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory web-check

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSCRAPWORKS_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

web-check: deps
	tools/web-check.sh

# The scripted player's first minute (up to its first race's start) on a fresh save, as heard:
# docs/audio/first-minute.wav.
sound-demo: build
	rm -rf $(BUILD)/sound-demo
	mkdir -p docs/audio
	$(GAME) --headless --bot --seconds 64 --save $(BUILD)/sound-demo/save.db --sound docs/audio/first-minute.wav --sound-rate 11025

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-web
