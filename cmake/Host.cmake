# Host tests run with AddressSanitizer and UndefinedBehaviorSanitizer; the
# benchmark build (make bench) turns them off.
option(KAVORA_SANITIZE "Build the host code with ASan and UBSan" ON)
if(KAVORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
