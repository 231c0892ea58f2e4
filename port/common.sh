# What the port's scripts share (sourced, not run): the architecture table, and where the
# Debian 11 environment they build in is kept.

port_dir=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
port_top=$(dirname "$port_dir")

# The architectures in port/arches order, and each one's row of the table.
port_arches=()
declare -A port_triplet=() port_debian=() port_emulator=() port_machine=()
while read -r name triplet debian emulator machine; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  port_arches+=("$name")
  port_triplet[$name]=$triplet
  port_debian[$name]=$debian
  port_emulator[$name]=$emulator
  port_machine[$name]=$machine
done <"$port_dir/arches"

# Fails with a usage line unless the name is one of the table's.
port_known_arch() {
  [[ -n "$1" && -n "${port_triplet[$1]:-}" ]] && return 0
  echo "port: ARCH is one of ${port_arches[*]}, not '$1'" >&2
  return 1
}

# The newest glibc symbol version the oldest firmware (ArkOS) has.
port_glibc_bound=2.30

# What the environment is made of. Debian 11 (bullseye, glibc 2.31) by debootstrap, with its
# cross compilers and the tools that unpack source packages as amd64 programs; for each
# handheld architecture SDL 2 with everything it loads, libudev too, which SDL 2 opens for its
# joysticks and without which it crashes on closing (sdl12-compat runs on it in the tests),
# Google Test for the test suite; SDL_mixer 1.2's source and sdl12-compat's packages from
# bookworm, which bullseye lacks.
port_release=bullseye
port_mirror=http://deb.debian.org/debian
port_host_packages=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf dpkg-dev ca-certificates patchelf)
port_arch_packages=()
port_compat_packages=()
for arch in "${port_arches[@]}"; do
  port_arch_packages+=("libsdl2-2.0-0:${port_debian[$arch]}" "libudev1:${port_debian[$arch]}"
    "libgtest-dev:${port_debian[$arch]}" "libgmock-dev:${port_debian[$arch]}")
  port_compat_packages+=("libsdl1.2-compat:${port_debian[$arch]}" "libsdl1.2-compat-dev:${port_debian[$arch]}")
done
port_sources=(sdl-mixer1.2/bookworm)
port_env_inputs="$port_release $port_mirror ${port_arches[*]} ${port_host_packages[*]} ${port_arch_packages[*]} ${port_sources[*]} ${port_compat_packages[*]}"

# The environment lives outside the clone, in a cache shared by every clone on the machine,
# one folder for each set of inputs: a changed list makes a new one and leaves the old alone.
port_cache=${EGGRUN_PORT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/eggrun-port}
port_env_root="$port_cache/$port_release-$(printf '%s' "$port_env_inputs" | sha256sum | cut -c1-16)"

# Fails, saying what to run, unless the environment is complete.
port_need_env() {
  [[ -f "$port_env_root/.complete" ]] && return 0
  echo "port: no $port_release environment in $port_env_root: run port/port-env (or port/port-build)" >&2
  return 1
}
