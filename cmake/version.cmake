# The game's version, written here alone: the native build's project, the browser build, the
# recordings' header and the packages all take it from this file.
set(EGGRUN_VERSION 1.0.0)
