# libjpeg (libjpeg-turbo keeps its API) as the imported target kavora::jpeg.
# The cross build makes its own static i686 copy from Debian's source package
# once per build folder; everywhere else the installed library is used.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(KAVORA_JPEG_DIR ${CMAKE_BINARY_DIR}/deps/libjpeg-turbo)
  if(NOT EXISTS ${KAVORA_JPEG_DIR}/lib/libjpeg.a)
    message(STATUS "Building libjpeg-turbo for i686 into ${KAVORA_JPEG_DIR}")
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-libjpeg.sh ${KAVORA_JPEG_DIR}
                    RESULT_VARIABLE jpeg_result)
    if(NOT jpeg_result EQUAL 0)
      message(FATAL_ERROR "libjpeg-turbo could not be built (scripts/build-libjpeg.sh)")
    endif()
  endif()
  add_library(kavora::jpeg STATIC IMPORTED)
  set_target_properties(kavora::jpeg PROPERTIES
    IMPORTED_LOCATION ${KAVORA_JPEG_DIR}/lib/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${KAVORA_JPEG_DIR}/include)
else()
  find_package(JPEG REQUIRED)
  add_library(kavora::jpeg INTERFACE IMPORTED)
  target_link_libraries(kavora::jpeg INTERFACE JPEG::JPEG)
endif()
