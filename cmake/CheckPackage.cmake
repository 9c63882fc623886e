# Builds the Debian package from BUILD_DIR into a scratch folder, unpacks it with dpkg -x and
# checks its files, its control fields, the programs' versions, its post-install step, and
# what lintian says of it (no error, no warning).
set(scratch ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
execute_process(COMMAND cpack -G DEB -B ${scratch} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${scratch}/mkconfig_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${scratch}/*.deb)
  message(FATAL_ERROR "no ${deb}; made: ${made}")
endif()
set(root ${scratch}/root)
execute_process(COMMAND dpkg -x ${deb} ${root} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg -x failed")
endif()
set(missing)
foreach(f usr/bin/mkconfig usr/bin/mkctl usr/lib/mkconfig/mkctl-qt usr/lib/mkconfig/mksim
          usr/share/applications/mkconfig.desktop
          usr/share/icons/hicolor/scalable/apps/mkconfig.svg
          usr/share/mime/packages/mkconfig.xml
          usr/lib/udev/rules.d/60-mk-serial.rules
          usr/share/doc/mkconfig/copyright usr/share/doc/mkconfig/changelog.gz
          usr/share/doc/mkconfig/README.md.gz
          usr/share/man/man1/mkconfig.1.gz usr/share/man/man1/mkctl.1.gz usr/share/man/man1/mksim.1.gz)
  if(NOT EXISTS ${root}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing from the package: ${missing}")
endif()
# A test tool stays off every user's PATH; nothing of the tests or tools comes along.
if(EXISTS ${root}/usr/bin/mksim)
  message(FATAL_ERROR "mksim is in /usr/bin")
endif()
file(GLOB_RECURSE all RELATIVE ${root} ${root}/*)
foreach(f ${all})
  if(f MATCHES "test|bench|screens|gtest|\\.a$|include/")
    message(FATAL_ERROR "does not belong in the package: ${f}")
  endif()
endforeach()
# The copyright file keeps the licence note of the font tables.
file(READ ${root}/usr/share/doc/mkconfig/copyright copyright)
foreach(part "Terminus" "OFL-1.1" "SIL OPEN FONT LICENSE")
  string(FIND "${copyright}" "${part}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the copyright file lacks \"${part}\"")
  endif()
endforeach()
# Only what mkconfig opens: settings files, not tank or maintenance files.
file(READ ${root}/usr/share/applications/mkconfig.desktop desktop)
file(READ ${root}/usr/share/mime/packages/mkconfig.xml mime)
if(NOT desktop MATCHES "\nMimeType=application/x-mk-settings;\n" OR mime MATCHES "trvo|trvt|x-mk-tank|x-mk-service")
  message(FATAL_ERROR "the desktop entry or the MIME types claim more than settings files:\n${desktop}\n${mime}")
endif()

execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends)
foreach(d libqt6widgets6 libqt6serialport6 libqt6core6 libc6 qt6-qpa-plugins)
  if(NOT depends MATCHES "${d}")
    message(FATAL_ERROR "Depends lacks ${d}: ${depends}")
  endif()
endforeach()
# udev would bring a newer systemd with it where none runs (a container).
execute_process(COMMAND dpkg-deb -f ${deb} Depends Pre-Depends Recommends OUTPUT_VARIABLE pulled)
if(pulled MATCHES "udev|systemd")
  message(FATAL_ERROR "the package pulls in udev or systemd:\n${pulled}")
endif()

# One version: the package's, every program's --version and the caption's day.month.year.
execute_process(COMMAND dpkg-deb -f ${deb} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "." ";" parts "${version}")
list(REVERSE parts)
set(caption)
foreach(p ${parts})
  string(REGEX REPLACE "^([0-9])$" "0\\1" p "${p}")
  list(APPEND caption ${p})
endforeach()
list(JOIN caption "." caption)
foreach(p usr/bin/mkconfig usr/bin/mkctl usr/lib/mkconfig/mksim)
  get_filename_component(name ${p} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          ${root}/${p} --version
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT said STREQUAL "${name} ${version} (${caption})\n")
    message(FATAL_ERROR "${name} --version gave (${rc}) '${said}' ${err}; the package is ${version}")
  endif()
endforeach()
# mkctl finds the commands that need Qt in its library folder.
execute_process(COMMAND ${root}/usr/bin/mkctl --help RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT said MATCHES "\n  ports ")
  message(FATAL_ERROR "mkctl --help in the package gave (${rc}) '${said}' ${err}")
endif()
execute_process(COMMAND zcat ${root}/usr/share/doc/mkconfig/changelog.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^mkconfig \\(${version}\\) ")
  message(FATAL_ERROR "the changelog is not of ${version}:\n${changelog}")
endif()

# postinst reloads the udev rules where udev runs, and says nothing where it does not: an
# udevadm of the test's own (first on PATH) stands in for the real one, which is never run.
execute_process(COMMAND dpkg-deb -e ${deb} ${scratch}/control RESULT_VARIABLE rc)
file(READ ${scratch}/control/postinst postinst)
if(NOT rc EQUAL 0 OR NOT postinst MATCHES "udevadm control --reload-rules")
  message(FATAL_ERROR "postinst does not reload the udev rules:\n${postinst}")
endif()
file(MAKE_DIRECTORY ${scratch}/fakebin)
file(WRITE ${scratch}/fakebin/udevadm
     "#!/bin/sh\necho \"udevadm $*\" >>'${scratch}/udevadm.calls'\necho 'Failed to send reload request: No such file or directory' >&2\nexit 1\n")
file(CHMOD ${scratch}/fakebin/udevadm PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND test -S /run/udev/control RESULT_VARIABLE no_udev)
foreach(script postinst:configure postrm:remove)
  string(REPLACE ":" ";" script "${script}")
  list(GET script 0 name)
  list(GET script 1 arg)
  file(REMOVE ${scratch}/udevadm.calls)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${scratch}/fakebin:$ENV{PATH}"
                          sh ${scratch}/control/${name} ${arg}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
  set(calls "")
  if(EXISTS ${scratch}/udevadm.calls)
    file(READ ${scratch}/udevadm.calls calls)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} ${arg} failed (${rc}): ${said}${err}")
  endif()
  if(no_udev)
    # No udev here: nothing called, nothing said.
    if(NOT "${said}${err}${calls}" STREQUAL "")
      message(FATAL_ERROR "${name} ${arg} without udev said:\n${said}${err}\ncalled: ${calls}")
    endif()
  elseif(NOT calls MATCHES "udevadm control --reload-rules")
    message(FATAL_ERROR "${name} ${arg} with udev running did not reload the rules: ${calls}")
  endif()
endforeach()

find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --fail-on error,warning --tag-display-limit 0 ${deb}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lintian (${rc}):\n${said}${err}")
  endif()
  message(STATUS "lintian: ${said}")
else()
  message(FATAL_ERROR "lintian is not installed (scripts/install-deps.sh installs it)")
endif()

execute_process(COMMAND dpkg-deb -f ${deb} Package Version Architecture OUTPUT_VARIABLE fields)
message(STATUS "${fields}Depends: ${depends}files: ${all}")
file(REMOVE_RECURSE ${scratch})
