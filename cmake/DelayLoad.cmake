# The system DLLs beyond the kernel, user and GDI are loaded on first use,
# from the system folder only (toolkit/dll_search.h): a DLL of the same name
# beside the program is never loaded, and start-up does not wait for DLLs the
# first window does not need. kavora_win links KAVORA_WIN32_LIBS.
set(KAVORA_DELAY_LOADED comctl32 comdlg32 ole32 oleaut32 shell32 shlwapi wininet)
if(MSVC)
  foreach(dll ${KAVORA_DELAY_LOADED})
    add_link_options(/DELAYLOAD:${dll}.dll)
  endforeach()
  set(KAVORA_WIN32_LIBS user32 gdi32 uuid ${KAVORA_DELAY_LOADED} delayimp)
else()
  # mingw-w64: delay-load libraries made from its import libraries when the
  # build is configured (scripts/delay-import-lib.sh), then kv_DelayLoad,
  # which their stubs call.
  set(script ${CMAKE_SOURCE_DIR}/scripts/delay-import-lib.sh)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  string(REGEX REPLACE "gcc(-posix)?$" "" toolprefix "${CMAKE_C_COMPILER}")
  set(KAVORA_WIN32_LIBS user32 gdi32 uuid)
  foreach(dll ${KAVORA_DELAY_LOADED})
    find_library(import_${dll} lib${dll}.a REQUIRED)
    set(lib ${CMAKE_BINARY_DIR}/delayload/lib${dll}_delay.a)
    if(NOT EXISTS ${lib} OR ${script} IS_NEWER_THAN ${lib})
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delayload)
      execute_process(COMMAND ${script} ${toolprefix} ${import_${dll}} ${dll}.dll ${lib}
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
    add_library(delay_${dll} STATIC IMPORTED)
    set_target_properties(delay_${dll} PROPERTIES IMPORTED_LOCATION ${lib})
    list(APPEND KAVORA_WIN32_LIBS delay_${dll})
  endforeach()
  list(APPEND KAVORA_WIN32_LIBS kavora_dll_loader)
endif()
