# Cross-compiles for WebAssembly (wasm32-wasi) with clang 19, against the sysroot and the GMP
# and MPFR that scripts/web builds (VANTOREL_WASM_ROOT): never the host's headers. Programs
# run under node's WASI (wasi_run.mjs, beside this file).
set(CMAKE_SYSTEM_NAME Generic)  # CMake 3.25 has no WASI platform
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANTOREL_WASM_ROOT)
if(NOT VANTOREL_WASM_ROOT)
  message(FATAL_ERROR "VANTOREL_WASM_ROOT: the folder scripts/web builds the sysroot into")
endif()

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT ${VANTOREL_WASM_ROOT}/sysroot)
set(CMAKE_AR llvm-ar CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib CACHE FILEPATH "")
set(CMAKE_EXECUTABLE_SUFFIX .wasm)

# Exceptions as WebAssembly's own (the solver's faults unwind): the sysroot's libc++abi, with
# them, comes before libc++, which holds a copy without them. A 1 MiB stack, as the linker's
# default 64 KiB is too small for MPFR; GMP's SIGFPE through WASI's emulation.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-fwasm-exceptions -lc++abi -Wl,-z,stack-size=1048576 -lwasi-emulated-signal")

set(CMAKE_FIND_ROOT_PATH ${VANTOREL_WASM_ROOT}/prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VANTOREL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTOREL_NODE} --no-warnings --experimental-wasi-unstable-preview1
  ${CMAKE_CURRENT_LIST_DIR}/wasi_run.mjs)
