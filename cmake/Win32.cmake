# One self-contained exe: static runtime, ANSI API with code page 1250 texts.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT)
if(MSVC)
  add_compile_options(/source-charset:utf-8 /execution-charset:.1250)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP1250>)
  # SSE2 arithmetic, as on the host: the button shading rounds the same in both builds.
  add_compile_options(-msse2 -mfpmath=sse)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
set(KAVORA_WIN32_LIBS user32 gdi32 comdlg32 comctl32 shell32 shlwapi ole32 oleaut32 uuid wininet)

if(CMAKE_CROSSCOMPILING)
  # Every Win32 program the tests start runs under Wine through this wrapper,
  # with this build's own prefix and the Hungarian locale.
  set(KAVORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_SOURCE_DIR}/scripts/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
