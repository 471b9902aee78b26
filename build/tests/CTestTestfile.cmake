# CMake generated Testfile for 
# Source directory: /work/wt-firmware/tests
# Build directory: /work/wt-firmware/build/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[core_test_cipher_keys]=] "/work/wt-firmware/build/tests/core_test_cipher_keys")
set_tests_properties([=[core_test_cipher_keys]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/wt-firmware/tests/CMakeLists.txt;18;add_test;/work/wt-firmware/tests/CMakeLists.txt;0;")
add_test([=[firmware_test_ciphers]=] "/work/wt-firmware/build/tests/firmware_test_ciphers")
set_tests_properties([=[firmware_test_ciphers]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/wt-firmware/tests/CMakeLists.txt;18;add_test;/work/wt-firmware/tests/CMakeLists.txt;0;")
add_test([=[support_test_env]=] "/work/wt-firmware/build/tests/support_test_env")
set_tests_properties([=[support_test_env]=] PROPERTIES  ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT "300" _BACKTRACE_TRIPLES "/work/wt-firmware/tests/CMakeLists.txt;18;add_test;/work/wt-firmware/tests/CMakeLists.txt;0;")
