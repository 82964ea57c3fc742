# Two commands: `make run` and `make test`. Both install what is missing
# (scripts/bootstrap.sh), configure once and build incrementally with ccache.
BUILD_DIR ?= build

.PHONY: run test build package bootstrap clean

bootstrap:
	@scripts/bootstrap.sh

build: bootstrap
	@scripts/build.sh $(BUILD_DIR)

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	@scripts/test.sh $(BUILD_DIR)

# The Debian package, build/corvantix-tracker_<version>_amd64.deb.
package: build
	@scripts/package.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
