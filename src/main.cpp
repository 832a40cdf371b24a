#include <string>
#include <vector>

#include "lib.h"

namespace {

[[noreturn]] void app_entry(int argc, char** argv) {
  pagewell::run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

}  // namespace

int main(int argc, char** argv) {
  app_entry(argc, argv);
}
