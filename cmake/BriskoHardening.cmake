# The hardening a distribution builds with (dpkg-buildflags with
# hardening=+all): a stack protector, FORTIFY_SOURCE, full RELRO with
# BIND_NOW, and a position-independent executable. Every build gets it where
# the compiler and linker take it, so the tests run the binary that ships.
#
# A packager's own flags win: when CXXFLAGS (or CPPFLAGS folded into it, as
# scripts/package and debhelper do) already define _FORTIFY_SOURCE, it is not
# defined again with another level.

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_pie_supported(OUTPUT_VARIABLE brisko_pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
  message(STATUS "Hardening: no position-independent executables (${brisko_pie_message})")
endif()

check_cxx_compiler_flag(-fstack-protector-strong BRISKO_HAVE_STACK_PROTECTOR_STRONG)
if(BRISKO_HAVE_STACK_PROTECTOR_STRONG)
  add_compile_options(-fstack-protector-strong)
endif()

# FORTIFY_SOURCE works only when optimising (glibc warns otherwise), so Debug
# and builds without a type go without. Under the sanitizers it stays off
# too: their interceptors take the place of glibc's checked functions, and
# the sanitizer and fuzz configurations are there to find what FORTIFY would.
# BRISKO_FORTIFIED: whether the build is fortified, 1 or 0 (a generator
# expression), for the tests that check the binary.
if("${CMAKE_CXX_FLAGS}" MATCHES "-D_FORTIFY_SOURCE=[1-9]")
  set(BRISKO_FORTIFIED 1)
elseif(BRISKO_SANITIZE OR BRISKO_BUILD_FUZZ OR "${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  set(BRISKO_FORTIFIED 0)
else()
  set(BRISKO_FORTIFIED "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_definitions($<${BRISKO_FORTIFIED}:_FORTIFY_SOURCE=2>)
endif()

# Full RELRO: the relocations are resolved at start (BIND_NOW) and their
# table made read-only, so no function pointer there can be overwritten.
foreach(flag -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "BRISKO_HAVE_LINK${flag}" have)
  check_linker_flag(CXX "${flag}" ${have})
  if(${have})
    add_link_options(${flag})
  endif()
endforeach()
