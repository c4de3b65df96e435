# SPDX-License-Identifier: MIT
# Finds ncurses' terminfo library (libtinfo) and its header term.h, as the
# imported target Tinfo::Tinfo.
#
# With Tinfo_USE_STATIC_LIBS set, only the archive (libtinfo.a) is taken,
# for a -static link. The static and shared finds keep separate cache
# entries, as the MPFR find does.
include(FindPackageHandleStandardArgs)

if(Tinfo_USE_STATIC_LIBS)
  set(_tinfo_kind STATIC)
  set(_tinfo_names libtinfo.a)
else()
  set(_tinfo_kind SHARED)
  set(_tinfo_names tinfo)
endif()

find_path(Tinfo_INCLUDE_DIR term.h)
find_library(Tinfo_${_tinfo_kind}_LIBRARY NAMES ${_tinfo_names})
set(Tinfo_LIBRARY ${Tinfo_${_tinfo_kind}_LIBRARY})

find_package_handle_standard_args(Tinfo REQUIRED_VARS Tinfo_LIBRARY Tinfo_INCLUDE_DIR)

if(Tinfo_FOUND AND NOT TARGET Tinfo::Tinfo)
  add_library(Tinfo::Tinfo UNKNOWN IMPORTED)
  set_target_properties(Tinfo::Tinfo PROPERTIES
    IMPORTED_LOCATION "${Tinfo_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Tinfo_INCLUDE_DIR}")
endif()

mark_as_advanced(Tinfo_INCLUDE_DIR Tinfo_STATIC_LIBRARY Tinfo_SHARED_LIBRARY)
unset(_tinfo_kind)
unset(_tinfo_names)
