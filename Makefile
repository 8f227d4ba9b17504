# Front door: three CMake trees (native tools and tests, the 32-bit release viewer, the 64-bit
# viewer) and the targets a developer needs. `make demo` and `make test` do all set-up themselves.

JOBS      ?= $(shell nproc)
NATIVE    := build/native
WIN32DIR  := build/win32
WIN64DIR  := build/win64
CMAKEFLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60

.PHONY: all setup native win32 win64 build tools test test-native test-win demo bench fuzz clean

all: build

setup:
	@scripts/setup

# Configuring runs every time (it takes a second), so that CMAKEFLAGS given on the command line
# reach a tree that exists already.
native: setup
	cmake -S . -B $(NATIVE) $(CMAKEFLAGS) >/dev/null
	cmake --build $(NATIVE) -j $(JOBS) -- --no-print-directory -s
win32: setup
	cmake -S . -B $(WIN32DIR) $(CMAKEFLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake >/dev/null
	cmake --build $(WIN32DIR) -j $(JOBS) -- --no-print-directory -s
win64: setup
	cmake -S . -B $(WIN64DIR) $(CMAKEFLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake >/dev/null
	cmake --build $(WIN64DIR) -j $(JOBS) -- --no-print-directory -s

build: native win32 win64

# Native tools (album-pack, album-render) into build/bin/.
tools: native
	@mkdir -p build/bin
	@for t in album-pack album-render; do \
	  if [ -x $(NATIVE)/bin/$$t ]; then cp $(NATIVE)/bin/$$t build/bin/; fi; done

test: build tools
	scripts/wine-prefix
	scripts/run-tests $(NATIVE) $(WIN32DIR) $(WIN64DIR)
	scripts/fuzz --test

demo: build tools
	scripts/wine-prefix
	scripts/demo $(WIN32DIR)

bench: setup
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS) --target album-bench
	build/bench/bin/album-bench

fuzz: setup
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
