# Cross build for today's Linux handhelds (aarch64, or armhf for the firmwares that run 32-bit
# programs) with Debian 11's cross compilers, run inside the bullseye environment that
# scripts/port-env makes, against the sdl12-compat and SDL_mixer 1.2 that scripts/port-build
# builds there. glibc 2.31's symbol versions and a C++ runtime linked in keep the programs
# starting on firmwares with a glibc as old as 2.30. Programs built here run under qemu, the
# tests through ctest.
#   scripts/port-build    (makes the environment and the libraries, then configures with this)
#   cmake -S . -B build/port/aarch64/game -DCMAKE_TOOLCHAIN_FILE=cmake/port-linux.cmake -DEGGRUN_PORT_ARCH=aarch64
set(CMAKE_SYSTEM_NAME Linux)
get_filename_component(_port_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(NOT EGGRUN_PORT_ARCH)
  set(EGGRUN_PORT_ARCH "$ENV{EGGRUN_PORT_ARCH}")
endif()
set(EGGRUN_PORT_ARCH "${EGGRUN_PORT_ARCH}" CACHE STRING "aarch64 or armhf")
# EGGRUN_PORT_LIBRARIES: set while scripts/port-build builds the libraries themselves.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EGGRUN_PORT_ARCH EGGRUN_PORT_LIBRARIES)
if(EGGRUN_PORT_ARCH STREQUAL "aarch64")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(_port_triplet aarch64-linux-gnu)
  set(_port_qemu qemu-aarch64)
elseif(EGGRUN_PORT_ARCH STREQUAL "armhf")
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(_port_triplet arm-linux-gnueabihf)
  set(_port_qemu qemu-arm)
  # gcc notes on every std::vector that the ARM calling convention changed in gcc 7: nothing
  # here links code built by an older gcc.
  set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
else()
  message(FATAL_ERROR "EGGRUN_PORT_ARCH is '${EGGRUN_PORT_ARCH}': give -DEGGRUN_PORT_ARCH=aarch64 or armhf")
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${_port_triplet})

# The environment, the compilers that enter it, and the libraries built in it.
set(_port_root "${_port_top}/build/port/bullseye")
set(_port_prefix "${_port_top}/build/port/${EGGRUN_PORT_ARCH}/prefix")
if(NOT EXISTS "${_port_root}/.complete")
  message(FATAL_ERROR "No bullseye environment in ${_port_root}: run scripts/port-build.")
endif()
if(NOT EGGRUN_PORT_LIBRARIES AND NOT EXISTS "${_port_prefix}/include/SDL/SDL.h")
  message(FATAL_ERROR "No sdl12-compat built for ${EGGRUN_PORT_ARCH} in ${_port_prefix}: run scripts/port-build.")
endif()
set(CMAKE_C_COMPILER "${_port_top}/build/port/bin/${_port_triplet}-gcc")
set(CMAKE_CXX_COMPILER "${_port_top}/build/port/bin/${_port_triplet}-g++")

# The C++ runtime goes into each program: the firmwares' libstdc++ may be older than gcc 10's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")

# Google Test comes from the environment; SDL and SDL_mixer from the libraries' own folder,
# named by their pkg-config files.
set(CMAKE_FIND_ROOT_PATH "${_port_root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR} "${_port_prefix}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The compilers run inside the environment, so the headers their dependency files name
# (/usr/lib/gcc-cross/..., the environment's /usr/include) are not the host's: make would find
# them missing, or the host's own, and compile everything on every build. CMake's own scan of
# the project's headers decides what to build again instead.
set(CMAKE_DEPENDS_USE_COMPILER FALSE)

# Test programs are listed when ctest runs, not when they are built: the build needs no emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# qemu finds the loader and SDL 2 in the environment, sdl12-compat and SDL_mixer in their folder.
find_program(EGGRUN_PORT_QEMU ${_port_qemu})
if(NOT EGGRUN_PORT_QEMU)
  message(FATAL_ERROR "${_port_qemu} not found: install qemu-user (apt-get install qemu-user).")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${EGGRUN_PORT_QEMU};-L;${_port_root};-E;LD_LIBRARY_PATH=${_port_prefix}/lib")
