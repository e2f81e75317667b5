# Two entry points for a fresh Debian 12 or 13 machine: `make run` and `make test`.
BUILD     ?= build
SAN_BUILD ?= build-sanitize
PKG_BUILD ?= build-package
WORK      ?= $(BUILD)/work
JOBS      ?= $(shell nproc)

.PHONY: all deps configure build game run test test-sanitize package test-package test-trixie bench clean

all: build

deps:
	@bash scripts/install-deps.sh

# Optimised, without debug information: that would make the build half as
# long again (`make test-sanitize` builds with it). clang compiles the
# tests' unoptimised code about three times as fast as g++ does; the package
# and the sanitizer build keep Debian's g++, so both compilers see the code.
configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_COMPILER=clang++

# The game, its tools and the tests.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what playing needs: the game and the data maker.
game: configure
	cmake --build $(BUILD) -j $(JOBS) --target erabota erabota-makedata

# Prepares the demo working folder (data files; a sample roster only where no store
# exists yet) and starts the game there.
run: game
	$(BUILD)/bin/erabota-makedata --demo $(WORK)
	cd $(WORK) && exec $(abspath $(BUILD))/bin/erabota

# Eight tests a core at once, the longest first: most of them wait on a
# timer, a child process or an X server rather than compute.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $$(( 8 * $(JOBS) ))

# The benchmark programs (build/bin/bench_*), which print figures.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@[ -f $(SAN_BUILD)/build.ninja ] || cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DERABOTA_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The Debian package for the release this system runs, through debian/
# (debhelper: Debian's g++ and hardening flags, no tests):
# $(PKG_BUILD)/erabota_<version>~deb<release>u1_amd64.deb and its debug symbols.
package: deps
	@bash scripts/install-deps.sh package
	bash scripts/build-package.sh $(PKG_BUILD)

# The package checked by lintian and AppStream, built again elsewhere to the
# same bytes, then installed over a previous version, tested and purged in a
# fresh minimal system of this release (several minutes: it downloads it).
test-package: package
	bash scripts/test-package.sh $(PKG_BUILD)

# `make test` as a new user runs it on a fresh Debian 13 system, made here
# with mmdebstrap from a clean clone of this checkout's HEAD (as root).
test-trixie: deps
	@bash scripts/install-deps.sh package
	bash scripts/test-release.sh trixie

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(PKG_BUILD)
