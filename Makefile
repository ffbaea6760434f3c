# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
# Warnings are errors in CI; elsewhere the configured value is left as it is (no rebuild).
WERROR_FLAG := $(if $(CI),-DQZ_WERROR=ON,)
# Without a display there is nobody to tap the screens: the run then walks the whole app by script
# (a picture saved to the gallery album, one shared), as the README says.
RUN_ARGS ?= $(if $(DISPLAY)$(WAYLAND_DISPLAY),,--script scripts/tour.script --seed 14)
# No "Entering directory" chatter from make itself.
MAKEFLAGS += --no-print-directory

.PHONY: run test bench fuzz setup configure-default build-default build-asan clean

setup:
	scripts/setup

configure-default: setup
	cmake --preset default $(WERROR_FLAG) >/dev/null

build-default: configure-default
	cmake --build --preset default -j $(JOBS)

build-asan: setup
	cmake --preset asan $(WERROR_FLAG) >/dev/null
	cmake --build --preset asan -j $(JOBS)

# The program alone (and the clips it plays), not the tests.
run: configure-default
	cmake --build --preset default -j $(JOBS) --target xray
	build/default/app/xray $(RUN_ARGS)

test: build-default build-asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench:
	scripts/setup --bench
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	scripts/bench build/release

# Every fuzz target for FUZZ_SECONDS; what they find is added to tests/fuzz/corpus.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/setup --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_prefs fuzz_wav fuzz_hex_color fuzz_stored_date
	scripts/fuzz build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
