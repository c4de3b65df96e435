# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a build directory writes
# meridolt_<version>_<arch>.deb with what `cmake --install` puts in place,
# stripped, under /usr.

set(MERIDOLT_MAINTAINER "meridolt maintainers <maintainers@meridolt.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(MERIDOLT_DEB_ARCH "" CACHE STRING
  "Debian architecture of the package (empty: the build's own, from the target processor when cross-compiling)")

# The Debian name of the processor the program is built for. Native builds
# leave it to dpkg; a cross build has to say, since dpkg would name the host.
function(meridolt_debian_arch out)
  if(MERIDOLT_DEB_ARCH)
    set(arch ${MERIDOLT_DEB_ARCH})
  elseif(NOT CMAKE_CROSSCOMPILING)
    set(arch "")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(arch arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(arch amd64)
  else()
    message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: set MERIDOLT_DEB_ARCH")
  endif()
  set(${out} ${arch} PARENT_SCOPE)
endfunction()

# The version of the C library the program is built against, from the
# target's own headers, so that a cross build asks the right library.
function(meridolt_glibc_version out)
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/glibc_version.cpp)
  file(WRITE ${probe} "#include <features.h>\nmeridolt_glibc __GLIBC__.__GLIBC_MINOR__\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P ${probe}
    OUTPUT_VARIABLE preprocessed RESULT_VARIABLE failed ERROR_QUIET)
  # The preprocessor writes the three tokens apart: "2 . 36".
  if(failed OR NOT preprocessed MATCHES "meridolt_glibc ([0-9]+) *\\. *([0-9]+)")
    message(FATAL_ERROR "Cannot tell the C library's version from ${CMAKE_CXX_COMPILER}")
  endif()
  set(${out} ${CMAKE_MATCH_1}.${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME meridolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arccosine of one typed number at the terminal")
set(CPACK_PACKAGE_DESCRIPTION
  "meridolt asks for one number x and shows its arccosine: a real value for\n"
  "-1 <= x <= 1, and for x outside that interval the complex value as the\n"
  "pair (real part, imaginary part). Intermediate results are carried in\n"
  "80-bit extended precision, on the x87 unit or in software.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT ${MERIDOLT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MERIDOLT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
meridolt_debian_arch(deb_arch)
if(deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
endif()
if(MERIDOLT_STATIC)
  # A statically linked glibc program can still load parts of the installed
  # C library at run time (character set converters, locale data), so the
  # installed release must be at least the one it was built with.
  meridolt_glibc_version(glibc_version)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${glibc_version})")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # needs dpkg-dev
endif()
include(CPack)
