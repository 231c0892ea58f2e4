# Writes the page's service worker into the site: web/worker.js.in with the files it keeps and
# the build's name, a hash over those files' contents, so that every change to the page gets a
# worker of its own. Run by the web build after the page is laid out, and by the browser stage
# to make a second build of a copy.
#   cmake -D SITE=build/web -D TEMPLATE=web/worker.js.in -P web/worker.cmake
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -D SITE=FOLDER -D TEMPLATE=worker.js.in -P worker.cmake")
endif()

# The page's own files, everything it needs to start and play: the page, its style sheet and
# every script it names (so that a script added to the page is kept too), the game, the manifest
# and its icons. The replays' movies/, the level packs and the level editor stay on the server.
file(READ ${SITE}/index.html page)
string(REGEX MATCHALL "<script src=\"[^\"]+\"" script_tags "${page}")
set(SCRIPTS "")
foreach(tag IN LISTS script_tags)
  string(REGEX REPLACE "<script src=\"([^\"]+)\"" "\\1" script "${tag}")
  list(APPEND SCRIPTS ${script})
endforeach()
if(NOT SCRIPTS)
  message(FATAL_ERROR "worker.cmake: ${SITE}/index.html names no script")
endif()
set(KEPT_FILES index.html page.css ${SCRIPTS} eggrun.js eggrun.wasm eggrun.data manifest.webmanifest
  icon-192.png icon-512.png)

set(contents "")
set(names "")
foreach(name IN LISTS KEPT_FILES)
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "worker.cmake: ${SITE}/${name} is missing")
  endif()
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "'${name}'")
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 build)

file(READ ${TEMPLATE} worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "@FILES@" "${names}" worker "${worker}")
file(WRITE ${SITE}/worker.js "${worker}")
