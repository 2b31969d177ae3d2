# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# make deps     install the Debian packages that run and test need (as root or through sudo)
# make run      install what is missing, build, start the program
# make test     install what is missing, build, run every test (also under ASan/UBSan, and the fuzzers)
# make bench    build and run the benchmarks
# make format   apply the code style (.clang-format); make test checks it
# make screenshots  the pictures of the window in docs/, for the user's guide and the README
#                   (needs xvfb, xdotool, x11-utils)
# make install  install for the current user (PREFIX=... to choose the folder)
# make package  the Debian packages build/pivra_<version>.dsc (source) and pivra_<version>_<arch>.deb,
#               for every user of a machine, checked with lintian

BUILD      ?= build
SAN_BUILD  ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= $(HOME)/.local/opt/pivra
JOBS       ?= $(shell nproc)

# Everything `make run` and `make test` need, from Debian's packages.
DEPS = g++ cmake ninja-build qt6-base-dev fonts-ipafont-gothic fonts-ipafont-mincho \
       clang clang-format libclang-rt-14-dev xvfb xdotool x11-utils x11-xserver-utils libxcb1-dev desktop-file-utils acl man-db bindfs \
       at-spi2-core python3-pyatspi dbus dbus-x11 orca reuse sqlite3 $(PACKAGE_DEPS)
# What building and checking the Debian package needs (`make test` builds and checks it too),
# with what its autopkgtest (debian/tests) installs, so that it runs without fetching anything.
PACKAGE_DEPS = g++ cmake ninja-build qt6-base-dev libsqlite3-dev fonts-ipafont-gothic fonts-ipafont-mincho \
       debhelper dpkg-dev lintian appstream desktop-file-utils autopkgtest xvfb xauth xdotool x11-apps

.PHONY: deps run test build bench screenshots install package unit sanitize fuzz format format-check licence-check clean

deps:
	@tools/install-deps.sh $(DEPS)

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	./$(BUILD)/Pivra120

unit: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPIVRA_SANITIZE=ON -DPIVRA_E2E=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -E '^(e2e|fuzz)'

# The sources keep the style of .clang-format; `make format` applies it.
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

format:
	clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES) || { echo "make format-check: run 'make format'" >&2; exit 1; }

fuzz:
	tests/fuzz/run-fuzz.sh $(FUZZ_BUILD)

# Every file states its licence and copyright (REUSE: a header, or .reuse/dep5).
licence-check:
	reuse lint

test: deps format-check licence-check unit sanitize fuzz

bench: deps build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	./$(BUILD)/bench/run-benchmarks.sh $(BUILD)

screenshots: deps build
	cmake --build $(BUILD) --target screenshots

install: deps build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# dpkg-buildpackage builds the source package and the binary one (-F), the latter in dh's own
# folder (obj-<triplet>, not $(BUILD)), and writes them into the parent folder; copies go into
# $(BUILD), and lintian checks both, as a distribution's reviewer does. The source package
# leaves out build folders (debian/source/options). DEB_BUILD_OPTIONS=nocheck leaves out the
# unit tests, parallel=N sets the jobs.
DEB_BUILD_OPTIONS ?= parallel=$(JOBS)
LINTIAN ?= lintian
package:
	@tools/install-deps.sh $(PACKAGE_DEPS)
	DEB_BUILD_OPTIONS="$(DEB_BUILD_OPTIONS)" dpkg-buildpackage -F -us -uc --post-clean
	@mkdir -p $(BUILD)
	@version=$$(dpkg-parsechangelog -S Version); arch=$$(dpkg-architecture -qDEB_HOST_ARCH); \
	  dsc="pivra_$$version.dsc"; deb="pivra_$${version}_$$arch.deb"; \
	  for f in "$$dsc" $$(awk '/^Files:/ {f = 1; next} /^[^ ]/ {f = 0} f {print $$3}' "../$$dsc") "$$deb"; do \
	    cp "../$$f" "$(BUILD)/$$f" || exit 1; \
	  done; \
	  echo "make package: $(BUILD)/$$dsc $(BUILD)/$$deb" && \
	  $(LINTIAN) --fail-on error,warning "$(BUILD)/$$dsc" "$(BUILD)/$$deb"

# `make run` runs the program from $(BUILD), so the user's results live in $(BUILD)/Pivra100.ini:
# cleaning removes everything else and keeps that file.
clean:
	rm -rf $(SAN_BUILD) $(FUZZ_BUILD)
	@if [ -e "$(BUILD)/Pivra100.ini" ] || [ -L "$(BUILD)/Pivra100.ini" ]; then \
	  echo "find $(BUILD) -mindepth 1 -maxdepth 1 ! -name Pivra100.ini -exec rm -rf {} +"; \
	  find "$(BUILD)" -mindepth 1 -maxdepth 1 ! -name Pivra100.ini -exec rm -rf {} + && \
	  echo "make clean: kept your settings and results, $(BUILD)/Pivra100.ini"; \
	else \
	  echo "rm -rf $(BUILD)"; rm -rf "$(BUILD)"; \
	fi
