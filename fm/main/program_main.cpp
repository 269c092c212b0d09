// NX4MAIN: the file manager.
#include <cstdio>

int main() {
  std::puts("NXFM V3.74");
  return 0;
}
