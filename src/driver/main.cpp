#include <cstdio>

int main() {
  std::puts("mars-ephemeris: the physical ephemeris of Mars (under construction)");
  return 0;
}
