# Fixed values of a deployment. Tests configure their own, pointing at 127.0.0.1.
set(KAVORA_BANNER_URL "http://www.pelmora.hu/expad.gif" CACHE STRING "URL of the banner picture")
set(KAVORA_SPONSOR_ADDRESS "www.pelmora.hu/szponzor.html" CACHE STRING "Sponsor page: host and path, no scheme")
set(KAVORA_AUTHOR_ADDRESS "www.pelmora.hu/kavora.html" CACHE STRING "Author page: host and path, no scheme")
set(KAVORA_AUTHOR_CREDIT "Pelmora" CACHE STRING "Author credit on the main window")
