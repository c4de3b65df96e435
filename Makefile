# SPDX-License-Identifier: MIT
# make            - install what building needs, build the program (build/meridolt)
# make run        - the same, then start the program
# make check      - the quick tier: build the program and its tests, run the unit and end-to-end
#                   tests with a small share of each sweep (5 %)
# make test       - install what the tests need, build and run every test: the default build, the
#                   clang, sanitizer, no-x87 and fuzz-smoke configurations, the package and the
#                   64-bit Arm build, every sweep whole. Each part prints one line, and its output
#                   only when it fails (kept in build-logs/); the run ends with "N passed, N failed"
# make test-main, test-arm64, test-clang, test-sanitize, test-nox87, test-fuzz, test-deb
#                 - one part of make test, in one line; make part-main ... runs it with all its output
# make bench      - install what the benchmarks need, build and run them
# make deb        - build the Debian package meridolt_<version>_<arch>.deb for this
#                   machine's architecture (also make deb-host)
# make deb-arm64  - the same for 64-bit Arm, cross-built; adds the arm64 architecture
#                   to dpkg first if it is missing, and says so
# make dist       - the release archives meridolt-<version>.tar.gz (the source) and
#                   meridolt-<version>-linux-x86_64.tar.gz (the static program)
# make dist-arm64 - the release archive of the static program for 64-bit Arm
# make install    - install the program and its man page under PREFIX (and DESTDIR)
# make uninstall  - remove what the last install put in place (again: nothing, quietly)
# make clean      - remove the build directories, packages and archives
# make help       - this text
# Options: WERROR=ON makes every warning an error, in every configuration but the Debian
# package's (built with Debian's flags); CI (where CI is set in the environment) builds that way.
# SWEEP=N checks N % of each sweep's sample (1 to 100; make test 100, make check 5).
# FUZZ_RUNS=N inputs for each fuzz target. JOBS=N compiles and tests N at a time in a part,
# PARTS_AT_ONCE=N parts at a time (2). CCACHE= compiles without ccache.
# CMAKE_FLAGS='-DNAME=VALUE ...' adds options to every configuration of every target, the
# package's, the archives' and the Arm build's included; they come last, so that they win.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The scripts that configure builds of their own take it from the environment.
export CMAKE_FLAGS
WERROR ?= $(if $(CI),ON,OFF)
# Compiles go through ccache, where there is one: the configurations of make test compile many
# sources with the same flags, and ccache hands each such object out once compiled. It takes the
# paths under this tree as relative ones and leaves the build directory out of what it compares,
# so that every build directory of the tree finds what the others compiled, and so does another clone's,
# but for the unit tests' batches, which include their sources by their full path.
ifeq ($(origin CCACHE),undefined)
CCACHE := $(shell command -v ccache)
endif
ifneq ($(CCACHE),)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The unit tests' precompiled header: ccache takes it as one more input, which it can only do when told that
# nothing before it defines a macro the header depends on, and that no source uses the time of its compile.
# A precompiled header is always newer than the compile that uses it begins: that must not keep ccache from
# taking its contents as they are.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
# Where it has no object yet, ccache takes the compiler's own list of what a source included (its depend mode)
# rather than run the preprocessor once more to look again, and it keeps objects as they are, not compressed:
# each of the two cost as much as a tenth of a compile that the cache does not have.
export CCACHE_DEPEND := 1
export CCACHE_NOCOMPRESS := 1
# For the configurations that scripts set up.
export CMAKE_CXX_COMPILER_LAUNCHER := $(CCACHE)
endif
# $(call configure,DIRECTORY,BUILD TYPE,OPTIONS): the one configure step of each build directory
# that this file sets up: the warning setting, ccache, the options given, then CMAKE_FLAGS.
configure = cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) -DMERIDOLT_WERROR=$(WERROR) \
  -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) $(3) $(CMAKE_FLAGS) >/dev/null
PREFIX ?= /usr/local
# What runs a program built for 64-bit Arm on this machine.
ARM64_EMULATOR = qemu-aarch64 -L /

# The makes that cmake --build starts say nothing of the directories they enter.
MAKEFLAGS += --no-print-directory
.DEFAULT_GOAL := build
# The parts of make test, in the order they start.
TEST_PARTS = main arm64 clang sanitize nox87 fuzz deb
.PHONY: deps-build deps-test deps-bench deps-arm64 deps-deb build run install uninstall deb deb-host deb-arm64 \
        dist dist-arm64 help check test $(TEST_PARTS:%=test-%) $(TEST_PARTS:%=part-%) bench clean

deps-build:
	@./scripts/install-deps build
deps-test:
	@./scripts/install-deps test
deps-bench:
	@./scripts/install-deps bench
deps-arm64:
	@./scripts/install-deps arm64
deps-deb:
	@./scripts/install-deps deb

build: deps-build
	$(call configure,build,Release)
	cmake --build build -j $(JOBS) --target meridolt

run: build
	@./build/meridolt

install: build
	cmake --install build --prefix $(PREFIX)

# Needs no build: in a tree that installed nothing it says so.
uninstall:
	@cmake -DMANIFEST=$(CURDIR)/build/install_manifest.txt -P cmake/uninstall.cmake

