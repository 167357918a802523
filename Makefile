# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps configure build programs run test fuzz clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || { cat $(BUILD).configure.log; exit 1; }

# Everything, the tests too.
build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# The two command-line programs and, unless the build has no Qt, their windows; not the tests.
programs: configure
	@targets="kestrom words"; \
	if grep -q '^KESTROM_GUI:BOOL=ON' $(BUILD)/CMakeCache.txt; then targets="kestrom kestrom-gui words words-gui"; fi; \
	cmake --build $(BUILD) -j $(JOBS) --target $$targets -- --no-print-directory

# Profiles the bundled example texts against the bundled base word lists.
run: programs
	@$(BUILD)/bin/kestrom --dir examples --output $(BUILD)/examples --yes examples/texts/*.txt
	@echo "Results: $(BUILD)/examples_kestrom.txt"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS seconds.
FUZZ_SECONDS ?= 60
fuzz: deps
	@tools/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
