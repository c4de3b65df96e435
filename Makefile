# make run  - install what is missing, build, start the program
# make test - install what is missing, build and run every test (also the
#             sanitizer, no-x87 and fuzz-smoke configurations)
# make test-arm64 - cross-build for 64-bit Arm and test it under emulation
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps build run test test-main test-sanitize test-nox87 test-fuzz test-arm64 bench clean

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

run: build
	@./build/meridolt

test: test-main test-sanitize test-nox87 test-fuzz

test-main: build
	cd build && ctest --output-on-failure -j $(JOBS)

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMERIDOLT_SANITIZE=ON -DMERIDOLT_BENCH=OFF >/dev/null
	cmake --build build-sanitize -j $(JOBS) --target unit_tests
	cd build-sanitize && ctest --output-on-failure -j $(JOBS) -L unit

# The configuration of a machine without an x87 unit: software arithmetic only.
test-nox87: deps
	cmake -S . -B build-nox87 -DCMAKE_BUILD_TYPE=Release -DMERIDOLT_X87=OFF -DMERIDOLT_BENCH=OFF >/dev/null
	cmake --build build-nox87 -j $(JOBS)
	cd build-nox87 && ctest --output-on-failure -j $(JOBS)

# Each fuzz target, briefly, so that it keeps building and its corpus-free start holds.
FUZZ_RUNS ?= 20000
test-fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DMERIDOLT_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  if "$$f" -runs=$(FUZZ_RUNS) -seed=1 >build-fuzz/last.log 2>&1; then echo "$$f: $(FUZZ_RUNS) inputs, no finding"; \
	  else cat build-fuzz/last.log; exit 1; fi; \
	done

# The 64-bit Arm build (software arithmetic only) under qemu-aarch64: unit and end-to-end tests, and the
# byte-for-byte comparison with the x86 builds.
test-arm64:
	JOBS=$(JOBS) ./scripts/test-arm64

bench: build
	@for b in build/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build build-sanitize build-nox87 build-fuzz build-arm64 build-arm64-ref-x87 build-arm64-ref-nox87
