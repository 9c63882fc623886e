# The Debian package: cpack -G DEB in the build folder makes mkconfig_<version>_amd64.deb from
# the install rules. Library dependencies are derived by dpkg-shlibdeps; only what the
# programs load at run time without linking it is named here.

# The one maintainer, named by the package, its changelog and its copyright file: the
# project's own role address.
set(MK_MAINTAINER "MK configuration maintainers <maintainers@users.noreply.c-seed-74feec86.example>")

# The release date the version spells (year.month.day), for the changelog and the manual pages.
math(EXPR mk_year "2000 + ${PROJECT_VERSION_MAJOR}")
set(mk_month ${PROJECT_VERSION_MINOR})
set(mk_day ${PROJECT_VERSION_PATCH})
string(REGEX REPLACE "^([0-9])$" "0\\1" mk_month2 ${mk_month})
string(REGEX REPLACE "^([0-9])$" "0\\1" mk_day2 ${mk_day})
set(MK_RELEASE_DATE_ISO "${mk_year}-${mk_month2}-${mk_day2}")
# Day of the week by Zeller's congruence (0 = Saturday).
set(zm ${mk_month})
set(zy ${mk_year})
if(zm LESS 3)
  math(EXPR zm "${zm} + 12")
  math(EXPR zy "${zy} - 1")
endif()
math(EXPR zh "(${mk_day} + (13 * (${zm} + 1)) / 5 + ${zy} % 100 + (${zy} % 100) / 4 + ${zy} / 400 + 5 * (${zy} / 100)) % 7")
set(mk_weekdays Sat Sun Mon Tue Wed Thu Fri)
set(mk_months - Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET mk_weekdays ${zh} mk_weekday)
list(GET mk_months ${mk_month} mk_month_name)
set(MK_RELEASE_DATE_RFC2822 "${mk_weekday}, ${mk_day2} ${mk_month_name} ${mk_year} 00:00:00 +0000")

# Files made from templates. Manual pages, the changelog and the README are compressed as
# Debian wants them (gzip -9n: no name, no time stamp, the same bytes on every build).
set(mk_pkg ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${mk_pkg})
find_program(MK_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${mk_pkg}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${mk_pkg}/changelog @ONLY)
set(mk_manpages)
foreach(p mkconfig mkctl mksim)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${p}.1.in ${mk_pkg}/${p}.1 @ONLY)
  list(APPEND mk_manpages ${mk_pkg}/${p}.1.gz)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/README.md ${mk_pkg}/README.md COPYONLY)
foreach(f changelog README.md mkconfig.1 mkctl.1 mksim.1)
  execute_process(COMMAND ${MK_GZIP} -9n -c ${mk_pkg}/${f} OUTPUT_FILE ${mk_pkg}/${f}.gz RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${f} failed")
  endif()
endforeach()
set(mk_doc ${CMAKE_INSTALL_DATADIR}/doc/mkconfig)
install(FILES ${mk_pkg}/copyright ${mk_pkg}/changelog.gz ${mk_pkg}/README.md.gz DESTINATION ${mk_doc})
install(FILES ${mk_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mkconfig)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the MK trip computer")
# The summary is the synopsis line; these lines (at most 80 characters) follow it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "mkconfig reads the settings memory of an MK trip computer over its USB serial
line, lets you change every setting in a bilingual (Russian/English) editor
with previews of the MK's screens, keeps the settings in *.trvs files and
writes them back to the MK after showing what will change. It also shows the
trip, refuelling, totals and error journals and the oscilloscope capture the
MK keeps.
.
mkctl does the same from the command line, for scripts and workshops; a
simulated MK on a pseudo-terminal (mksim, in /usr/lib/mkconfig) lets you try
everything without the device.")
set(CPACK_PACKAGE_CONTACT "${MK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MK_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugins are loaded by Qt, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# udev only as a suggestion: as a recommendation apt would install it, and with it a newer
# systemd, on a system that runs without it (a container).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/postinst;${PROJECT_SOURCE_DIR}/packaging/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES ON)
include(CPack)
