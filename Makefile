# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# A rebuild of an unchanged file comes from ccache when it is installed; paths are taken relative to the
# checkout, so another clone of the same tree finds the same objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

# The launcher is decided here, after deps may have installed ccache. A build folder already configured
# with the same launcher is left alone: the build step configures again by itself when a CMakeLists.txt
# changes, and a configure run for nothing would cost every `make run` its seconds.
configure: deps
	@launcher=$$(command -v ccache >/dev/null 2>&1 && echo ccache || true); \
	cache=$(BUILD_DIR)/CMakeCache.txt; \
	if [ ! -f "$$cache" ] || { [ ! -f $(BUILD_DIR)/Makefile ] && [ ! -f $(BUILD_DIR)/build.ninja ]; } || \
	   [ "$$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$$cache")" != "$$launcher" ]; then \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=$$launcher >/dev/null; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@bash scripts/test.sh $(BUILD_DIR)

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

fuzz: deps
	@bash scripts/fuzz.sh $${FUZZ_SECONDS:-300}

clean:
	rm -rf $(BUILD_DIR) build-fuzz
