#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop window need.
# Does nothing when all of them are present; runs `apt-get update` once otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libzip-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libpng-dev libdeflate-dev libpugixml-dev tzdata
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-wqy-microhei
  xvfb xauth xdotool librsvg2-bin
  clang libclang-rt-dev lld clang-format ccache
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
