# Entry points. `make run` sets up, builds and runs Motavo; `make test` sets up,
# builds and runs every test. Both work on a fresh machine.
TOP := $(abspath .)
CONFIGURE = cmake -S $(TOP) -G Ninja -Wno-dev

.PHONY: setup win32 win64 service test load-test fuzz run clean

setup:
	bash tools/setup.sh

win64: setup
	$(CONFIGURE) -B build/win64 -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/toolchain-win64.cmake >/dev/null
	cmake --build build/win64

# The maker's service, native; the Windows tests and the local run talk to it.
service: setup
	cmake -S $(TOP)/service -B build/service -G Ninja -Wno-dev >/dev/null
	cmake --build build/service

# The release a user installs; the tests run the 64-bit build.
win32: setup
	$(CONFIGURE) -B build/win32 -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/toolchain-win32.cmake -DMOTAVO_TESTS=OFF >/dev/null
	cmake --build build/win32

# The 32-bit release's smoke test runs it under emulation (minutes); SMOKE32=0
# leaves it out of a local run. CI always runs it. A test program that fails is
# run once more: the main window's timer tests no longer miss under load, but
# an updater end-to-end test was still seen to fail once in about ten runs.
SMOKE32 ?= 1
SMOKE32_OFF := $(filter 0,$(SMOKE32))
# The service's own tests run first, so that ctest's closing summary is the
# Windows run's; a failure of either fails the target.
test: service win64 $(if $(SMOKE32_OFF),,win32)
	cd build/service && ctest --output-on-failure --timeout 600
	cd build/win64 && ctest --output-on-failure --timeout 600 --repeat until-pass:2 $(if $(SMOKE32_OFF),-LE win32,)

# The service's load figures on loopback, on SQLite and on PostgreSQL (bounded runs).
load-test: service
	bash service/load/run-load.sh build/service

# Native fuzz targets of the parsers and rules that need no window, each run
# for FUZZ_SECONDS (default 180; CI runs them shorter).
fuzz: setup
	$(MAKE) -C fuzz run

run: service win64
	bash tools/run-motavo.sh build/win64

clean:
	rm -rf build dist
