# Front door: make run | test | build | bench | sanitize | test-sfml3 | fuzz | demo | docs | format
#             web | serve-web | test-web | bench-web
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# SFML 3 has no Debian 12 package: test-sfml3 builds it from this release archive.
SFML3_ARCHIVE ?= $(abspath $(CURDIR)/../shared/deps/SFML-3.0.2.tar.xz)
SFML3_BUILD_DIR ?= build-sfml3
SFML3_PREFIX = $(abspath $(SFML3_BUILD_DIR))/_deps/sfml3/prefix
# The browser build: the page folder any web server can host, and the CMake
# tree that makes it. Debian's emscripten runs on Debian's python3 and node
# modules, whatever else comes first on PATH.
WEB_DIR ?= build-web
WEB_TREE ?= build-web-cmake
WEB_PORT ?= 8000
WEB_ENV = EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs

.PHONY: all deps build run test sanitize test-sfml3 bench fuzz demo docs format clean \
        web serve-web test-web bench-web

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-game $(BUILD_DIR)/run

test: build
	cd $(BUILD_DIR) && ALSOFT_DRIVERS=null ../scripts/with-display ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DTESSELINK_SANITIZE=ON -DTESSELINK_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -L headless -j $(JOBS)

# The whole tree against SFML 3, built once from its archive into the build tree.
test-sfml3: deps
	@bash scripts/install-deps --sfml3
	@bash scripts/build-sfml3 "$(SFML3_ARCHIVE)" $(SFML3_BUILD_DIR)/_deps/sfml3
	cmake -S . -B $(SFML3_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELINK_SFML_VERSION=3 \
	  -DCMAKE_PREFIX_PATH=$(SFML3_PREFIX)
	cmake --build $(SFML3_BUILD_DIR) -j $(JOBS)
	cd $(SFML3_BUILD_DIR) && ALSOFT_DRIVERS=null ../scripts/with-display ctest --output-on-failure -j $(JOBS)

# The fishing game, hello and Gem Catcher as WebAssembly with one page.
# The pages' glyphs are baked by a native tool (FreeType does not run in
# the page), built first in the native tree.
web:
	@bash scripts/install-deps --web
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tesselink-bake-glyphs page_glyph_scene
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_TREE) -DCMAKE_BUILD_TYPE=Release \
	  -DTESSELINK_WEB_DIR=$(abspath $(WEB_DIR)) \
	  -DTESSELINK_GLYPH_BAKER=$(abspath $(BUILD_DIR))/tools/tesselink-bake-glyphs
	$(WEB_ENV) cmake --build $(WEB_TREE) -j $(JOBS)

serve-web: web
	@echo "Serving $(WEB_DIR) at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	@cd $(WEB_DIR) && /usr/bin/python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The page played in headless Chromium; screenshots land in the build tree.
# Then the browser's CTests: a new game on the installed browser engine.
test-web: web
	/usr/bin/python3 tests/web/test_web.py $(WEB_DIR) $(WEB_TREE)/screenshots
	$(WEB_ENV) cmake --build $(WEB_TREE) -j $(JOBS) --target key_repeat_scene glyph_scene \
	  glyph_scene_opaque glyph_scene_own glyph_scene_broken glyph_scene_missing glyph_scene_unbaked
	/usr/bin/python3 tests/web/key_repeat_web.py $(WEB_DIR)
	/usr/bin/python3 tests/web/glyphs_web.py $(WEB_DIR) $(WEB_TREE)/screenshots \
	  $(abspath $(BUILD_DIR))/tests/page_glyph_scene
	cd $(WEB_TREE) && $(WEB_ENV) ctest --output-on-failure -L web

# Download size, load-to-title time and frame cost of the page in Chromium,
# and the cost of drawing every cell of the glyph scene (shapes and tiles).
bench-web: web
	$(WEB_ENV) cmake --build $(WEB_TREE) -j $(JOBS) --target glyph_scene
	/usr/bin/python3 bench/web_page.py $(WEB_DIR)

bench: build
	cd $(BUILD_DIR) && ../scripts/with-display ./bench/world_bench
	cd $(BUILD_DIR) && ALSOFT_DRIVERS=null ../scripts/with-display ./bench/frame_bench
	cd $(BUILD_DIR) && ALSOFT_DRIVERS=null ../scripts/with-display ./bench/play_minute
	cd $(BUILD_DIR) && ALSOFT_DRIVERS=null ./bench/terminal_bytes
	cd $(BUILD_DIR) && ALSOFT_DRIVERS=null ./bench/replay_bench
	cd $(BUILD_DIR) && ALSOFT_DRIVERS=null ../scripts/with-display ./bench/input_latency
	cd $(BUILD_DIR) && if [ -x bench/peer_bench ]; then \
	  ALSOFT_DRIVERS=null ../scripts/with-display ./bench/peer_bench; fi
	cd $(BUILD_DIR) && if [ -x bench/toolkit_bench ]; then \
	  ./bench/toolkit_bench --benchmark_repetitions=9 \
	    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true; fi

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSELINK_FUZZ=ON \
	  -DTESSELINK_BUILD_GAME=OFF -DTESSELINK_BUILD_TESTS=OFF -DTESSELINK_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target sprite_fuzz replay_fuzz terminal_input_fuzz \
	  utf8_fuzz xp_fuzz png_fuzz
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/replay-corpus $(FUZZ_DIR)/terminal-corpus \
	  $(FUZZ_DIR)/utf8-corpus $(FUZZ_DIR)/xp-corpus $(FUZZ_DIR)/png-corpus
	cd $(FUZZ_DIR) && ./fuzz/sprite_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -dict=$(CURDIR)/fuzz/sprite.dict corpus $(CURDIR)/tests/fixtures/sprites
	cd $(FUZZ_DIR) && ./fuzz/replay_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
	  -dict=$(CURDIR)/fuzz/replay.dict replay-corpus $(CURDIR)/fuzz/replay_corpus
	cd $(FUZZ_DIR) && ./fuzz/terminal_input_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=256 \
	  -dict=$(CURDIR)/fuzz/terminal.dict terminal-corpus $(CURDIR)/fuzz/terminal_corpus
	cd $(FUZZ_DIR) && ./fuzz/utf8_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=256 \
	  -dict=$(CURDIR)/fuzz/sprite.dict utf8-corpus
	cd $(FUZZ_DIR) && ./fuzz/xp_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  xp-corpus $(CURDIR)/fuzz/xp_corpus
	cd $(FUZZ_DIR) && ./fuzz/png_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  png-corpus $(CURDIR)/fuzz/png_corpus

demo: build
	@bash scripts/demo $(BUILD_DIR)

# The API reference from the public headers, in docs/api/html.
docs: deps
	@bash scripts/make-docs docs/api

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(SFML3_BUILD_DIR) $(WEB_DIR) $(WEB_TREE)
