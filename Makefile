# Quick start: `make run` plays the game, `make test` runs every test.
JOBS ?= $(shell nproc)
RUN_ARGS ?=

.PHONY: run test deps release build-test bench clean

deps:
	@bash scripts/install-deps.sh

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGB_BUILD_TESTS=OFF -DGB_BUILD_BENCH=ON
	cmake --build build/release -j $(JOBS)

# Without a display (and without RUN_ARGS), one offline match of the autoplaying player against
# bots, with its report and summary.
DEMO_ARGS = --headless --offline --autoplay --fast --bots 5 --match-time 120 --report -

run: release
	@if [ -z "$(RUN_ARGS)" ] && [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: playing one offline match against bots."; \
	  ./build/release/app/gridblast $(DEMO_ARGS); \
	else \
	  ./build/release/app/gridblast $(RUN_ARGS); \
	fi

build-test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGB_SANITIZE=ON -DGB_BUILD_TESTS=ON -DGB_BUILD_BENCH=OFF
	cmake --build build/test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

bench: release
	@for b in build/release/bench/*/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
