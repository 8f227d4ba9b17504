# Front door: three CMake trees for development and tests (native tools and tests, the 32-bit
# viewer, the 64-bit viewer), two release trees of what ships (small, without debug information,
# with their own checks), and the targets a developer needs. `make demo` and `make test` do all
# set-up themselves.

JOBS      ?= $(shell nproc)
NATIVE    := build/native
WIN32DIR  := build/win32
WIN64DIR  := build/win64
REL32DIR  := build/release32
REL64DIR  := build/release64
CMAKEFLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_SECONDS ?= 60

RELFLAGS  := -DCMAKE_BUILD_TYPE=MinSizeRel -DALBUM_RELEASE=ON
# A tree configured before keeps its toolchain; CMake would warn that the file goes unused.
CONFIGURE := cmake --no-warn-unused-cli

.PHONY: all setup native win32 win64 release build tools test test-native test-win demo bench bench-windows fuzz clean

all: build

setup:
	@scripts/setup

# Configuring runs every time (it takes a second), so that CMAKEFLAGS given on the command line
# reach a tree that exists already.
native: setup
	$(CONFIGURE) -S . -B $(NATIVE) $(CMAKEFLAGS) >/dev/null
	cmake --build $(NATIVE) -j $(JOBS) -- --no-print-directory -s
win32: setup
	$(CONFIGURE) -S . -B $(WIN32DIR) $(CMAKEFLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake >/dev/null
	cmake --build $(WIN32DIR) -j $(JOBS) -- --no-print-directory -s
win64: setup
	$(CONFIGURE) -S . -B $(WIN64DIR) $(CMAKEFLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake >/dev/null
	cmake --build $(WIN64DIR) -j $(JOBS) -- --no-print-directory -s

# AlbumViewer.exe and album-pack.exe as they ship: build/release32/bin/ and build/release64/bin/.
release: setup
	$(CONFIGURE) -S . -B $(REL32DIR) $(RELFLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake >/dev/null
	cmake --build $(REL32DIR) -j $(JOBS) -- --no-print-directory -s
	$(CONFIGURE) -S . -B $(REL64DIR) $(RELFLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64.cmake >/dev/null
	cmake --build $(REL64DIR) -j $(JOBS) -- --no-print-directory -s

build: native win32 win64 release

# Native tools (album-pack, album-render) into build/bin/.
tools: native
	@mkdir -p build/bin
	@for t in album-pack album-render; do \
	  if [ -x $(NATIVE)/bin/$$t ]; then cp $(NATIVE)/bin/$$t build/bin/; fi; done

test: build tools
	scripts/wine-prefix
	scripts/run-tests $(NATIVE) $(WIN32DIR) $(WIN64DIR) $(REL32DIR) $(REL64DIR)
	scripts/fuzz --test

demo: build tools
	scripts/wine-prefix
	scripts/demo $(WIN32DIR)

bench: setup
	$(CONFIGURE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS) --target album-bench
	build/bench/bin/album-bench

# The 32-bit and 64-bit Windows builds of the decoder side by side under Wine, on the inputs
# make bench made (bench/windows).
bench-windows: win32 win64
	scripts/wine-prefix
	bench/windows

fuzz: setup
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
