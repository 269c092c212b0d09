# Front for the CMake build.
#   make build   build the programs into build/ (build/bin/nx, build/home/*.EXE)
#   make run     build and start the file manager in this terminal
#   make test    build with sanitizers and run every test and a short fuzz run
#   make bench   build and run the benchmarks
#   make install / make uninstall   PREFIX (default /usr/local), DESTDIR for packagers
#   make deb     build the Debian package into build/deb/
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
FUZZ_SECONDS ?= 15
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

PREFIX ?= /usr/local
export PREFIX DESTDIR

.PHONY: build run test bench clean install uninstall deb

build:
	@tools/deps build
	@cmake -S . -B build $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@tools/run build

test:
	@tools/deps test
	@cmake -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DNX_SANITIZE=ON -DNX_TESTS=ON -DNX_FUZZ=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@cd build/test && ctest --output-on-failure -j $(JOBS)
	@tools/fuzz-run build/test $(FUZZ_SECONDS)

bench:
	@tools/deps test
	@cmake -S . -B build/bench $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNX_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@tools/bench-run build/bench

install: build
	@tools/install build install

uninstall:
	@tools/install build uninstall

deb: build
	@tools/deb build build/deb

clean:
	rm -rf build
