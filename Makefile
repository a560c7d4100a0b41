# make test:     set up, configure, build and run every test; a compiler
#                warning is an error here (VAMO_WERROR=ON), in no other target.
# make run:      set up, build, then run the main job.
# make bench:    set up with the benchmarks' peers, build the benchmarks
#                (left out of the default build) and run them;
#                BENCH_ARGS=... goes to every benchmark program.
# make install:  build, then install the plug-in into the current user's
#                GIMP 2.10 profile (GIMP2_DIRECTORY when set), or under
#                DESTDIR/PREFIX for packagers; make uninstall removes exactly
#                what the install put there.
# make sanitize: every test built with the address and undefined-behaviour
#                sanitizers, and the threaded tests with the thread
#                sanitizer, each in a build folder of its own.
BUILD ?= build
JOBS  ?= $(shell nproc)
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# Test programs that start threads (parallel, shared variables and command
# tables, abort flags, concurrent readers, the picker's shared 3D pose, the
# window's filter runs and progress polling), and the tool their end-to-end
# cases run.
TSAN_TESTS ?= test_custom test_interp test_cmdlib test_core test_io test_draw test_processor \
  test_picker test_windowcmd test_mainwindow_runs test_panels

# ccache, when installed, keeps the compiled objects between builds.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER = $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The test programs compile with a precompiled header, which ccache caches
# only when told that the header's macros and time stamps may be trusted.
export CCACHE_SLOPPINESS = pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: setup configure build test run bench clean sanitize sanitize-address sanitize-thread install uninstall

setup:
	sh scripts/setup.sh

# Compiler warnings fail the CI build (make test) only: a user's install,
# run or benchmark build on another compiler version never stops on one.
WERROR ?= OFF
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAMO_WERROR=$(WERROR) $(LAUNCHER)

configure: setup
	$(CONFIGURE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: WERROR = ON
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

run: build
	sh scripts/run.sh $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" PREFIX="$(PREFIX)" sh scripts/install.sh install $(BUILD)

uninstall:
	DESTDIR="$(DESTDIR)" PREFIX="$(PREFIX)" sh scripts/install.sh uninstall $(BUILD)

# The converter comparisons among them also run vamo-run.
bench:
	sh scripts/setup.sh bench
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks vamo-run
	BENCH_ARGS="$(BENCH_ARGS)" sh bench/run_all.sh $(BUILD)

sanitize: sanitize-address sanitize-thread

# A sanitizer report ends the program with an exit code of its own (66
# address and leak, 67 undefined behaviour, 68 thread), never the 1 of an
# interpreter error that a test may expect; the tests' child runner also
# fails a test whose child printed a report.
SANITIZER_ENV = VAMO_TEST_TIME_SCALE=4 ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=66 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:exitcode=66 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=67

sanitize-address: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAMO_SANITIZE=ON $(LAUNCHER)
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 1800

sanitize-thread: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVAMO_TSAN=ON $(LAUNCHER)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target vamo-run $(TSAN_TESTS)
	set -e; for t in $(TSAN_TESTS); do \
	  echo "== $$t (thread sanitizer)"; \
	  VAMO_TEST_TIME_SCALE=4 TSAN_OPTIONS=halt_on_error=1:exitcode=68:second_deadlock_stack=1:suppressions=$(CURDIR)/scripts/tsan-suppressions.txt \
	    $$(find $(TSAN_BUILD)/tests -type f -name $$t -perm -u+x | head -n 1) --gtest_brief=1; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
