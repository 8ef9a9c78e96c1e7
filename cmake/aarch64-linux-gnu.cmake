# Cross-compiling for 64-bit ARM Linux (arm64) with Debian's cross compiler, against the arm64
# libraries that multiarch installs beside the machine's own; Qt's moc, uic and rcc are the
# machine's own (qt6-base-dev-tools). Programs built so run here under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
