# Additional clean files
cmake_minimum_required(VERSION 3.16)

if("${CONFIG}" STREQUAL "" OR "${CONFIG}" STREQUAL "Debug")
  file(REMOVE_RECURSE
  "CMakeFiles/vx204core_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/vx204core_autogen.dir/ParseCache.txt"
  "CMakeFiles/vx204ui_autogen.dir/AutogenUsed.txt"
  "CMakeFiles/vx204ui_autogen.dir/ParseCache.txt"
  "tests/CMakeFiles/core_test_cipher_keys_autogen.dir/AutogenUsed.txt"
  "tests/CMakeFiles/core_test_cipher_keys_autogen.dir/ParseCache.txt"
  "tests/CMakeFiles/firmware_test_ciphers_autogen.dir/AutogenUsed.txt"
  "tests/CMakeFiles/firmware_test_ciphers_autogen.dir/ParseCache.txt"
  "tests/CMakeFiles/support_test_env_autogen.dir/AutogenUsed.txt"
  "tests/CMakeFiles/support_test_env_autogen.dir/ParseCache.txt"
  "tests/CMakeFiles/vx204testsupport_autogen.dir/AutogenUsed.txt"
  "tests/CMakeFiles/vx204testsupport_autogen.dir/ParseCache.txt"
  "tests/core_test_cipher_keys_autogen"
  "tests/firmware_test_ciphers_autogen"
  "tests/support_test_env_autogen"
  "tests/vx204testsupport_autogen"
  "vx204core_autogen"
  "vx204ui_autogen"
  )
endif()
