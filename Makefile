# Kavora: `make run` starts the program, `make test` builds and runs every
# test, `make dist` packs the zip for Windows users. They install what a
# fresh Debian 12 machine lacks (as root).
.PHONY: all setup build run test dist bench fuzz forms clean

all: build

setup:
	scripts/setup-packages.sh

build: setup
	scripts/build.sh all

run: setup
	scripts/build.sh win32
	scripts/run.sh

test:
	scripts/test-all.sh

# build/dist/kavora-1.2-win32.zip from a Release build.
dist: setup
	scripts/dist.sh

bench: setup
	scripts/bench.sh

fuzz: setup
	scripts/run-fuzz.sh $${KAVORA_FUZZ_SECONDS:-300} build/fuzz

# Draws the glyphs and rebuilds the buttons of forms/*.txt (commit the result).
forms: setup
	scripts/build.sh win32
	cmake --build build/win32 --target regenerate-forms

clean:
	rm -rf build
