#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and run the project.
# Only missing packages are installed; the package lists are refreshed once.
set -euo pipefail

pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-serialport-dev libqt6serialport6 qt6-qpa-plugins qt6-translations-l10n libgl-dev
      qt6-charts-dev libqt6opengl6-dev  # the charts' CMake files need the OpenGL ones
      libgtest-dev libgmock-dev
      xvfb xauth fonts-dejavu-core
      dpkg-dev file   # cpack -G DEB: dpkg-shlibdeps derives the dependencies, file finds the programs
      lintian         # the package test checks the .deb with it
      poppler-utils)  # the job sheet test reads its PDF back (pdftotext, pdftoppm)
# Only the tests need Calc (the CSV export is opened in it; about 200 MB installed).
# MK_SKIP_CALC=1 leaves it out, and that test is then skipped.
if [ "${MK_SKIP_CALC:-0}" != 1 ]; then
  pkgs+=(libreoffice-calc-nogui)
fi
if [ "${MK_WITH_CLANG:-0}" = 1 ]; then
  pkgs+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
