# make run: set up, build and start Tavro.   make test: set up, build and run every test.
# make bench: build and run the benchmarks.
BUILD := build
JOBS := $(shell nproc)

.PHONY: setup page build run test bench clean

setup:
	scripts/setup

# The page is built first: the program embeds it.
page: setup
	cd web && npm run build

build: page
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tavro

# The test script builds the native tree itself, while the JavaScript suites run.
test: page
	scripts/test

bench: build
	bench/run

clean:
	rm -rf $(BUILD) dist
