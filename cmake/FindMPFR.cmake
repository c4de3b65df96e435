# SPDX-License-Identifier: MIT
# Finds MPFR and the GMP it is built on, as the imported targets MPFR::MPFR
# and GMP::GMP (MPFR::MPFR brings GMP::GMP along).
#
# With MPFR_USE_STATIC_LIBS set, only the archives (libmpfr.a, libgmp.a) are
# taken: a -static link cannot use the shared objects. The static and shared
# finds keep separate cache entries, so that switching between them in one
# build directory finds again instead of keeping the other kind.
include(FindPackageHandleStandardArgs)

if(MPFR_USE_STATIC_LIBS)
  set(_mpfr_kind STATIC)
  set(_mpfr_gmp_names libgmp.a)
  set(_mpfr_mpfr_names libmpfr.a)
else()
  set(_mpfr_kind SHARED)
  set(_mpfr_gmp_names gmp)
  set(_mpfr_mpfr_names mpfr)
endif()

find_path(GMP_INCLUDE_DIR gmp.h)
find_library(GMP_${_mpfr_kind}_LIBRARY NAMES ${_mpfr_gmp_names})
find_path(MPFR_INCLUDE_DIR mpfr.h)
find_library(MPFR_${_mpfr_kind}_LIBRARY NAMES ${_mpfr_mpfr_names})
set(GMP_LIBRARY ${GMP_${_mpfr_kind}_LIBRARY})
set(MPFR_LIBRARY ${MPFR_${_mpfr_kind}_LIBRARY})

find_package_handle_standard_args(MPFR
  REQUIRED_VARS MPFR_LIBRARY MPFR_INCLUDE_DIR GMP_LIBRARY GMP_INCLUDE_DIR)

if(MPFR_FOUND AND NOT TARGET MPFR::MPFR)
  add_library(GMP::GMP UNKNOWN IMPORTED)
  set_target_properties(GMP::GMP PROPERTIES
    IMPORTED_LOCATION "${GMP_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${GMP_INCLUDE_DIR}")
  add_library(MPFR::MPFR UNKNOWN IMPORTED)
  set_target_properties(MPFR::MPFR PROPERTIES
    IMPORTED_LOCATION "${MPFR_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MPFR_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES GMP::GMP)
endif()

mark_as_advanced(GMP_INCLUDE_DIR GMP_STATIC_LIBRARY GMP_SHARED_LIBRARY
  MPFR_INCLUDE_DIR MPFR_STATIC_LIBRARY MPFR_SHARED_LIBRARY)
unset(_mpfr_kind)
unset(_mpfr_gmp_names)
unset(_mpfr_mpfr_names)
