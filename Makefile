# SPDX-License-Identifier: MIT
# make            - install what building needs, build the program (build/meridolt)
# make run        - the same, then start the program
# make test       - install what the tests need, build and run every test (also the
#                   clang, sanitizer, no-x87 and fuzz-smoke configurations, and the package)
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
# make test-arm64 - cross-build for 64-bit Arm and test it under emulation (qemu-aarch64)
# WERROR=ON makes every warning an error, in every configuration; CI (where
# CI is set in the environment) builds that way.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
WERROR ?= $(if $(CI),ON,OFF)
CONFIGURE = cmake -S . -DMERIDOLT_WERROR=$(WERROR)
PREFIX ?= /usr/local
# What runs a program built for 64-bit Arm on this machine.
ARM64_EMULATOR = qemu-aarch64 -L /

# The makes that cmake --build starts say nothing of the directories they enter.
MAKEFLAGS += --no-print-directory
.DEFAULT_GOAL := build
.PHONY: deps-build deps-test deps-bench deps-arm64 deps-deb build run install uninstall deb deb-host deb-arm64 \
        dist dist-arm64 \
        test test-main test-clang test-sanitize test-nox87 test-fuzz test-deb test-arm64 bench clean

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
	$(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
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

test: test-main test-clang test-sanitize test-nox87 test-fuzz test-deb test-arm64

# The unit tests also run once in one process, in an order shuffled with the
# seed shown, so that no test leans on what another left behind.
test-main: deps-test
	$(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)
	@seed=$$(( $$(od -An -N2 -tu2 /dev/urandom) + 1 )); echo "unit tests in one process, shuffled with seed $$seed"; \
	  ./build/unit_tests --gtest_shuffle --gtest_random_seed=$$seed --gtest_brief=1 >build/shuffled.log 2>&1 \
	  || { cat build/shuffled.log; exit 1; }; tail -1 build/shuffled.log

# The whole build with the other compiler, and its unit tests.
test-clang: deps-test
	$(CONFIGURE) -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=ON >/dev/null
	cmake --build build-clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS) -L unit

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps-test
	$(CONFIGURE) -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMERIDOLT_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS) --target unit_tests
	cd build-sanitize && ctest --output-on-failure -j $(JOBS) -L unit

# The configuration of a machine without an x87 unit: software arithmetic
# only; and the number display form's portable digit split.
test-nox87: deps-test
	$(CONFIGURE) -B build-nox87 -DCMAKE_BUILD_TYPE=Release -DMERIDOLT_X87=OFF -DMERIDOLT_PORTABLE_DIGITS=ON \
	  -DBUILD_TESTING=ON >/dev/null
	cmake --build build-nox87 -j $(JOBS)
	cd build-nox87 && ctest --output-on-failure -j $(JOBS)

# Each fuzz target, briefly, so that it keeps building and its corpus-free start holds.
FUZZ_RUNS ?= 20000
test-fuzz: deps-test
	$(CONFIGURE) -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DMERIDOLT_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  if "$$f" -runs=$(FUZZ_RUNS) -seed=1 >build-fuzz/last.log 2>&1; then echo "$$f: $(FUZZ_RUNS) inputs, no finding"; \
	  else cat build-fuzz/last.log; exit 1; fi; \
	done

# The package: its files, their paths, its fields, and that its program runs.
test-deb: deb-host
	./scripts/check-deb build-deb/package/*.deb

bench: deps-bench
	$(CONFIGURE) -B build -DCMAKE_BUILD_TYPE=Release -DMERIDOLT_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)
	@for b in build/bench_*; do [ -x "$$b" ] && "$$b"; done

# The 64-bit Arm build (software arithmetic only) under qemu-aarch64: unit and end-to-end tests, and the
# byte-for-byte comparison with the x86 builds.
test-arm64: deb-arm64
	JOBS=$(JOBS) WERROR=$(WERROR) ./scripts/test-arm64
	MERIDOLT_EMULATOR="$(ARM64_EMULATOR)" ./scripts/check-deb build-deb-arm64/package/*.deb

clean:
	rm -rf build build-clang build-sanitize build-nox87 build-fuzz build-deb build-deb-* meridolt_*.deb \
	  build-dist build-dist-* meridolt-*.tar.gz build-arm64 build-arm64-ref-x87 build-arm64-ref-nox87
