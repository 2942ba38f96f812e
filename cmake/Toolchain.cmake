# Compiler flags, ccache, sanitizers.

find_program(KELVORA_CCACHE ccache)
if(KELVORA_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KELVORA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KELVORA_CCACHE})
endif()

add_compile_options(-Wall -Wextra)
if(KELVORA_WERROR)
  add_compile_options(-Werror)
endif()

if(KELVORA_LIGHT_DEBUG)
  string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
  string(REPLACE "-g" "-g1" CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
endif()

if(KELVORA_SANITIZE AND KELVORA_TSAN)
  message(FATAL_ERROR "KELVORA_SANITIZE and KELVORA_TSAN cannot be combined")
endif()
if(KELVORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KELVORA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
