# Set-up, build and test entry points. Everything comes from Debian packages.
SHELL := /bin/bash
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libfluidsynth-dev \
            fluid-soundfont-gm librtmidi-dev libfreetype-dev lilypond-fonts \
            fonts-noto-cjk fonts-arphic-ukai libgtest-dev googletest libbenchmark-dev \
            qt6-translations-l10n clang libclang-rt-14-dev lld \
            python3-mido midicsv fluidsynth poppler-utils valgrind
JOBS ?= $(shell nproc)
BUILD ?= build
# The sanitizer build serves both the sanitizer test run and the fuzz targets.
ASAN_BUILD ?= build-asan
# Seconds of fuzzing for each share of a target (fuzz/targets gives the shares).
FUZZ_TIME ?= 20
# When set, the fuzz targets divide this many seconds by their shares instead (CI).
FUZZ_TOTAL ?=
# Seconds a new input may run before it counts as a hang (fuzz/run raises it
# to well above the slowest kept input).
FUZZ_TIMEOUT ?= 2
# Killed saves of the crash-safety test that make fuzz runs.
KILL_TRIALS ?= 100
# Pages made as a user makes them (seeded), audited on the window and on
# paper, that make fuzz runs beyond the few of make test; and the first seed.
PAGE_SEEDS ?= 48
PAGE_SEED_FIRST ?= 1000

.PHONY: deps build run test asan-config test-asan bench fuzz clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The editor alone; the tests and benchmarks are built by test and bench.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tonvale
	./$(BUILD)/tonvale $(ARGS)

# The test programs alone (the editor is built by build and run) and every
# test.
test: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target test_programs
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The sanitizer build: clang (g++ where there is none) with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage counters, so that the
# same objects serve the tests (test-asan) and the fuzz targets (fuzz).
asan-config: deps
	@cxx=$$(command -v clang++ || command -v g++); \
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=$$cxx -DCMAKE_BUILD_TYPE=None \
	  -DTONVALE_SANITIZE=ON -DTONVALE_FUZZ=ON -DTONVALE_BENCH=OFF

# The same tests under the sanitizers.
test-asan: asan-config
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_programs
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Every fuzz target of fuzz/targets for its share of the time (FUZZ_TIME
# seconds a share, or all of them in FUZZ_TOTAL seconds), in the sanitizer
# build: with libFuzzer when clang is there, else the mutation loop; as many
# targets at once (JOBS), each for its own share. Then the crash-safety test
# with KILL_TRIALS killed saves of each kind, its tests shared out among JOBS
# processes side by side (each has a home folder of its own). Then
# PAGE_SEEDS generated pages from PAGE_SEED_FIRST on, shared out the same way.
fuzz: asan-config
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzz_targets test_save_kill test_app
	FUZZ_TIMEOUT=$(FUZZ_TIMEOUT) FUZZ_PARALLEL=$(JOBS) fuzz/run $(ASAN_BUILD) $(FUZZ_TIME) $(FUZZ_TOTAL)
	@pids=(); for shard in $$(seq 0 $$(( $(JOBS) - 1 ))); do \
	  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 TONVALE_KILL_TRIALS=$(KILL_TRIALS) \
	  GTEST_TOTAL_SHARDS=$(JOBS) GTEST_SHARD_INDEX=$$shard $(ASAN_BUILD)/test_save_kill --gtest_brief=1 & \
	  pids+=($$!); \
	done; status=0; for pid in "$${pids[@]}"; do wait $$pid || status=1; done; exit $$status
	@[ $(PAGE_SEEDS) -gt 0 ] || exit 0; each=$$(( ($(PAGE_SEEDS) + $(JOBS) - 1) / $(JOBS) )); pids=(); \
	for shard in $$(seq 0 $$(( $(JOBS) - 1 ))); do \
	  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 TONVALE_PAGE_SEEDS=$$each \
	  TONVALE_PAGE_SEED_FIRST=$$(( $(PAGE_SEED_FIRST) + shard * each )) \
	  $(ASAN_BUILD)/test_app --gtest_brief=1 --gtest_filter=GeneratedPagesTest.* & \
	  pids+=($$!); \
	done; status=0; for pid in "$${pids[@]}"; do wait $$pid || status=1; done; exit $$status

# Every benchmark program in turn; none waits for anyone. Where valgrind is
# installed the drawing benchmarks also count instructions per call.
bench: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
