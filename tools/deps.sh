#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri libgtest-dev libbenchmark-dev
          xvfb xauth clang libclang-rt-14-dev
          qt6-svg-dev fonts-dejavu-core libgif-dev desktop-file-utils libxml2-utils dpkg-dev shared-mime-info
          qt6-translations-l10n qt6-l10n-tools qt6-tools-dev tshark pkg-config libjack-jackd2-dev jackd2
          lintian help2man # the package's check and its manual pages
          laserboy-indep # ILDA files written by another laser program, under /usr/share/laserboy/ild
          # the music timeline: decoding, beats, timecode
          libsndfile1-dev libaubio-dev aubio-tools libltc-dev jack-midi-clock sndfile-programs
          # live control: OSC (and its command-line tools), DMX through an OLA daemon
          liblo-dev liblo-tools ola libola-dev
          # content from outside: DXF, tracing, video, single-stroke fonts, an SVG renderer
          libdxflib-dev libpotrace-dev potrace libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg
          hershey-fonts-data librsvg2-bin
          # USB DACs, and a mock of a USB device for their tests
          libusb-1.0-0-dev umockdev libumockdev-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js and npm run the independent ILDA reader of the tests; any Node.js
# already on the machine will do.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  # tshark asks whether ordinary users may capture; the tests capture as root only.
  echo "wireshark-common wireshark-common/install-setuid boolean false" | $sudo debconf-set-selections
  # jackd2 asks whether to allow real-time priority; the tests run their server without it.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
