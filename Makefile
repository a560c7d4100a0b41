# make test: set up, configure, build and run every test.
# make run:  set up, build, then run the main job.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: setup configure build test run clean

setup:
	sh scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

run: build
	sh scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
