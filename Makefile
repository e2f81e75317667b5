# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
BUILD     ?= build
SAN_BUILD ?= build-sanitize
WORK      ?= $(BUILD)/work
JOBS      ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Prepares the demo working folder (data files; a sample roster only where no store
# exists yet) and starts the game there.
run: build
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
