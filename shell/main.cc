// The executable's entry point: runs the application around the page's built-in files with the
// process's arguments, and ends the process with the application's exit code.

#include <string>
#include <vector>

#include "page/builtin_page_assets.h"
#include "shell/app_run.h"

int main(int argc, char** argv) {
  return murv::shell::run(murv::page::builtin_page_assets(),
                          std::vector<std::string>(argv, argv + argc));
}
