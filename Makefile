# make demo: install what is missing, build, and run the program on the demo data.
# make test: install what is missing, build, and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO_DATA := $(abspath $(BUILD))/demo-data

.PHONY: all deps build test demo clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

demo: build
	@mkdir -p $(DEMO_DATA)
	@cp -n demo/data/* $(DEMO_DATA)/
	@scripts/run-demo.sh $(abspath $(BUILD))/bin $(DEMO_DATA)

clean:
	rm -rf $(BUILD)
