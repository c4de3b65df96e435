# SPDX-License-Identifier: MIT
# Removes the files that the last install from a build directory put in
# place, as its install_manifest.txt lists them. The manifest leaves DESTDIR
# out, so an install into DESTDIR is removed with the same DESTDIR set.
# Directories stay: others may share them. The manifest stays too, so that
# an uninstall run again finds nothing left to remove and says nothing; with
# no manifest, nothing was installed from the build directory, and one line
# says so. Either way the run succeeds.
#   cmake -DMANIFEST=<build>/install_manifest.txt -P cmake/uninstall.cmake
if(NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DMANIFEST=<build>/install_manifest.txt -P uninstall.cmake")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(STATUS "Nothing to uninstall: nothing was installed from this build directory")
  return()
endif()
file(STRINGS "${MANIFEST}" installed_files)
foreach(installed ${installed_files})
  set(path "$ENV{DESTDIR}${installed}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
