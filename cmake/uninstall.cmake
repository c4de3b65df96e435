# SPDX-License-Identifier: MIT
# Removes the files that the last install from a build directory put in
# place, as its install_manifest.txt lists them. The manifest leaves DESTDIR
# out, so an install into DESTDIR is removed with the same DESTDIR set.
# Directories stay: others may share them.
#   cmake -DMANIFEST=<build>/install_manifest.txt -P cmake/uninstall.cmake
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest at '${MANIFEST}': nothing was installed from this build directory")
endif()
file(STRINGS "${MANIFEST}" installed_files)
foreach(installed ${installed_files})
  set(path "$ENV{DESTDIR}${installed}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
