# Cross build for the GP2X handheld itself (ARM920T, Linux), with the handheld's own ARM
# toolchain and its own SDL 1.2 and SDL_mixer 1.2; neither comes from Debian, so where they
# live is given as two settings:
#   GP2X_TOOLCHAIN_PREFIX  the compilers' path up to "gcc"/"g++", e.g.
#                          /opt/open2x/bin/arm-open2x-linux-  or just  arm-linux-  when on PATH
#   GP2X_SYSROOT           the folder holding include/SDL/SDL.h and lib/libSDL.a, lib/libSDL_mixer.a
#                          (directly or under usr/), e.g. /opt/open2x/arm-open2x-linux
# Both may also come from the environment. Then:
#   cmake -S . -B build/gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/gp2x.cmake \
#         -DGP2X_TOOLCHAIN_PREFIX=... -DGP2X_SYSROOT=...
#   cmake --build build/gp2x --target package     # the folder for the SD card: build/gp2x/package/eggrun
# The game is linked statically: the handheld's firmware carries no SDL of its own. Everything
# is compiled for the handheld's ARM920T (ARMv4T, ARM state) as GNU C++98, what the toolchains
# made for the handheld (GCC 4.0, 4.1) know; ./check compiles the handheld's sources so. The
# package target runs eggrun-files, built here for the handheld, through qemu-arm when it is
# installed. docs/handheld.md says what has and has not been tried.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(GP2X_TOOLCHAIN_PREFIX "$ENV{GP2X_TOOLCHAIN_PREFIX}" CACHE STRING
    "The handheld toolchain's compiler prefix, the path up to gcc/g++ (e.g. /opt/open2x/bin/arm-open2x-linux-)")
set(GP2X_SYSROOT "$ENV{GP2X_SYSROOT}" CACHE PATH
    "The folder with the handheld's SDL 1.2 and SDL_mixer 1.2: include/SDL/ and lib/, directly or under usr/")
set(GP2X_CPU_FLAGS "-march=armv4t -mtune=arm920t -marm" CACHE STRING "Compiler flags for the handheld's processor")
set(GP2X_EXTRA_LIBS "-lpthread -lm -ldl" CACHE STRING
    "Libraries the static SDL and SDL_mixer need in turn; add SDL_mixer's decoders here if it was built with any")
# The compiler checks run in projects of their own; hand them the settings too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GP2X_TOOLCHAIN_PREFIX GP2X_SYSROOT GP2X_CPU_FLAGS GP2X_EXTRA_LIBS)

if(NOT GP2X_TOOLCHAIN_PREFIX)
  message(FATAL_ERROR
    "GP2X build: GP2X_TOOLCHAIN_PREFIX is not set. Give the handheld toolchain's compiler prefix, "
    "the path up to gcc/g++, e.g. -DGP2X_TOOLCHAIN_PREFIX=/opt/open2x/bin/arm-open2x-linux- "
    "(or arm-linux- when that toolchain's bin/ is on PATH).")
endif()
if(IS_ABSOLUTE "${GP2X_TOOLCHAIN_PREFIX}")
  set(_gp2x_cxx "${GP2X_TOOLCHAIN_PREFIX}g++")
  set(_gp2x_cc "${GP2X_TOOLCHAIN_PREFIX}gcc")
else()
  # Looked up afresh each time, so that a changed prefix is never answered from the cache.
  unset(_gp2x_cxx CACHE)
  unset(_gp2x_cc CACHE)
  find_program(_gp2x_cxx "${GP2X_TOOLCHAIN_PREFIX}g++")
  find_program(_gp2x_cc "${GP2X_TOOLCHAIN_PREFIX}gcc")
endif()
if(NOT _gp2x_cxx OR NOT EXISTS "${_gp2x_cxx}")
  message(FATAL_ERROR
    "GP2X build: no compiler ${GP2X_TOOLCHAIN_PREFIX}g++. Check GP2X_TOOLCHAIN_PREFIX: it is the "
    "path up to g++, ending in the dash (e.g. /opt/open2x/bin/arm-open2x-linux-).")
endif()
set(CMAKE_CXX_COMPILER "${_gp2x_cxx}")
if(_gp2x_cc AND EXISTS "${_gp2x_cc}")
  set(CMAKE_C_COMPILER "${_gp2x_cc}")
endif()

if(NOT GP2X_SYSROOT)
  message(FATAL_ERROR
    "GP2X build: GP2X_SYSROOT is not set. Give the folder holding the handheld's SDL 1.2 and "
    "SDL_mixer 1.2 (include/SDL/SDL.h, lib/libSDL.a, lib/libSDL_mixer.a), "
    "e.g. -DGP2X_SYSROOT=/opt/open2x/arm-open2x-linux.")
