tests/vx204testsupport_autogen/timestamp: \
  /work/wt-firmware/tests/CMakeLists.txt \
  /work/wt-firmware/tests/support/test_env.cpp \
  /work/wt-firmware/tests/support/test_env.h \
  /usr/bin/cmake
