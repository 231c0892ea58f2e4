# Cross build for the GP2X handheld itself (ARM920T: ARMv4T; Linux 2.4 with the old ARM system
# call), made from Debian's bare-metal ARM toolchain alone: gcc-arm-none-eabi,
# libnewlib-arm-none-eabi and libstdc++-arm-none-eabi-newlib, whose default libraries are
# ARMv4T code in ARM state. gp2x/ holds the rest, our own: the runtime that starts a program
# from the kernel's stack and makes newlib's system calls old-ABI calls, and the layer that
# stands in for SDL 1.2 and SDL_mixer 1.2 over the handheld's framebuffer, buttons and sound.
#   cmake -S . -B build/gp2x -DCMAKE_TOOLCHAIN_FILE=cmake/gp2x.cmake -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/gp2x --target package     # build/gp2x/package/eggrun
# scripts/gp2x-build does both and the zip. Every program is one static ELF file, GNU C++98
# for the game as the handheld's own compilers read it.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(EGGRUN_GP2X ON)

set(GP2X_TOOLCHAIN_PREFIX "arm-none-eabi-" CACHE STRING "Debian's bare-metal ARM compilers' prefix")
find_program(GP2X_CXX "${GP2X_TOOLCHAIN_PREFIX}g++")
find_program(GP2X_CC "${GP2X_TOOLCHAIN_PREFIX}gcc")
if(NOT GP2X_CXX OR NOT GP2X_CC)
  message(FATAL_ERROR "GP2X build: no ${GP2X_TOOLCHAIN_PREFIX}g++; install gcc-arm-none-eabi, "
    "libnewlib-arm-none-eabi and libstdc++-arm-none-eabi-newlib (scripts/gp2x-build does).")
endif()
set(CMAKE_CXX_COMPILER "${GP2X_CXX}")
set(CMAKE_C_COMPILER "${GP2X_CC}")
set(CMAKE_ASM_COMPILER "${GP2X_CC}")
# The compiler checks link nothing: a program needs the runtime that this build makes.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(GP2X_CPU_FLAGS "-march=armv4t -mtune=arm920t -marm")
set(CMAKE_C_FLAGS_INIT "${GP2X_CPU_FLAGS}")
# -Wno-psabi: no note that GCC 7 changed how some arguments are passed; everything here is
# built by one compiler.
set(CMAKE_CXX_FLAGS_INIT "${GP2X_CPU_FLAGS} -Wno-psabi")
set(CMAKE_ASM_FLAGS_INIT "${GP2X_CPU_FLAGS}")
# -std=gnu++98: the handheld's compilers know no later C++.
set(CMAKE_CXX_STANDARD 98)
set(CMAKE_CXX_EXTENSIONS ON)

# Linked static with the toolchain's own start and end files around the program, and the C
# library, the C++ library and libgcc in one group with the runtime (their calls go both ways).
# _start (gp2x/runtime/start.S) is the way in.
separate_arguments(_gp2x_cpu_flags UNIX_COMMAND "${GP2X_CPU_FLAGS}")
foreach(file crti.o crtbegin.o crtend.o crtn.o)
  execute_process(COMMAND "${GP2X_CXX}" ${_gp2x_cpu_flags} -print-file-name=${file}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "." "_" name "${file}")
  set(GP2X_${name} "${path}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -nostartfiles -Wl,-u,_start -Wl,--gc-sections -Wl,--no-warn-execstack")
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> ${GP2X_crti_o} ${GP2X_crtbegin_o} <OBJECTS> -o <TARGET> -Wl,--start-group <LINK_LIBRARIES> -lstdc++ -lm -lc -lgcc -Wl,--end-group ${GP2X_crtend_o} ${GP2X_crtn_o}")

# No optimisation across files: the game's C++98 and the runner's C++17 objects meet in one
# program, which the link-time optimiser reads as two different definitions of the same types.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)

# Programs built here run on this machine under qemu's ARMv4T core (the ARM925T).
find_program(GP2X_QEMU_ARM qemu-arm)
if(GP2X_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${GP2X_QEMU_ARM};-cpu;ti925t")
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing of GoogleTest or Google Benchmark is built for the handheld; tests/gp2x/ replays the
# movies and runs the handheld's program under qemu instead.
set(EGGRUN_TESTS OFF CACHE BOOL "Build the tests")
set(EGGRUN_BENCH OFF CACHE BOOL "Build the benchmarks when Google Benchmark is found")
