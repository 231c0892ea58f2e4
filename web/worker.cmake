# Writes the page's service worker into the site: web/worker.js.in with the files it keeps and
# the build's name, a hash over those files' contents, so that every change to the page gets a
# worker of its own. Run by the web build after the page is laid out, and by the browser stage
# to make a second build of a copy.
#   cmake -D SITE=build/web -D TEMPLATE=web/worker.js.in -P web/worker.cmake
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "usage: cmake -D SITE=FOLDER -D TEMPLATE=worker.js.in -P worker.cmake")
endif()

# The page's own files, everything it needs to start and play; the replays' movies/ stay on
# the server, and so do the high-score table's script and styles, which the page loads only
# when the service that serves it answers.
set(KEPT_FILES index.html shared.js page.js page.css scores.js eggrun.js eggrun.wasm eggrun.data manifest.webmanifest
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
