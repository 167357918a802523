# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

.PHONY: all deps deps-web configure build programs run test lint format-check layers eslint flake8 unit \
  sanitize fuzz web clean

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
	@targets="kestrom words list-sets"; \
	if grep -q '^KESTROM_GUI:BOOL=ON' $(BUILD)/CMakeCache.txt; then targets="$$targets kestrom-gui words-gui"; fi; \
	cmake --build $(BUILD) -j $(JOBS) --target $$targets -- --no-print-directory

# Profiles the bundled example texts against the default list set (open-25, graded).
run: programs
	@$(BUILD)/bin/kestrom --output $(BUILD)/examples_kestrom.txt --yes examples/texts/*.txt
	@echo "Results: $(BUILD)/examples_kestrom.txt"

# Every test: the layout of the sources, the web page built, the suite (its browser test too),
# the suite again under ASan and UBSan, and each fuzz target for a while.
test: lint web unit sanitize
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(CI_FUZZ_SECONDS)

# The sources' layout, the includes between their parts, and the JavaScript and Python checked.
lint: format-check layers eslint flake8

# Every C++ file of the repository as clang-format lays it out (.clang-format); `clang-format -i
# FILE` mends one that is not.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# No include runs the wrong way between the rooms of kestrom's core, nor between common/, the
# cores and the front ends.
layers:
	@tools/check-layers

# The page's JavaScript and its browser test by Debian's ESLint (web/.eslintrc.json,
# tests/web/.eslintrc.json), which finds its modules by NODE_PATH under a Node.js not Debian's.
eslint: deps
	@$(WEB_ENV) eslint --max-warnings 0 web/ tests/web/page_test.mjs tests/web/layout_test.mjs

# The Python of tools/, bench/ and tests/ by flake8 (.flake8): the .py files and the scripts
# without the suffix, found by their #! line.
flake8: deps
	@flake8 tools bench tests/*.py $$(grep -ls --exclude='*.py' '^#!.*python' tools/* bench/*)

# The suite alone, for day-to-day work.
unit: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/; any
# report fails the test that caused it.
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROM_SANITIZE=ON \
	  > $(SANITIZE_BUILD).configure.log 2>&1 || { cat $(SANITIZE_BUILD).configure.log; exit 1; }
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) -- --no-print-directory
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS) \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
SANITIZE_ASAN_OPTIONS ?= detect_stack_use_after_return=1:strict_string_checks=1

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS seconds, side by side
# (FUZZ_PARALLEL at once, by default one a processor); make test runs each for CI_FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
CI_FUZZ_SECONDS ?= 20
fuzz: deps
	@tools/fuzz $(FUZZ_SECONDS)

# The web page in web/dist/: the core compiled by Emscripten, in $(WEB_BUILD)/. Emscripten's
# JavaScript tools find their modules by NODE_PATH under a Node.js that is not Debian's.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: deps-web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  > $(WEB_BUILD).configure.log 2>&1 || { cat $(WEB_BUILD).configure.log; exit 1; }
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) -- --no-print-directory
	@echo "The page: web/dist/index.html"

deps-web:
	@KESTROM_WEB_LIBS=$(WEB_BUILD)/libs tools/install-deps web

clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(SANITIZE_BUILD) $(SANITIZE_BUILD).configure.log \
	  build-fuzz build-fuzz.configure.log $(WEB_BUILD) $(WEB_BUILD).configure.log web/dist
