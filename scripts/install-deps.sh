#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, play and test Quillstack,
# only those that are missing. Needs root (or sudo) when something is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake pkg-config
    libgtest-dev libbox2d-dev librtaudio-dev libopenal-dev libsndfile1-dev libpulse-dev
    freeglut3-dev libfreetype-dev libpng-dev
    # run: software OpenGL, the game's font
    libgl1-mesa-dri fonts-comfortaa
    # end-to-end tests: display, screenshots, keys, sound servers (PulseAudio,
    # and PipeWire with its PulseAudio server on a session bus of its own),
    # ALSA's default device leading to the server as on a desktop (its pulse
    # plugin), fast clock, reading text back, and Xlib for our window-closing
    # tool
    xvfb xauth x11-utils x11-apps imagemagick xdotool libx11-dev
    pulseaudio pulseaudio-utils libasound2-plugins pipewire pipewire-pulse wireplumber dbus-daemon
    faketime espeak-ng sox tesseract-ocr
)

installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null |
    awk '$1 == "ii" { print $2 }' || true)
missing=()
for package in "${packages[@]}"; do
    grep -qx -- "$package" <<<"$installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages present"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "install-deps: run as root to install: ${missing[*]}" >&2
        exit 1
    }
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
