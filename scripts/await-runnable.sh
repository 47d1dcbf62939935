#!/bin/sh
# Waits until a test program that was just linked can be started, before its
# tests are listed. Starting it fails with "Text file busy" for as long as any
# process still holds it open for writing, which a loaded machine can stretch
# past the end of the link command. Gives up after about 20 seconds and leaves
# the error to the listing that follows.
program=$1
for _ in $(seq 200); do
  "$program" --gtest_list_tests >/dev/null 2>&1
  # 126: the shell could not start it.
  [ $? -ne 126 ] && exit 0
  sleep 0.1
done
exit 0
