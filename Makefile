# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
BUILD     ?= build
SAN_BUILD ?= build-sanitize
WORK      ?= $(BUILD)/work
JOBS      ?= $(shell nproc)

.PHONY: all deps configure build game run test test-sanitize bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Everything: the game, its tools, the tests and the benchmarks.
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

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@[ -f $(SAN_BUILD)/build.ninja ] || cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DERABOTA_SANITIZE=ON
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
