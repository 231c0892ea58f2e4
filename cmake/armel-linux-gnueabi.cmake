# Cross build for 32-bit ARM Linux (Debian's armel: ARMv5TE, soft float, unsigned char) with
# Debian's arm-linux-gnueabi compiler, against the sysroot that scripts/armel-sysroot assembles.
# Programs built here run under qemu-arm; ctest starts every test through it.
#   scripts/armel-sysroot
#   cmake -S . -B build/armel -DCMAKE_TOOLCHAIN_FILE=cmake/armel-linux-gnueabi.cmake -DEGGRUN_BENCH=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

# The sysroot: given on the command line or in the environment, else the one under build/.
if(NOT EGGRUN_ARMEL_SYSROOT)
  if(DEFINED ENV{EGGRUN_ARMEL_SYSROOT})
    set(EGGRUN_ARMEL_SYSROOT "$ENV{EGGRUN_ARMEL_SYSROOT}")
  else()
    get_filename_component(EGGRUN_ARMEL_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/armel-sysroot" ABSOLUTE)
  endif()
endif()
set(EGGRUN_ARMEL_SYSROOT "${EGGRUN_ARMEL_SYSROOT}" CACHE PATH "armel sysroot made by scripts/armel-sysroot")
# The compiler checks run in projects of their own; hand them the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES EGGRUN_ARMEL_SYSROOT)

if(NOT EXISTS "${EGGRUN_ARMEL_SYSROOT}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "No armel sysroot with SDL in ${EGGRUN_ARMEL_SYSROOT}: run scripts/armel-sysroot "
                      "(or pass -DEGGRUN_ARMEL_SYSROOT=<folder> made by it).")
endif()

# The compiler keeps its own C library; SDL, SDL_mixer and Google Test come from the sysroot.
set(CMAKE_FIND_ROOT_PATH "${EGGRUN_ARMEL_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${EGGRUN_ARMEL_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${EGGRUN_ARMEL_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${EGGRUN_ARMEL_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# SDL's own libraries (ALSA, PulseAudio, X11 ...) are found at link time through these folders;
# PulseAudio keeps a private one.
set(_armel_libs "${EGGRUN_ARMEL_SYSROOT}/lib/arm-linux-gnueabi")
string(APPEND _armel_libs ":${EGGRUN_ARMEL_SYSROOT}/usr/lib/arm-linux-gnueabi")
string(APPEND _armel_libs ":${EGGRUN_ARMEL_SYSROOT}/usr/lib/arm-linux-gnueabi/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_armel_libs}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link,${_armel_libs}")

# ctest, gtest_discover_tests and add_custom_command run the ARM programs through qemu-arm,
# which finds the loader and the libraries in the sysroot.
find_program(EGGRUN_QEMU_ARM qemu-arm)
if(NOT EGGRUN_QEMU_ARM)
  message(FATAL_ERROR "qemu-arm not found: install qemu-user (apt-get install qemu-user).")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${EGGRUN_QEMU_ARM};-L;${EGGRUN_ARMEL_SYSROOT}")
