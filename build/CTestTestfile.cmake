# CMake generated Testfile for 
# Source directory: /work/wt-firmware
# Build directory: /work/wt-firmware/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("tests")
