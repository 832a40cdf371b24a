#include "lib.h"

namespace {

[[noreturn]] void app_entry() {
  pagewell::run();
}

}  // namespace

int main() {
  app_entry();
}
