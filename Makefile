# Thin wrapper over CMake: `make run` and `make test` do all the set-up.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc)
# Where `make install` puts the programs, their manual pages and documents;
# DESTDIR, when set, is put in front (a staging root).
PREFIX ?= /usr/local

.PHONY: all deps configure build run test sanitize bench fuzz package install uninstall clean

all: build

deps:
	@scripts/install-deps.sh

# The packages are checked when the build tree is first made, not on every make.
configure: $(BUILD)/CMakeCache.txt

$(BUILD)/CMakeCache.txt:
	@scripts/install-deps.sh
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds and starts the program on the example list it ships.
run: build
	cd examples && ../$(BUILD)/tarnwell

# Builds and runs every test.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: build-sanitize/CMakeCache.txt
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

build-sanitize/CMakeCache.txt:
	@scripts/install-deps.sh
	cmake -S . -B build-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTARNWELL_SANITIZE=ON

bench:
	@scripts/install-deps.sh --bench
	$(MAKE) build
	BUILD=$(BUILD) bench/run.sh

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
	rm -rf $(BUILD) build-sanitize