# The Debian package, built by dpkg-buildpackage after debian/ in a copy of
# the tree under build-deb/ (build-deb-arm64/), and copied to the top of the
# tree. Only deb-arm64 asks for the foreign architecture's libraries.
deb: deb-host
deb-host: deps-deb
	@JOBS=$(JOBS) ./scripts/build-deb
deb-arm64:
	@./scripts/install-deps deb arm64
	@JOBS=$(JOBS) ./scripts/build-deb arm64

# The release archives, from a static build of their own in build-dist/
# (build-dist-arm64/), checked once written.
dist: deps-build
	@JOBS=$(JOBS) WERROR=$(WERROR) ./scripts/build-dist
dist-arm64: deps-arm64
	@JOBS=$(JOBS) WERROR=$(WERROR) ./scripts/build-dist arm64

# Parts of the test run, each in one line (scripts/test-part); a part's ctest leaves a report for
# that line. make test runs PARTS_AT_ONCE parts at a time: while one part's terminal tests wait
# on the program, another's compiles use the processors. The ones that share the most compiled
# objects with the default build come after it.
PART = ./scripts/test-part
PARTS_AT_ONCE ?= 2
CTEST = ctest --output-on-failure -j $(JOBS) $(if $(MERIDOLT_RESULTS),--output-junit $(MERIDOLT_RESULTS)/ctest.xml)
# The share of each sweep's sample that the unit tests check, in percent.
SWEEP_CHECK := $(if $(filter command line environment,$(origin SWEEP)),$(SWEEP),5)
SWEEP ?= 100

test: deps-test
	@$(PART) --sum --at-once $(PARTS_AT_ONCE) $(foreach p,$(TEST_PARTS),$(p)='$(MAKE) part-$(p)')

# The default build's unit and end-to-end tests with a small share of each sweep: the tier for
# the edit loop.
check: deps-test
	@$(PART) --sum check='$(MAKE) part-main SWEEP=$(SWEEP_CHECK)'

$(TEST_PARTS:%=test-%): test-%: deps-test
	@$(PART) $*='$(MAKE) part-$*'

# The default build and all its tests: unit, end-to-end, the sources, and the unit tests once
# more in one process, in an order shuffled anew each run.
part-main:
	$(call configure,build,Release,-DBUILD_TESTING=ON)
	cmake --build build -j $(JOBS)
	cd build && MERIDOLT_SWEEP=$(SWEEP) $(CTEST)

# The whole build with the other compiler, and its unit tests.
part-clang:
	$(call configure,build-clang,Release,-DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON)
	cmake --build build-clang -j $(JOBS)
	cd build-clang && MERIDOLT_SWEEP=$(SWEEP) $(CTEST) -L unit

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer. A report names the functions and lines
# it passed through, which is what -g1 keeps: the debugger's view of variables would cost a quarter of the compile.
part-sanitize:
	$(call configure,build-sanitize,Debug,-DMERIDOLT_SANITIZE=ON -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1)
	cmake --build build-sanitize -j $(JOBS) --target unit_tests
	cd build-sanitize && MERIDOLT_SWEEP=$(SWEEP) $(CTEST) -L unit

# The configuration of a machine without an x87 unit: software arithmetic
# only; and the number display form's portable digit split. The checks of
# the sources are the default build's.
part-nox87:
	$(call configure,build-nox87,Release,-DMERIDOLT_X87=OFF -DMERIDOLT_PORTABLE_DIGITS=ON -DBUILD_TESTING=ON)
	cmake --build build-nox87 -j $(JOBS)
	cd build-nox87 && MERIDOLT_SWEEP=$(SWEEP) $(CTEST) -LE source

# Each fuzz target, briefly, so that it keeps building and its corpus-free start holds.
FUZZ_RUNS ?= 20000
part-fuzz:
	$(call configure,build-fuzz,RelWithDebInfo,-DCMAKE_CXX_COMPILER=clang++ -DMERIDOLT_FUZZ=ON \
	  -DMERIDOLT_FUZZ_RUNS=$(FUZZ_RUNS))
	cmake --build build-fuzz -j $(JOBS)
	cd build-fuzz && $(CTEST) -L fuzz

# The package: its files, their paths, its fields, and that its program runs.
part-deb: deb-host
	./scripts/check-deb build-deb/package/*.deb

# The 64-bit Arm build (software arithmetic only) under qemu-aarch64: unit and end-to-end tests, and the
# byte-for-byte comparison with the x86 builds; and its package.
part-arm64: deb-arm64
	JOBS=$(JOBS) WERROR=$(WERROR) MERIDOLT_SWEEP=$(SWEEP) ./scripts/test-arm64
	MERIDOLT_EMULATOR="$(ARM64_EMULATOR)" ./scripts/check-deb build-deb-arm64/package/*.deb

help:
	@sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' $(firstword $(MAKEFILE_LIST))

bench: deps-bench
	$(call configure,build,Release,-DMERIDOLT_BENCH=ON)
	cmake --build build -j $(JOBS)
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build-logs build build-clang build-sanitize build-nox87 build-fuzz build-deb build-deb-* meridolt_*.deb \
	  build-dist build-dist-* meridolt-*.tar.gz build-arm64 build-arm64-ref-x87 build-arm64-ref-nox87
