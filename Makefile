# Thin wrapper over CMake: `make run` and `make test` do all the set-up.
BUILD ?= build
SANITIZE_BUILD ?= $(BUILD)-sanitize
JOBS ?= $(shell nproc)
# Where `make install` puts the programs, their manual pages and documents;
# DESTDIR, when set, is put in front (a staging root).
PREFIX ?= /usr/local
# Chosen when a build tree is made, after `deps` has put the packages (ninja
# among them) in: a recipe is expanded only when it runs.
generator = $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps configure build run test sanitize bench fuzz package install uninstall clean

all: build

deps:
	@scripts/install-deps.sh

# The packages are checked when the build tree is first made, not on every make.
configure: $(BUILD)/CMakeCache.txt

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(generator) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds and starts the program on the example list it ships.
run: build
	cd examples && $(abspath $(BUILD))/tarnwell

# Builds and runs every test.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the compiler's warnings as errors.
sanitize: $(SANITIZE_BUILD)/CMakeCache.txt
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

$(SANITIZE_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(SANITIZE_BUILD) $(generator) -DCMAKE_BUILD_TYPE=Debug -DTARNWELL_SANITIZE=ON -DTARNWELL_WERROR=ON

bench:
	@scripts/install-deps.sh --bench
	$(MAKE) build
	cmake --build $(BUILD) -j $(JOBS) --target bench_programs
	BUILD=$(BUILD) bench/run.sh
	BUILD=$(BUILD) bench/list_bench.sh
	cmake --build $(BUILD) --target bench_bbs

fuzz:
	@scripts/install-deps.sh --fuzz
	fuzz/run.sh

package:
	@scripts/install-deps.sh --package
	$(MAKE) build
	cmake --build $(BUILD) --target package

# Both programs, their manual pages and documents under $(DESTDIR)$(PREFIX).
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what `make install` put there, with the same PREFIX and DESTDIR.
uninstall:
	@test -f $(BUILD)/cmake_install.cmake || { echo "no build in $(BUILD): run make first"; exit 1; }
	DESTDIR=$(DESTDIR) scripts/uninstall.sh $(BUILD) $(PREFIX)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
