# Cross build for today's Linux handhelds (the architectures of port/arches: aarch64, and armhf
# for the firmwares that run 32-bit programs) with Debian 11's cross compilers, run inside the
# bullseye environment that port/port-env makes, against the sdl12-compat and SDL_mixer 1.2
# that port/port-build builds there. glibc 2.31's symbol versions and a C++ runtime linked in
# keep the programs starting on firmwares with a glibc as old as 2.30. Programs built here run
# under qemu, the tests through ctest.
#   port/port-build    (makes the environment and the libraries, then configures with this)
#   cmake -S . -B build/port/aarch64/game -DCMAKE_TOOLCHAIN_FILE=port/linux.cmake \
#     -DEGGRUN_PORT_ARCH=aarch64 -DEGGRUN_PORT_ROOT=$(port/port-env)
set(CMAKE_SYSTEM_NAME Linux)
get_filename_component(_port_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

foreach(_port_setting EGGRUN_PORT_ARCH EGGRUN_PORT_ROOT)
  if(NOT ${_port_setting})
    set(${_port_setting} "$ENV{${_port_setting}}")
  endif()
endforeach()
set(EGGRUN_PORT_ARCH "${EGGRUN_PORT_ARCH}" CACHE STRING "an architecture of port/arches")
set(EGGRUN_PORT_ROOT "${EGGRUN_PORT_ROOT}" CACHE PATH "the bullseye environment port/port-env made")
# EGGRUN_PORT_LIBRARIES: set while port/port-build builds the libraries themselves.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EGGRUN_PORT_ARCH EGGRUN_PORT_ROOT EGGRUN_PORT_LIBRARIES)

# The architecture's row of port/arches: name, GNU triplet, Debian's name, emulator.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/arches" _port_rows REGEX "^[a-z]")
set(_port_known "")
foreach(_port_row IN LISTS _port_rows)
  string(REGEX MATCH "^([^ ]+) +([^ ]+) +([^ ]+) +([^ ]+)" _port_match "${_port_row}")
  list(APPEND _port_known ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_1 STREQUAL EGGRUN_PORT_ARCH)
    set(_port_triplet ${CMAKE_MATCH_2})
    set(_port_qemu ${CMAKE_MATCH_4})
  endif()
endforeach()
if(NOT _port_triplet)
  message(FATAL_ERROR "EGGRUN_PORT_ARCH is '${EGGRUN_PORT_ARCH}': give -DEGGRUN_PORT_ARCH= one of ${_port_known}")
endif()
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${_port_triplet}")
if(_port_triplet MATCHES "gnueabihf$")
  # gcc notes on every std::vector that the ARM calling convention changed in gcc 7: nothing
  # here links code built by an older gcc.
  set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${_port_triplet})

# The environment, the compilers that enter it, and the libraries built in it.
set(_port_root "${EGGRUN_PORT_ROOT}")
set(_port_prefix "${_port_top}/build/port/${EGGRUN_PORT_ARCH}/prefix")
if(NOT EXISTS "${_port_root}/.complete")
  message(FATAL_ERROR "No bullseye environment in '${_port_root}': give -DEGGRUN_PORT_ROOT=$(port/port-env), or run port/port-build.")
endif()
if(NOT EGGRUN_PORT_LIBRARIES AND NOT EXISTS "${_port_prefix}/include/SDL/SDL.h")
  message(FATAL_ERROR "No sdl12-compat built for ${EGGRUN_PORT_ARCH} in ${_port_prefix}: run port/port-build.")
endif()
set(CMAKE_C_COMPILER "${_port_top}/build/port/bin/${_port_triplet}-gcc")
set(CMAKE_CXX_COMPILER "${_port_top}/build/port/bin/${_port_triplet}-g++")

# The devices' ALSA and PulseAudio run dry on the game's 128-sample blocks, which sdl12-compat
# asks of SDL 2 as 128 frames at 44.1 kHz (under 3 ms): the port mixes 512 at a time.
# (CMake reads this file more than once in a build folder: the flag is added once.)
if(NOT CMAKE_CXX_FLAGS_INIT MATCHES "EGGRUN_MIXER_BUFFER")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -DEGGRUN_MIXER_BUFFER=512")
endif()

# No program or library names a folder of this machine to find its libraries in: the port's
# come from libs.ARCH beside the game, the tests' through qemu's LD_LIBRARY_PATH below.
# (A cache entry: CMake makes one of its own after reading this file, which would hide a plain
# variable.)
set(CMAKE_SKIP_RPATH TRUE CACHE BOOL "no RPATH or RUNPATH in the port's files" FORCE)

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
