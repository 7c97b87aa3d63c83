// Sleeps for the seconds that its first argument gives, as /bin/sleep does: the program that the
// Windows build's tests copy and start as a running program of their own (SleepingProcess).
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000);
  return 0;
}
