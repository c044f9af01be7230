# Short commands around CMake; see README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local
PROGRAMS   := molvar molvar-convert molvar-live

.PHONY: all deps build build-asan build-tsan configure programs run install screenshots test test-release test-asan test-tsan bench fuzz fuzz-regress clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DMOLVAR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

build-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLVAR_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target molvar_tests molvar-convert

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null

# The programs alone, without the test suite.
programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# The window; without a display, the converter demo.
run: programs
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  exec $(BUILD)/molvar; \
	else \
	  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the converter demo instead."; \
	  scripts/run-demo.sh $(BUILD); \
	fi

install: programs
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Pictures of the windows for the README, drawn on a virtual X display.
screenshots: programs
	@xvfb-run -a $(BUILD)/molvar --screenshot docs/screenshots

test-release: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The readers and writers that work on two threads, under ThreadSanitizer (the build has only
# their tests).
test-tsan: build-tsan
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets (clang): FUZZ_SECONDS per target, or the corpus replay and FUZZ_SHORT_SECONDS each.
fuzz: deps
	@FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) scripts/fuzz.sh run

fuzz-regress: deps
	@FUZZ_BUILD=$(FUZZ_BUILD) JOBS=$(JOBS) scripts/fuzz.sh regress

test: test-release test-asan test-tsan fuzz-regress

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
