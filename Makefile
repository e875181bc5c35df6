# Thin wrapper over CMake.  `make` builds, `make test` builds and runs every test
# (the end-to-end cases and the unit tests also under AddressSanitizer and UndefinedBehaviorSanitizer),
# `make demo` assembles the bundled example, `make install PREFIX=...` installs.
# `make fuzz` runs every fuzzing target FUZZ_TIME seconds (clang with libFuzzer) and fails on
# any finding; `make test` ends with a FUZZ_SMOKE-second run of each.
PREFIX ?= /usr/local
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
GEN    := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all build test demo install clean bench fuzz fuzz-build fuzz-smoke

FUZZ_TIME  ?= 180
FUZZ_SMOKE ?= 30
# "yes" when clang can build a libFuzzer target with the sanitizers.
CLANG_OK = $(shell printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' | \
  clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - >/dev/null 2>&1 && echo yes)

all: build

build:
	@[ -f build/CMakeCache.txt ] || cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

build-san/CMakeCache.txt:
	cmake -S . -B build-san $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON

test: build build-san/CMakeCache.txt
	cd build && ctest --output-on-failure -j $(JOBS)
	@ls /usr/lib/*/libretro/bsnes_mercury_*_libretro.so >/dev/null 2>&1 || \
	  echo "NOTE: the emulator tests were SKIPPED: no libretro-bsnes-mercury core is installed"
	cmake --build build-san -j $(JOBS)
	cd build-san && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L "e2e|unit"
	@$(MAKE) --no-print-directory fuzz-smoke

fuzz-build:
	@[ "$(CLANG_OK)" = yes ] || { echo "make fuzz needs clang with libFuzzer (Debian packages clang and libclang-rt-dev)"; exit 1; }
	@[ -f build-fuzz/CMakeCache.txt ] || cmake -S . -B build-fuzz $(GEN) -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DBUILD_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz: build fuzz-build
	fuzz/run.sh build-fuzz $(FUZZ_TIME) $(JOBS)

fuzz-smoke: build
	@if [ "$(CLANG_OK)" != yes ]; then \
	  echo "*** clang with libFuzzer (Debian packages clang and libclang-rt-dev) is not installed:"; \
	  echo "*** the $(FUZZ_SMOKE)-second fuzz smoke run is SKIPPED."; \
	  if [ -n "$${CI:-}" ]; then echo "*** CI is set, and .ci/run installs them: this is a failure."; exit 1; fi; \
	else \
	  $(MAKE) --no-print-directory fuzz-build && fuzz/run.sh build-fuzz $(FUZZ_SMOKE) $(JOBS) smoke; \
	fi

# Times torvax and veldor against 64tass and ca65/ld65 (installed when missing).
bench: build
	sh bench/run.sh build/bin

demo: build
	@./examples/demo.sh build/bin

install: build
	install -d $(DESTDIR)$(PREFIX)/bin
	install -m 755 build/bin/torvax build/bin/torvaxx $(DESTDIR)$(PREFIX)/bin/
	@for p in veldor kobdump mapsym romsum; do [ ! -f build/bin/$$p ] || install -m 755 build/bin/$$p $(DESTDIR)$(PREFIX)/bin/; done
	install -d $(DESTDIR)$(PREFIX)/share/man/man1 $(DESTDIR)$(PREFIX)/share/doc/torvax
	install -m 644 doc/*.1 $(DESTDIR)$(PREFIX)/share/man/man1/
	install -m 644 doc/kelm.doc $(DESTDIR)$(PREFIX)/share/doc/torvax/

clean:
	rm -rf build build-san build-fuzz
