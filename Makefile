# Scrapworks — `make run` plays the game, `make test` runs every test. Both install what is
# missing first (Debian packages, with apt-get when run as root).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GAME       := $(BUILD)/app/scrapworks/scrapworks

# Debian packages the build, the tests and the web check need.
DEBS := cmake g++ make pkgconf doctest-dev libglm-dev libsqlite3-dev libstb-dev fonts-dejavu-core \
        libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglfw3-dev xvfb xauth xdotool imagemagick \
        emscripten node-acorn

# What `make balance` needs beyond the build: Debian's Python and its plotting library.
BALANCE_DEBS    := python3 python3-matplotlib
BALANCE_SEEDS   ?= 1 2 3 4 5 6 7 8
BALANCE_SECONDS ?= 3600
BALANCE_JOBS    ?= $(JOBS)
PYTHON          ?= /usr/bin/python3

.PHONY: all deps build run test test-asan web-check balance clean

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

# The scripted player over several seeds for an hour of game time each; writes docs/balance.md
# and docs/balance.png. Not part of `make test`.
balance: build
	$(MAKE) --no-print-directory deps DEBS="$(BALANCE_DEBS)"
	tools/balance.sh $(GAME) $(PYTHON) $(BALANCE_JOBS) $(BALANCE_SECONDS) $(BALANCE_SEEDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-web