endif()
# SDL lies either straight in the sysroot or under its usr/.
set(_gp2x_prefix "")
foreach(candidate "${GP2X_SYSROOT}" "${GP2X_SYSROOT}/usr")
  if(NOT _gp2x_prefix AND EXISTS "${candidate}/include/SDL/SDL.h")
    set(_gp2x_prefix "${candidate}")
  endif()
endforeach()
if(NOT _gp2x_prefix)
  message(FATAL_ERROR
    "GP2X build: no include/SDL/SDL.h in ${GP2X_SYSROOT} nor in ${GP2X_SYSROOT}/usr. GP2X_SYSROOT "
    "must hold the handheld's SDL 1.2 and SDL_mixer 1.2.")
endif()
foreach(library libSDL.a libSDL_mixer.a)
  if(NOT EXISTS "${_gp2x_prefix}/lib/${library}")
    message(FATAL_ERROR "GP2X build: no ${_gp2x_prefix}/lib/${library}; the game links SDL and SDL_mixer statically.")
  endif()
endforeach()
if(NOT EXISTS "${_gp2x_prefix}/include/SDL/SDL_mixer.h")
  message(FATAL_ERROR "GP2X build: no ${_gp2x_prefix}/include/SDL/SDL_mixer.h (SDL_mixer 1.2).")
endif()

set(CMAKE_FIND_ROOT_PATH "${GP2X_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# pkg-config reads the sysroot's sdl.pc and SDL_mixer.pc; a toolchain whose SDL_mixer predates
# its .pc file gets a plain one written into the build folder. The compiler checks read this
# file again from folders of their own and need none of it.
get_property(_gp2x_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _gp2x_in_try_compile)
  set(_gp2x_pc "${_gp2x_prefix}/lib/pkgconfig")
  set(_gp2x_own_pc "${CMAKE_BINARY_DIR}/gp2x-pkgconfig")
  # A .pc file written for the folder it lies in names real paths; one written for the device
  # (prefix=/usr) needs the sysroot put in front of them.
  set(_gp2x_pc_sysroot "")
  set(_gp2x_own_prefix "${_gp2x_prefix}")
  if(EXISTS "${_gp2x_pc}/sdl.pc")
    file(STRINGS "${_gp2x_pc}/sdl.pc" _gp2x_pc_prefix REGEX "^prefix=")
    string(FIND "${_gp2x_pc_prefix}" "prefix=${GP2X_SYSROOT}" _gp2x_at)
    if(NOT _gp2x_at EQUAL 0)
      set(_gp2x_pc_sysroot "${GP2X_SYSROOT}")
      file(RELATIVE_PATH _gp2x_own_prefix "${GP2X_SYSROOT}" "${_gp2x_prefix}")
      set(_gp2x_own_prefix "/${_gp2x_own_prefix}")
    endif()
  else()
    file(WRITE "${_gp2x_own_pc}/sdl.pc"
      "prefix=${_gp2x_own_prefix}\nName: sdl\nDescription: SDL 1.2 of the GP2X toolchain\nVersion: 1.2\n"
      "Libs: -L\${prefix}/lib -lSDL\nCflags: -I\${prefix}/include/SDL -D_GNU_SOURCE=1 -D_REENTRANT\n")
  endif()
  if(NOT EXISTS "${_gp2x_pc}/SDL_mixer.pc")
    file(WRITE "${_gp2x_own_pc}/SDL_mixer.pc"
      "prefix=${_gp2x_own_prefix}\nName: SDL_mixer\nDescription: SDL_mixer 1.2 of the GP2X toolchain\nVersion: 1.2\n"
      "Requires: sdl\nLibs: -L\${prefix}/lib -lSDL_mixer\nCflags: -I\${prefix}/include/SDL\n")
  endif()
  set(ENV{PKG_CONFIG_LIBDIR} "${_gp2x_own_pc}:${_gp2x_pc}")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_gp2x_pc_sysroot}")
endif()

set(CMAKE_C_FLAGS_INIT "${GP2X_CPU_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${GP2X_CPU_FLAGS}")
# -std=gnu++98: the handheld's compilers know no later C++.
set(CMAKE_CXX_STANDARD 98)
set(CMAKE_CXX_EXTENSIONS ON)
# The package lists the game's files with eggrun-files, a program for the handheld.
find_program(GP2X_QEMU_ARM qemu-arm)
if(GP2X_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${GP2X_QEMU_ARM}")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "${GP2X_EXTRA_LIBS}")

# Nothing built here runs on this machine: no tests, no benchmarks.
set(EGGRUN_TESTS OFF CACHE BOOL "Build the tests")
set(EGGRUN_BENCH OFF CACHE BOOL "Build the benchmarks when Google Benchmark is found")
